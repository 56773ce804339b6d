#include "CapturedProcess.h"

namespace fk {

CapturedProcess::CapturedProcess(QObject* parent) : QObject(parent) {
  process_.setStandardOutputFile(QProcess::nullDevice());
  // Nothing is typed to the child: a question of it ends at once instead of hanging.
  process_.setStandardInputFile(QProcess::nullDevice());
  process_.setReadChannel(QProcess::StandardError);
  connect(&process_, &QProcess::readyReadStandardError, this, &CapturedProcess::readPieces);
  connect(&process_, &QProcess::finished, this, &CapturedProcess::onFinished);
}

CapturedProcess::~CapturedProcess() {
  if (!running()) return;
  process_.disconnect(this);
  process_.kill();
  process_.waitForFinished(5000);
}

bool CapturedProcess::start(const QString& program, const QStringList& arguments,
                            const QString& workingDir, QString* error) {
  if (running()) {
    if (error) *error = tr("läuft bereits");
    return false;
  }
  process_.setWorkingDirectory(workingDir);
  process_.start(program, arguments, QIODevice::ReadOnly);
  if (process_.waitForStarted(30000)) return true;
  if (error) *error = process_.errorString();
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
  return false;
}

void CapturedProcess::stop() {
  if (!running()) return;
  process_.kill();
  // A killed child is gone at once; its end is handed on here, so whoever stopped it finds
  // it ended (and the port it had free) when this returns.
  process_.waitForFinished(3000);
}

void CapturedProcess::readPieces() {
  char piece[kPieceBytes];
  for (;;) {
    const qint64 n = process_.read(piece, kPieceBytes);
    if (n <= 0) return;
    emit errorOutput(QByteArray(piece, n));
  }
}

void CapturedProcess::onFinished(int exitCode, QProcess::ExitStatus status) {
  readPieces();
  emit ended(exitCode, status != QProcess::NormalExit);
}

}  // namespace fk
