#pragma once
// The program and boardsim as separate processes, as a script runs them. The including test
// defines FK_TOOL_PATH and FK_BOARDSIM_PATH.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fk::test {

struct ToolRun {
  int exitCode;
  QString out;
  QString err;
};

inline ToolRun Tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(FK_TOOL_PATH), args);
  if (!p.waitForFinished(120000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// boardsim serving on a pty until it is stopped; then its files are written.
class Boardsim {
 public:
  explicit Boardsim(const QStringList& args) {
    p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_.start(QStringLiteral(FK_BOARDSIM_PATH), args);
    if (!p_.waitForStarted(5000)) return;
    while (!p_.canReadLine() && p_.waitForReadyRead(5000)) {
    }
    pty_ = QString::fromLocal8Bit(p_.readLine()).trimmed();
  }
  ~Boardsim() { stop(); }
  Boardsim(const Boardsim&) = delete;
  Boardsim& operator=(const Boardsim&) = delete;
  const QString& pty() const { return pty_; }
  // boardsim's exit code.
  int stop() {
    if (p_.state() != QProcess::NotRunning) {
      p_.terminate();
      if (!p_.waitForFinished(10000)) p_.kill();
    }
    return p_.exitCode();
  }

 private:
  QProcess p_;
  QString pty_;
};

}  // namespace fk::test
