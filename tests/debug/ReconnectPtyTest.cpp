// boardsim under a fixed name on a real pseudo-terminal, stopped and started again: the
// port closes itself, reopens under the same name, and the debug values flow again.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "Recorders.h"
#include "core/RealClock.h"
#include "debug/DebugSession.h"
#include "link/BoardPort.h"
#include "link/PacketDispatcher.h"
#include "link/PortReconnect.h"
#include "link/SerialPortBackend.h"

namespace fk::test {
namespace {

// One boardsim run serving under link; false when this machine has no pseudo-terminal.
class Boardsim {
 public:
  bool start(const QString& link) {
    p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_.start(QStringLiteral(FK_BOARDSIM_PATH), {QStringLiteral("--link"), link});
    if (!p_.waitForStarted(5000)) return false;
    while (!p_.canReadLine() && p_.state() == QProcess::Running) p_.waitForReadyRead(5000);
    return !p_.readLine().trimmed().isEmpty();
  }
  void stop() {
    p_.terminate();
    if (!p_.waitForFinished(10000)) p_.kill();
  }
  ~Boardsim() {
    if (p_.state() != QProcess::NotRunning) {
      p_.kill();
      p_.waitForFinished(2000);
    }
  }

 private:
  QProcess p_;
};

TEST(ReconnectPty, boardsimStoppedAndStartedOnTheSameNameIsReopenedAndValuesFlowAgain) {
  QTemporaryDir dir;
  const QString link = dir.filePath(QStringLiteral("ttyFK"));
  auto sim = std::make_unique<Boardsim>();
  if (!sim->start(link)) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(QFileInfo(link).isSymLink());

  RealClock clock;
  SerialPortBackend backend;
  ScriptedDialogs dialogs;
  RecordingTerminal terminal;
  BoardPort port(backend, clock, dialogs);
  PacketDispatcher dispatcher;
  Services services{port, dispatcher, clock, dialogs, terminal};
  port.setTerminal(&terminal);
  port.setPacketHandler([&](std::string_view p) { dispatcher.dispatch(p); });
  PortReconnect reconnect(port, clock);
  DebugSession session(services);
  int values = 0;
  QObject::connect(&session, &DebugSession::valueChanged, [&] { ++values; });

  port.setPortName(link);
  QString error;
  ASSERT_TRUE(port.open(&error)) << error.toStdString();
  session.startTick();
  ASSERT_TRUE(clock.waitUntil([&] { return session.BoardConnected() && values > 0; }, 15000));

  QString reason;
  QObject::connect(&port, &BoardPort::lost, [&](const QString& r) { reason = r; });
  sim->stop();
  ASSERT_TRUE(clock.waitUntil([&] { return !port.isOpen(); }, 15000));
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_TRUE(reconnect.waiting());
  EXPECT_FALSE(QFileInfo::exists(link)) << "the name went away with the board";

  sim = std::make_unique<Boardsim>();
  ASSERT_TRUE(sim->start(link));
  ASSERT_TRUE(clock.waitUntil([&] { return port.isOpen(); }, 15000));
  values = 0;
  // The new board knows nothing of the old connection: the watchdog falls back to
  // connecting, and the connect requests find it.
  EXPECT_TRUE(clock.waitUntil([&] { return session.BoardConnected() && values > 0; }, 30000));
  EXPECT_TRUE(dialogs.asked.empty());
  session.stopTick();
  port.close();
  sim->stop();
}

}  // namespace
}  // namespace fk::test
