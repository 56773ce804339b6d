#pragma once
// A titled group of check boxes, one item per bit.
#include <QGroupBox>
#include <QList>

class QCheckBox;

namespace fk {

class CheckGroup : public QGroupBox {
  Q_OBJECT
 public:
  CheckGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

  int count() const { return int(boxes_.size()); }
  bool isItemChecked(int i) const;
  void setItemChecked(int i, bool on);
  QCheckBox* item(int i) const { return boxes_.value(i); }

 private:
  QList<QCheckBox*> boxes_;
};

}  // namespace fk
