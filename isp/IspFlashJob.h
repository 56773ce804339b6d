#pragma once
// Flashing a file through avrdude: read the configuration, build and show the command line,
// copy the file into a private working folder (avrdude is given only its name) and run
// avrdude there. The window and the headless command share it.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "isp/AvrdudeOutput.h"
#include "isp/AvrdudePlaces.h"
#include "isp/CapturedProcess.h"
#include "isp/IspCommandLine.h"

class QTemporaryDir;

namespace fk {

class Dialogs;
class TerminalSink;

class IspFlashJob : public QObject {
  Q_OBJECT
 public:
  IspFlashJob(TerminalSink& terminal, Dialogs& dialogs, AvrdudePlaces places,
              QObject* parent = nullptr);
  ~IspFlashJob() override;

  enum class StartFailure { None, WorkFolder, File, NotFound, InProcessPort };
  // An unfinished line of avrdude's is shown after this long (it waits for the programmer).
  static constexpr int kHoldLineMs = 300;

  AvrdudePlaces& places() { return places_; }
  // Names of ports that exist only inside this program (the simulated board "SIM"):
  // avrdude cannot open them.
  void setInProcessPort(std::function<bool(const QString&)> inProcess) {
    inProcess_ = std::move(inProcess);
  }

  // Shows the command line for path and starts avrdude. selectorPort is the port the tool
  // uses, the default of "Port". False when avrdude was not started (it could not be, or
  // the file, the configuration or the port is refused): the user has been told
  // (startFailure() says why), and ended() does not follow.
  bool start(const QString& path, const QString& selectorPort);
  StartFailure startFailure() const { return startFailure_; }
  bool running() const { return process_.running(); }
  // Ends avrdude at once; ended() has normally come when this returns. What avrdude wrote
  // before is no longer shown, and no verdict follows: the caller says the run was stopped.
  void stop();

  // The working folder of the last run; gone once it has ended.
  QString workFolder() const { return workFolderPath_; }

 signals:
  // avrdude's error output as it comes, in pieces of at most 255 bytes.
  void errorOutput(const QByteArray& piece);
  // The same text in lines ("\n"), error marks where a line reports an error.
  void text(const QString& text, bool error);
  // After the verdict ("OK", or "FEHLER (avrdude Code N)") has been written.
  void ended(int exitCode, bool crashed);

 private:
  void showNotFound(const QString& detail);
  bool refuseInProcessPort(const AvrdudeConfig& config, const QString& selectorPort);
  void takePiece(const QByteArray& piece);
  void hand(const std::vector<AvrdudeOutput::Span>& spans);
  bool refuse(const QString& why);
  void finish(int exitCode, bool crashed);

  TerminalSink& terminal_;
  Dialogs& dialogs_;
  AvrdudePlaces places_;
  IspCommandLine line_;
  std::function<bool(const QString&)> inProcess_;
  StartFailure startFailure_ = StartFailure::None;
  AvrdudeOutput output_;
  QTimer holdLine_;
  bool stopped_ = false;
  std::unique_ptr<QTemporaryDir> workFolder_;
  QString workFolderPath_;
  // After the folder: a child still running is ended before its folder goes.
  CapturedProcess process_;
};

}  // namespace fk
