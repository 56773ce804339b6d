/*
 * Stores channel names, values and colours as plain arrays and paints them in one go on a black
 * field inside a group box. The panel's setters write into the inner widget, which compares the
 * new entry with the old one and asks for a repaint of just that row. Painting later reads the
 * arrays again, so several changes between two paints cost one pass. Rows are not range-checked:
 * callers must pass 0 to kRows - 1.
 */
#include "ValuePanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace fk {

// All rows are painted by one widget: with records arriving ten times a second, 32 labels
// that each repaint themselves and their background cost many times more.
class ValueRows : public QWidget {
 public:
  static constexpr int kWidth = 250;
  static constexpr int kValueWidth = 95;
  static constexpr int kMargin = 4;

  // The row height has to be measured before setFixedSize uses it. WA_OpaquePaintEvent stops Qt
  // from erasing the background, so paintEvent must fill the whole area it is given.
  // WA_TransparentForMouseEvents lets clicks fall through to the panel, whose mousePressEvent
  // turns them into clicked().
  explicit ValueRows(QWidget* parent) : QWidget(parent) {
    font_ = QFont(QStringLiteral("Courier New"));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setPixelSize(15);
    font_.setBold(true);
    rowHeight_ = QFontMetrics(font_).height();
    staleFont_ = font_;
    staleFont_.setItalic(true);
    staleFont_.setBold(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, 2 * kMargin + ValuePanel::kRows * rowHeight_);
    values_.fill(QStringLiteral("??"));
    colors_.fill(Qt::white);
  }

  QRect rowRect(int row) const { return {0, kMargin + row * rowHeight_, kWidth, rowHeight_}; }

  // texts is names_ or values_. An unchanged text returns early, so a steady channel causes no
  // repaint.
  void set(std::array<QString, ValuePanel::kRows>& texts, int row, const QString& text) {
    QString& slot = texts[std::size_t(row)];
    if (slot == text) return;
    slot = text;
    update(rowRect(row));
  }

  std::array<QString, ValuePanel::kRows> names_;
  std::array<QString, ValuePanel::kRows> values_;
  std::array<QColor, ValuePanel::kRows> colors_;
  bool stale_ = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    p.setFont(font_);
    const QColor nameColor(192, 192, 192);
    for (int r = 0; r < ValuePanel::kRows; ++r) {
      const QRect row = rowRect(r);
      // Rows outside the dirty area are skipped, which is what makes the single-row updates cheap.
      if (!row.intersects(event->rect())) continue;
      p.setPen(nameColor);
      // The name gets x = 5 up to 145 (250 - 105), the value column starts at 250 - 5 - 95 = 150,
      // so 5 pixels stay free between them.
      p.drawText(row.adjusted(5, 0, -(5 + kValueWidth + 5), 0), Qt::AlignLeft | Qt::AlignVCenter,
                 names_[std::size_t(r)]);
      // Old values are grey and slanted, so they are told apart without their colour.
      p.setFont(stale_ ? staleFont_ : font_);
      p.setPen(stale_ ? ValuePanel::StaleColor() : colors_[std::size_t(r)]);
      p.drawText(QRect(kWidth - 5 - kValueWidth, row.y(), kValueWidth, row.height()),
                 Qt::AlignRight | Qt::AlignVCenter, values_[std::size_t(r)]);
      p.setFont(font_);
    }
  }

 private:
  QFont font_;
  QFont staleFont_;
  int rowHeight_ = 16;
};

ValuePanel::ValuePanel(QWidget* parent) : QGroupBox(tr("Analog (click to switch)"), parent) {
  rows_ = new ValueRows(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(rows_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ValuePanel::setName(int row, const QString& text) { rows_->set(rows_->names_, row, text); }

void ValuePanel::setValue(int row, const QString& text) { rows_->set(rows_->values_, row, text); }

void ValuePanel::setValueColor(int row, const QColor& color) {
  if (rows_->colors_[std::size_t(row)] == color) return;
  rows_->colors_[std::size_t(row)] = color;
  rows_->update(rows_->rowRect(row));
}

// The stored colours are left alone, so they return as soon as the values are fresh again. All
// rows change their look, hence the full update.
void ValuePanel::setStale(bool stale) {
  if (rows_->stale_ == stale) return;
  rows_->stale_ = stale;
  setAccessibleDescription(stale ? tr("Werte älter als 1 s") : QString());
  rows_->update();
}

bool ValuePanel::stale() const { return rows_->stale_; }

QString ValuePanel::nameText(int row) const { return rows_->names_[std::size_t(row)]; }

QString ValuePanel::valueText(int row) const { return rows_->values_[std::size_t(row)]; }

QColor ValuePanel::valueColor(int row) const { return rows_->colors_[std::size_t(row)]; }

// The rows widget counts from its own corner; adding its position gives panel coordinates, which
// hold once the layout has placed it.
QRect ValuePanel::rowRect(int row) const { return rows_->rowRect(row).translated(rows_->pos()); }

void ValuePanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QGroupBox::mousePressEvent(event);
}

}  // namespace fk
