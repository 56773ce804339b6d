// CPU share of the debug window alone (no main window) talking to the simulated board in
// real time: tells the window's part of the whole program's share. With --terminal the
// terminal pane is shown beside it and fed every received byte, as the main window does.
// Run under Xvfb: xvfb-run -a build*/bench/debug/debug_window_cpu [seconds] [--terminal]
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "DebugWindowRig.h"
#include "core/RealClock.h"
#include "debug/DebugHost.h"
#include "debug/DebugSession.h"
#include "debug/ui/Udebug.h"
#include "link/BoardConnection.h"
#include "sim/SimPortBackend.h"
#include "terminal/ui/TerminalPane.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  QTemporaryDir dir;
  fk::RealClock clock;
  fk::sim::SimPortBackend sim(clock);
  fk::test::ScriptedDialogs dialogs;
  fk::test::RecordingTerminal terminal;
  const bool withTerminal = QCoreApplication::arguments().contains(QStringLiteral("--terminal"));
  fk::TerminalPane pane;
  fk::BoardConnection connection(sim, clock, dialogs,
                                 withTerminal ? static_cast<fk::TerminalSink&>(pane) : terminal);
  fk::BoardPort& port = connection.port();
  if (withTerminal) {
    pane.resize(749, 521);
    pane.show();
  } else {
    port.attachTerminal(false);  // nobody shows the bytes: only the frame receiver
  }
  port.setPortName(QStringLiteral("SIM"));
  port.open();
  fk::Services& services = connection.services();
  fk::bench::BenchHost host(dir.filePath("fk.ini"));
  fk::TFDebug window(services, host);
  window.session().setLegendPath(dir.filePath("legend.txt"));
  window.setJournalFolder(dir.filePath("journal"));
  window.show();

  std::clock_t c0 = 0;
  QElapsedTimer wall;
  QTimer::singleShot(5000, [&] {
    c0 = std::clock();
    wall.start();
  });
  QTimer::singleShot(5000 + seconds * 1000, [&] {
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    const double w = wall.nsecsElapsed() / 1e9;
    std::printf("debug window%s: cpu %.2f s over %.1f s: %.2f %% of one core (value 4: %s)\n",
                withTerminal ? " and terminal pane" : " alone", cpu, w, 100 * cpu / w,
                qPrintable(window.session().valueText(4)));
    QCoreApplication::quit();
  });
  return QApplication::exec();
}
