/*
 * Sets up a vertical slider whose look comes from a style sheet and whose click behaviour comes
 * from a small proxy style over Fusion.
 */
#include "MotorSlider.h"

#include <QProxyStyle>

namespace fk {
namespace {
// A left click moves the handle straight to the click, not a page towards it.
class JumpStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    // The hint asks which mouse buttons set the position directly; all other hints go to the base
    // style.
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};
}  // namespace

MotorSlider::MotorSlider(const QColor& color, QWidget* parent) : QSlider(Qt::Vertical, parent) {
  auto* style = new JumpStyle(QStringLiteral("Fusion"));
  // setStyle() does not take ownership, so the slider becomes the parent and deletes the style
  // with itself.
  style->setParent(this);
  setStyle(style);
  setRange(0, 255);
  setValue(0);
  setPageStep(16);
  setCursor(Qt::PointingHandCursor);
  // The one arg() fills both %1 places, giving handle and add-page the same colour; the disabled
  // rules replace it with greys.
  setStyleSheet(
      QStringLiteral(
          "QSlider::groove:vertical { background: #202020; width: 8px; border-radius: 3px; }"
          "QSlider::handle:vertical { background: %1; border: 1px solid #303030;"
          " height: 12px; margin: 0 -6px; border-radius: 3px; }"
          "QSlider::add-page:vertical { background: %1; border-radius: 3px; }"
          "QSlider::handle:vertical:disabled { background: #909090; }"
          "QSlider::add-page:vertical:disabled { background: #606060; }")
          .arg(color.name()));
}

}  // namespace fk
