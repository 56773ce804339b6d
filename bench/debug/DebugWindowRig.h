/*
 * Joins a fake port, a virtual clock and scripted dialogs into one connection, whose services
 * drive the debug window. Benchmarks feed packet text to the dispatcher reference, so no serial
 * bytes are needed, and settings, legend and journal stay in a temporary directory.
 */
#pragma once
// The debug window shown (offscreen) on a scripted line in virtual time, for the benchmarks.
#include <QSettings>
#include <QTemporaryDir>

#include "FakePort.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "debug/DebugHost.h"
#include "debug/DebugSession.h"
#include "debug/ui/Udebug.h"
#include "link/BoardConnection.h"

namespace fk::bench {

struct BenchHost : DebugHost {
  explicit BenchHost(const QString& ini) : store(ini, QSettings::IniFormat) {}
  QString mainWindowTitle() const override { return QStringLiteral("Flugkreisel-Tool bench"); }
  bool closeComportOption() const override { return false; }
  void closeMainWindow() override {}
  QSettings& settingsStore() override { return store; }
  QSettings store;
};

// The member order matters: the connection uses the four members above it, and the window uses the
// connection and the host. Destruction runs in reverse, so the directory goes last.
struct DebugWindowRig {
  QTemporaryDir dir;
  test::FakePort backend;
  VirtualClock clock;
  test::ScriptedDialogs dialogs;
  test::RecordingTerminal terminal;
  BoardConnection connection{backend, clock, dialogs, terminal};
  BoardPort& port = connection.port();
  PacketDispatcher& dispatcher = connection.dispatcher();
  BenchHost host{dir.filePath("fk.ini")};
  TFDebug window{connection.services(), host};

  DebugWindowRig() {
    port.setPortName(QStringLiteral("ttyUSB0"));
    window.session().setLegendPath(dir.filePath("legend.txt"));
    window.setJournalFolder(dir.filePath("journal"));
    window.show();
  }
};

}  // namespace fk::bench
