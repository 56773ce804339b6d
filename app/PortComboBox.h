#pragma once
// The port list: the machine's ports as they are when the list opens, USB adapters first
// with what they are, and a field that also takes a typed name (pseudo-terminals are never
// listed). Each entry's data is the port name; the field shows the name alone.
#include <QComboBox>
#include <functional>

#include "link/PortEntry.h"

namespace fk {

class PortComboBox : public QComboBox {
  Q_OBJECT
 public:
  using Lister = std::function<QList<fk::PortEntry>()>;
  explicit PortComboBox(Lister lister, QWidget* parent = nullptr);

  void refresh();
  // The port name of an entry.
  QString portAt(int index) const;
  // The entry of a port name; -1 when the list has none.
  int indexOfPort(const QString& name) const;

 signals:
  // A name typed into the field and confirmed with Enter.
  void nameTyped(const QString& name);

 protected:
  void showPopup() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Lister lister_;
};

}  // namespace fk
