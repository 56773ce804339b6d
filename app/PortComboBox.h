#pragma once
// The port list: the machine's ports as they are when the list opens, and a field that
// also takes a typed name (pseudo-terminals are never listed).
#include <QComboBox>
#include <functional>

class PortComboBox : public QComboBox {
  Q_OBJECT
 public:
  using Lister = std::function<QStringList()>;
  explicit PortComboBox(Lister lister, QWidget* parent = nullptr);

  void refresh();

 signals:
  // A name typed into the field and confirmed with Enter.
  void nameTyped(const QString& name);

 protected:
  void showPopup() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Lister lister_;
};
