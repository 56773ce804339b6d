#pragma once
// The port LED: green while the port is open; a click asks to toggle it.
#include <QWidget>

namespace fk {

class ComLed : public QWidget {
  Q_OBJECT
 public:
  explicit ComLed(QWidget* parent = nullptr);
  void setLit(bool lit);
  bool isLit() const { return lit_; }
  QSize sizeHint() const override { return {20, 20}; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool lit_ = false;
};

}  // namespace fk
