// Hours of polling the simulated board "SIM" in virtual time, with the debug window shown
// (offscreen) and the terminal pane fed every received byte, as in the program. Prints per
// hour the heap in use, the calls pending on the clock and the records received: after the
// first hour nothing may grow.
// Run: build*/bench/debug/long_poll_memory [hours, default 4]
#include <malloc.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "DebugWindowRig.h"
#include "core/VirtualClock.h"
#include "debug/DebugHost.h"
#include "debug/DebugSession.h"
#include "debug/ui/Udebug.h"
#include "link/BoardConnection.h"
#include "sim/SimPortBackend.h"
#include "terminal/ui/TerminalPane.h"

namespace {
double HeapMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int hours = argc > 1 ? std::atoi(argv[1]) : 4;
  QTemporaryDir dir;
  fk::VirtualClock clock;
  fk::sim::SimPortBackend sim(clock);
  fk::test::ScriptedDialogs dialogs;
  fk::TerminalPane pane;
  fk::BoardConnection connection(sim, clock, dialogs, pane);
  fk::BoardPort& port = connection.port();
  fk::PacketDispatcher& dispatcher = connection.dispatcher();
  std::uint64_t records = 0;
  // The dispatcher, counting the records on the way.
  port.setPacketHandler([&](std::string_view p) {
    if (p.size() > 1 && p[1] == 'D') ++records;
    dispatcher.dispatch(p);
  });
  port.setPortName(QStringLiteral("SIM"));
  fk::Services& services = connection.services();
  fk::bench::BenchHost host(dir.filePath("fk.ini"));
  fk::TFDebug window(services, host);
  window.session().setLegendPath(dir.filePath("legend.txt"));
  window.setJournalFolder(dir.filePath("journal"));
  window.show();
  // The pane brings its screen up to date on a real timer; in virtual time it is asked to,
  // once a second.
  fk::ClockTimer drain(clock);
  drain.start(1000, [&] { (void)pane.cursorPosition(); });

  std::printf("hour  heap MiB  clock calls  records   scroll-back\n");
  for (int h = 0; h <= hours; ++h) {
    if (h > 0) {
      for (int s = 0; s < 3600; ++s) {
        clock.advanceMs(1000);
        QCoreApplication::processEvents();
      }
    }
    std::printf("%4d  %8.2f  %11zu  %8llu  %zu\n", h, HeapMiB(), clock.pendingCalls(),
                static_cast<unsigned long long>(records), pane.scrollbackCount());
    std::fflush(stdout);
  }
  std::printf("connected: %s, value 4: %s, dialogs: %zu\n",
              window.session().BoardConnected() ? "yes" : "no",
              qPrintable(window.session().valueText(4)), dialogs.asked.size());
  return 0;
}
