#pragma once
// A child program whose error output is handed on as it comes, in pieces of at most 255
// bytes; its standard output is discarded. Driven by the event loop: nothing here blocks
// while the child is silent, so it can be stopped at any moment.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fk {

class CapturedProcess : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kPieceBytes = 255;

  explicit CapturedProcess(QObject* parent = nullptr);
  // A child still running is ended, never left behind.
  ~CapturedProcess() override;

  // Runs program with arguments (no shell) in workingDir; false, with the reason, when it
  // cannot be started.
  bool start(const QString& program, const QStringList& arguments, const QString& workingDir,
             QString* error = nullptr);
  bool running() const { return process_.state() != QProcess::NotRunning; }
  // Ends the child and waits briefly for its end: ended() has normally come when this returns.
  void stop();

 signals:
  void errorOutput(const QByteArray& piece);
  // crashed: the child did not end by itself (stopped, or killed by a signal).
  void ended(int exitCode, bool crashed);

 private:
  void readPieces();
  void onFinished(int exitCode, QProcess::ExitStatus status);

  QProcess process_;
};

}  // namespace fk
