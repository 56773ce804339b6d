#pragma once
// The debug and monitor window: the working screen of the tool. The conversation with the
// board lives in DebugSession; this window binds its controls to it.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "debug/DebugHost.h"
#include "debug/DebugSettings.h"
#include "link/Services.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;

namespace fk {

class DebugSession;
class MotorSlider;
class RemoteDisplayPanel;
class ScopeChart;
class ScopeFiles;
class ScopeJournal;
class SeriesListBox;
class StepSpinBox;
class ValuePanel;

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
  // The recording's journal; its folder is the per-user data folder's unless set before the
  // first show.
  fk::ScopeJournal& journal() { return *journal_; }
  void setJournalFolder(const QString& folder);

 signals:
  void helpRequested(QWidget* requester);

 public slots:
  void BitBtn4Click();
  void BitBtn5Click();
  void FK_WriteParamClick();
  void GroupBox3Click();
  void Chart1DblClick();
  void BFullScreenClick();
  void BExportCSVClick();
  void BLoadCSVClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Every way of closing (close box, the buttons) ends here.
  void done(int result) override;
  // Escape does not close this window: closing it ends the program.
  void keyPressEvent(QKeyEvent* event) override;
  // Space stops the motors from whatever control of this window has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Controls, named as in the board's documentation (their objectName).
  fk::ScopeChart* Chart1 = nullptr;
  QScrollBar* ChartScrollBar1 = nullptr;
  QPushButton* BFullScreen = nullptr;  // "BACK", on the chart
  QPushButton* BStart = nullptr;
  QPushButton* BStop = nullptr;
  QSpinBox* SEAnzahlPunkte = nullptr;
  QPushButton* BExportCSV = nullptr;
  QPushButton* BLoadCSV = nullptr;
  QWidget* ControlBand = nullptr;
  fk::ValuePanel* GroupBox3 = nullptr;
  QLabel* LRxIndicator = nullptr;
  fk::RemoteDisplayPanel* PDisplay = nullptr;
  QTabWidget* PageControl1 = nullptr;
  fk::StepSpinBox* REDebugIntervall = nullptr;
  fk::StepSpinBox* RERemoteDisplayIntervall = nullptr;
  fk::SeriesListBox* ChartListBox1 = nullptr;
  QCheckBox* ChkMotorTest = nullptr;
  std::array<fk::MotorSlider*, 4> MotorSliders{};  // vorne, hinten, links, rechts
  fk::MotorSlider* Slider_ALLE = nullptr;
  std::array<QLabel*, 5> LMotorValues{};  // above each slider: vorne .. rechts, ALLE
  QLabel* LStatus = nullptr;              // port, state, records per second, version
  QLabel* LJournal = nullptr;             // under the status line: why the journal stopped
  QPushButton* FK_WriteParam = nullptr;   // "Settings..."
  QLabel* LVersion = nullptr;
  QPushButton* BitBtn4 = nullptr;  // "Controller flashen && Terminal..."
  QPushButton* BitBtn5 = nullptr;  // "Exit"
  QPushButton* BHelp = nullptr;    // "Hilfe", also F1

  QWidget* buildControlBand();
  void nameControls();
  QWidget* buildIntervalPage();
  QWidget* buildScopePage();
  QWidget* buildMotorPage();
  QWidget* buildButtonGroups();
  QWidget* buildScopeGroup();
  void bindScope();
  void showScopeState();
  // Runs a file operation with a progress box for long files.
  void withProgress(const QString& label, const std::function<void()>& run);
  void bindSession();
  void FormPaint();
  void restoreSettings();
  void saveSettings();
  void showNames();
  void syncMotorSliders();
  void showMotorTest(bool on);
  void showStatus();
  void showJournal();

  fk::Services& services_;
  fk::DebugHost& host_;
  std::unique_ptr<fk::DebugSession> session_;
  std::unique_ptr<fk::ScopeFiles> files_;
  std::unique_ptr<fk::ScopeJournal> journal_;  // ends before the session's scope
  bool recoveryOffered_ = false;
  bool syncingScrollBar_ = false;
  fk::DebugSettings settings_;
  QDialog* settingsWindow_ = nullptr;
  bool closing_ = false;
  // After Space stopped the motors, the rest of that key press (repeats, release) is
  // swallowed so it does not press the control that has the focus.
  bool swallowSpace_ = false;
};

}  // namespace fk
