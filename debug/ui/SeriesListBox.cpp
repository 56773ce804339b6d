/*
 * Mirrors the scope's titles and active flags, one row per series, and writes the user's edits
 * back. Row i stands for series i throughout, so the rows must keep their number and order. The
 * flag refreshing_ separates the two directions: while refresh copies from the scope, takeItem
 * ignores the item changes this causes.
 */
#include "SeriesListBox.h"

#include <QKeyEvent>

#include "debug/Scope.h"

namespace fk {

SeriesListBox::SeriesListBox(Scope& scope, QWidget* parent) : QListWidget(parent), scope_(scope) {
  setObjectName(QStringLiteral("ChartListBox1"));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);  // renaming starts with F2 only
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Text, QColor(192, 192, 192));
  setPalette(pal);
  for (int i = 0; i < Scope::kSeries; ++i) {
    auto* item = new QListWidgetItem(this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   Qt::ItemIsEditable);
  }
  // Filled before itemChanged is connected, so building the rows writes nothing back to the scope.
  refresh();
  connect(this, &QListWidget::itemChanged, this, &SeriesListBox::takeItem);
  connect(&scope_, &Scope::seriesChanged, this, &SeriesListBox::refresh);
}

void SeriesListBox::refresh() {
  refreshing_ = true;
  for (int i = 0; i < Scope::kSeries; ++i) {
    QListWidgetItem* it = item(i);
    if (it->text() != scope_.titles()[std::size_t(i)]) it->setText(scope_.titles()[std::size_t(i)]);
    const Qt::CheckState state = scope_.active(i) ? Qt::Checked : Qt::Unchecked;
    if (it->checkState() != state) it->setCheckState(state);
  }
  refreshing_ = false;
}

void SeriesListBox::takeItem(QListWidgetItem* it) {
  if (refreshing_) return;
  const int i = row(it);
  scope_.setTitle(i, it->text());
  scope_.setActive(i, it->checkState() == Qt::Checked);
  emit itemsChanged();
}

void SeriesListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 && currentItem()) {
    editItem(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void SeriesListBox::focusOutEvent(QFocusEvent* event) {
  // The base class goes first, so the view has dealt with the focus change before listeners run.
  QListWidget::focusOutEvent(event);
  emit focusLost();
}

}  // namespace fk
