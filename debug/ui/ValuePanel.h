#pragma once
// The group "Analog (click to switch)": 16 rows of channel name and value on black. A
// click anywhere on it reports clicked().
#include <QColor>
#include <QGroupBox>
#include <QString>
#include <array>

namespace fk {

class ValueRows;

class ValuePanel : public QGroupBox {
  Q_OBJECT
 public:
  static constexpr int kRows = 16;

  explicit ValuePanel(QWidget* parent = nullptr);

  void setName(int row, const QString& text);
  void setValue(int row, const QString& text);
  void setValueColor(int row, const QColor& color);
  QString nameText(int row) const;
  QString valueText(int row) const;
  QColor valueColor(int row) const;
  // Values the board has not refreshed for a while are drawn grey, whatever their colour.
  void setStale(bool stale);
  bool stale() const;
  static QColor StaleColor() { return {96, 96, 96}; }
  // Where a row is shown, in the panel's coordinates.
  QRect rowRect(int row) const;

 signals:
  void clicked();

 protected:
  void mousePressEvent(class QMouseEvent* event) override;

 private:
  ValueRows* rows_ = nullptr;
};

}  // namespace fk
