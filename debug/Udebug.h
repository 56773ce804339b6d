#pragma once
// The debug and monitor window.
#include <QDialog>

#include "debug/DebugHost.h"
#include "link/Services.h"

class QPushButton;

class TFDebug : public QDialog {
  Q_OBJECT
 public:
  TFDebug(fk::Services& services, fk::DebugHost& host, QWidget* parent = nullptr);

  // Set when the user leaves through "Controller flashen && Terminal..."; otherwise closing
  // this window ends the program.
  bool TerminalRequested = false;

  QPushButton* BitBtn4 = nullptr;  // "Controller flashen && Terminal..."
  QPushButton* BitBtn5 = nullptr;  // "Exit"

 public slots:
  void BitBtn4Click();
  void BitBtn5Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Every way of closing (close box, Escape, the buttons) ends here.
  void done(int result) override;

 private:
  void FormPaint();

  fk::Services& services_;
  fk::DebugHost& host_;
  bool firstPaint_ = true;
};
