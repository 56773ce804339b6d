/*
 * Builds one check box per item text, top to bottom, and keeps them in that order, so an index
 * passed in is the item's place in the list.
 */
#include "CheckGroup.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace fk {

CheckGroup::CheckGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent) {
  auto* column = new QVBoxLayout(this);
  for (const QString& text : items) {
    auto* box = new QCheckBox(text, this);
    boxes_ << box;
    column->addWidget(box);
  }
  column->addStretch(1);
}

bool CheckGroup::isItemChecked(int i) const { return boxes_.at(i)->isChecked(); }

void CheckGroup::setItemChecked(int i, bool on) { boxes_.at(i)->setChecked(on); }

}  // namespace fk
