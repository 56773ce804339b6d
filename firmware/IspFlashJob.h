#pragma once
// Flashing a file through avrdude: read the configuration, build and show the command line,
// copy the file into a private working folder (avrdude is given only its name) and run
// avrdude there. The window and the headless command share it.
#include <QObject>
#include <QString>
#include <memory>

#include "firmware/AvrdudePlaces.h"
#include "firmware/CapturedProcess.h"
#include "firmware/IspCommandLine.h"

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

  AvrdudePlaces& places() { return places_; }

  // Shows the command line for path and starts avrdude. selectorPort is the port the tool
  // uses, the default of "Port". False when avrdude could not be started, or the file or the
  // configuration could not be read: the user has been told, and ended() does not follow.
  bool start(const QString& path, const QString& selectorPort);
  bool running() const { return process_.running(); }
  // Ends avrdude at once; ended() follows from the event loop.
  void stop() { process_.stop(); }

  const IspCommandLine& commandLine() const { return line_; }
  // The working folder of the last run; gone once it has ended.
  QString workFolder() const { return workFolderPath_; }

 signals:
  void errorOutput(const QByteArray& piece);
  void ended(int exitCode, bool crashed);

 private:
  void showNotFound(const QString& detail);
  bool refuse(const QString& why);
  void finish(int exitCode, bool crashed);

  TerminalSink& terminal_;
  Dialogs& dialogs_;
  AvrdudePlaces places_;
  IspCommandLine line_;
  std::unique_ptr<QTemporaryDir> workFolder_;
  QString workFolderPath_;
  // After the folder: a child still running is ended before its folder goes.
  CapturedProcess process_;
};

}  // namespace fk
