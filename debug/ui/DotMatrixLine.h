#pragma once
// One line of the remote display: a fixed number of character cells drawn as lit and
// unlit dots.
#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace fk {

class DotMatrixLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDotsWide = 6;  // 5 dots and a gap
  static constexpr int kDotsHigh = 8;  // 7 dots and a gap

  explicit DotMatrixLine(int cells = 20, QWidget* parent = nullptr);

  // Shown as given: no trimming, no padding; characters past the last cell are not shown.
  void setText(const QString& text);
  const QString& text() const { return text_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int pitch() const;
  QPoint origin() const;
  void drawDot(class QPainter& p, int col, int row, int dot, const QColor& c) const;

  int cells_;
  QString text_;
  QColor lit_{0, 255, 0};
  QColor unlit_{0, 64, 0};
  QPixmap unlitCache_;
};

}  // namespace fk
