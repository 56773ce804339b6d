#pragma once
// The main window: the terminal on the board's serial port, the port controls and the
// maintenance commands. Closing it ends the program.
#include <QWidget>
#include <memory>

#include "app/MainSession.h"
#include "app/MainSettings.h"
#include "bootloader/BootloaderHost.h"
#include "debug/DebugHost.h"
#include "link/Services.h"

class QProgressBar;
class QPushButton;
class QSettings;

namespace fk {

class AdapterWatch;
class BoardProcedures;
struct PortEntry;

// The application's title, the caption of the box for errors no handler reports itself. It
// is not made Qt's display name, which the window system would append to every title.
inline constexpr const char* kApplicationTitle = "Flugkreisel Tool";

class BootloaderIsp;
class ComLed;
class PortComboBox;
class TerminalPane;
class TFDebug;

class TFMain : public QWidget, public fk::DebugHost, public fk::BootloaderHost {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 749;
  static constexpr int kClientHeight = 521;
  // The smallest width: the designed one, or the row of controls' where it needs more.
  int designedWidth() const { return designedWidth_; }

  // terminal is the pane behind services.terminal; the window takes it over.
  TFMain(fk::Services& services, TerminalPane& terminal, QSettings& store,
         QWidget* parent = nullptr);
  ~TFMain() override;

  // FDebug is made after this window; "Debug..." shows it.
  void setDebugWindow(TFDebug* debug) { debug_ = debug; }
  // A port name for this run only (the command line's --port); the stored one stays.
  void setPortOverride(const QString& name) { portOverride_ = name; }

  // fk::DebugHost
  QString mainWindowTitle() const override { return windowTitle(); }
  bool closeComportOption() const override { return settings_.closeComport; }
  void closeMainWindow() override { close(); }
  QSettings& settingsStore() override { return store_; }

  // fk::BootloaderHost
  void setOperationButtonsEnabled(bool enabled) override { setMaintenanceButtonsEnabled(enabled); }
  void progress(fk::BootPhase phase, std::uint32_t done, std::uint32_t total) override;

  // Options and folders kept between runs.
  bool verifyOption() const { return settings_.verify; }             // CBVerify
  QString firmwareDir() const { return settings_.firmwareDir; }      // OpenDialog2
  QString bootloaderDir() const { return settings_.bootloaderDir; }  // OpenDialog1
  const MainSettings& settings() const { return settings_; }

  // BDebug, BReset, Button1 and Button2 are off while a bootloader connection runs.
  void setMaintenanceButtonsEnabled(bool enabled);
  // While avrdude runs, everything that opens the port is off; Button1 is its "! STOP !".
  void setIspRunning(bool running);
  // Progress of a long operation below the terminal; hidden when idle.
  void setProgress(int value, int maximum);
  void hideProgress();

  fk::Services& services() { return services_; }
  fk::MainSession& session() { return session_; }
  fk::BoardProcedures& procedures() { return *procedures_; }

  // Set until the first show has set the window up.
  bool FirstPaint = true;

 signals:
  // The window has closed; the program ends.
  void closed();
  // "Hilfe" or F1.
  void helpRequested(QWidget* requester);

 public slots:
  void BDebugClick();
  void BFirmwareupdateClick();
  void InitEeprom();
  void Button1Click();
  void ComLed1Click();
  void ComComboBox1Change(int index);

 public:
  void FlashBootloaderIsp(const QString& path);
  BootloaderIsp& isp() { return *isp_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Larger than designed, the terminal's font grows with the window.
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Controls, named as in the board's documentation (their objectName).
  TerminalPane* ComTerminal1 = nullptr;
  ComLed* ComLed1 = nullptr;
  QPushButton* BConnect = nullptr;  // "Verbinden" / "Trennen", the port's state in words
  PortComboBox* ComComboBox1 = nullptr;
  QPushButton* BDebug = nullptr;
  QPushButton* BReset = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* BHelp = nullptr;  // "Hilfe", also F1
  QProgressBar* ProgressBar1 = nullptr;

  void buildControls();
  void nameControls();
  static QString titleText();
  static QString connectText(bool open);  // "&Verbinden" or "&Trennen"
  void FormPaint();
  void FormClose();
  void restoreSettings();
  void saveSettings(bool reportFailure);
  void applyPortName(const QString& name);
  void showPortName();
  // The button's text and the LED's hint follow the port.
  void showPortState();
  // A USB adapter plugged in while the port is closed is selected in the list.
  void offerAdapter(const fk::PortEntry& adapter);

  fk::Services& services_;
  fk::MainSession session_;
  QSettings& store_;
  TFDebug* debug_ = nullptr;
  MainSettings settings_;
  QString portOverride_;
  int designedWidth_ = kClientWidth;  // wider where the row of controls needs it
  bool restored_ = false;
  bool closing_ = false;
  std::unique_ptr<fk::BoardProcedures> procedures_;
  std::unique_ptr<BootloaderIsp> isp_;
  std::unique_ptr<fk::AdapterWatch> adapterWatch_;
};

}  // namespace fk
