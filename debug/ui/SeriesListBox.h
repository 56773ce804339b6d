#pragma once
// ChartListBox1: the scope's series by title, each with a check box for its active flag;
// F2 renames the selected series in place.
#include <QListWidget>

namespace fk {

class Scope;

class SeriesListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit SeriesListBox(Scope& scope, QWidget* parent = nullptr);

  // Titles and check boxes as the scope has them.
  void refresh();

 signals:
  // ChartListBox1OtherItemsChange and ChartListBox1Exit: the value panel's names follow.
  void itemsChanged();
  void focusLost();

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // ChartListBox1KeyDown
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void takeItem(QListWidgetItem* item);

  Scope& scope_;
  bool refreshing_ = false;
};

}  // namespace fk
