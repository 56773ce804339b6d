/*
 * Builds a fixed grid of label pairs on a black panel, once, in the constructor; after that the
 * setters only change the text or colour of existing labels. Labels and panel let the mouse
 * through, so the group box itself receives a click and emits the signal.
 */
#include "ValuePanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace fk {
namespace {
QFont PanelFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  // Sized in pixels, as the column widths below are, so text and columns keep their proportion.
  f.setPixelSize(15);
  f.setBold(true);
  return f;
}

// A label that leaves its clicks to the panel.
QLabel* MakeLabel(QWidget* parent, const QFont& font) {
  auto* l = new QLabel(parent);
  l->setFont(font);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}
}  // namespace

ValuePanel::ValuePanel(QWidget* parent) : QGroupBox(QStringLiteral("Analog (click to switch)"), parent) {
  const QFont font = PanelFont();
  const int h = QFontMetrics(font).height();
  constexpr int kWidth = 250;

  panel_ = new QWidget(this);
  panel_->setAutoFillBackground(true);
  QPalette pal = panel_->palette();
  pal.setColor(QPalette::Window, Qt::black);
  panel_->setPalette(pal);
  panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Four pixels above and below the rows: a font height of 17 gives 4 + 16 * 17 + 4 = 280.
  panel_->setFixedSize(kWidth, 4 + kRows * h + 4);

  for (int r = 0; r < kRows; ++r) {
    QLabel* name = MakeLabel(panel_, font);
    QPalette np = name->palette();
    np.setColor(QPalette::WindowText, QColor(192, 192, 192));
    name->setPalette(np);
    // Fixed sizes: a new text then never asks the window for a new layout.
    name->setFixedSize(kWidth - 5 - 95 - 5, h);
    name->move(5, 4 + r * h);
    names_[std::size_t(r)] = name;

    QLabel* value = MakeLabel(panel_, font);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFixedSize(95, h);
    value->move(kWidth - 5 - 95, 4 + r * h);
    value->setText(QStringLiteral("??"));
    values_[std::size_t(r)] = value;
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(panel_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The row must be 0 to 15; the array access does not check it, here or in the other setters.
void ValuePanel::setName(int row, const QString& text) { names_[std::size_t(row)]->setText(text); }

void ValuePanel::setValue(int row, const QString& text) { values_[std::size_t(row)]->setText(text); }

void ValuePanel::setValueColor(int row, const QColor& color) {
  QLabel* l = values_[std::size_t(row)];
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
}

void ValuePanel::mousePressEvent(QMouseEvent* event) {
  // Reported on the press, not on the release, and for the left button alone.
  if (event->button() == Qt::LeftButton) emit clicked();
  QGroupBox::mousePressEvent(event);
}

}  // namespace fk
