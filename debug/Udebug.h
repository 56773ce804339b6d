#pragma once
// The debug and monitor window: the working screen of the tool. The conversation with the
// board lives in DebugSession; this window binds its controls to it.
#include <QDialog>
#include <array>
#include <memory>

#include "debug/DebugHost.h"
#include "debug/DebugSettings.h"
#include "link/Services.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace fk {
class DebugSession;
class MotorSlider;
class RemoteDisplayPanel;
class StepSpinBox;
class ValuePanel;
}  // namespace fk

class TFDebug : public QDialog {
  Q_OBJECT
 public:
  TFDebug(fk::Services& services, fk::DebugHost& host, QWidget* parent = nullptr);
  ~TFDebug() override;

  // Set when the user leaves through "Controller flashen && Terminal..."; otherwise closing
  // this window ends the program.
  bool TerminalRequested = false;

  // The settings window that "Settings..." opens; while it is visible the display request
  // asks for its mode.
  void setSettingsWindow(QDialog* window) { settingsWindow_ = window; }
  // For the settings window: Timer1, the debug address.
  fk::DebugSession& session() { return *session_; }

  // Controls.
  QWidget* Chart1 = nullptr;  // the scope chart's area
  fk::ValuePanel* GroupBox3 = nullptr;
  QLabel* LRxIndicator = nullptr;
  fk::RemoteDisplayPanel* PDisplay = nullptr;
  QTabWidget* PageControl1 = nullptr;
  fk::StepSpinBox* REDebugIntervall = nullptr;
  fk::StepSpinBox* RERemoteDisplayIntervall = nullptr;
  QListWidget* ChartListBox1 = nullptr;
  QCheckBox* ChkMotorTest = nullptr;
  std::array<fk::MotorSlider*, 4> MotorSliders{};  // vorne, hinten, links, rechts
  fk::MotorSlider* Slider_ALLE = nullptr;
  QPushButton* FK_WriteParam = nullptr;  // "Settings..."
  QLabel* LVersion = nullptr;
  QPushButton* BitBtn4 = nullptr;  // "Controller flashen && Terminal..."
  QPushButton* BitBtn5 = nullptr;  // "Exit"

 public slots:
  void BitBtn4Click();
  void BitBtn5Click();
  void FK_WriteParamClick();
  void GroupBox3Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Every way of closing (close box, the buttons) ends here.
  void done(int result) override;
  // Escape does not close this window: closing it ends the program.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* buildControlBand();
  QWidget* buildIntervalPage();
  QWidget* buildScopePage();
  QWidget* buildMotorPage();
  QWidget* buildButtonGroups();
  void bindSession();
  void FormPaint();
  void restoreSettings();
  void saveSettings();
  void showNames();
  void syncMotorSliders();
  int visibilityMask() const;

  fk::Services& services_;
  fk::DebugHost& host_;
  std::unique_ptr<fk::DebugSession> session_;
  fk::DebugSettings settings_;
  QDialog* settingsWindow_ = nullptr;
  bool closing_ = false;
};
