#pragma once
// The group "Analog (click to switch)": 16 rows of channel name and value on black. A
// click anywhere on it, labels included, reports clicked().
#include <QColor>
#include <QGroupBox>
#include <array>

class QLabel;

namespace fk {

class ValuePanel : public QGroupBox {
  Q_OBJECT
 public:
  static constexpr int kRows = 16;

  explicit ValuePanel(QWidget* parent = nullptr);

  void setName(int row, const QString& text);
  void setValue(int row, const QString& text);
  void setValueColor(int row, const QColor& color);
  QLabel* nameLabel(int row) const { return names_[std::size_t(row)]; }
  QLabel* valueLabel(int row) const { return values_[std::size_t(row)]; }

 signals:
  void clicked();

 protected:
  void mousePressEvent(class QMouseEvent* event) override;

 private:
  QWidget* panel_ = nullptr;
  std::array<QLabel*, kRows> names_{};
  std::array<QLabel*, kRows> values_{};
};

}  // namespace fk
