#pragma once
// The whole window set on the simulated board "SIM" in virtual time, the debug window shown
// (offscreen) on its scope page and the scope recording into its journal, for hours: at each
// step the heap in use (glibc's mallinfo2), the part of it the recording's samples take, the
// calls pending on the clock, the samples recorded and the journal's size. Shared by e2e_long_run_tests (one hour) and
// bench/app/window_set_long_run (eight and more).
#include <malloc.h>

#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AppRig.h"
#include "debug/DebugSession.h"
#include "debug/Scope.h"
#include "debug/ScopeJournal.h"

namespace fk::test {

struct LongRunSample {
  int minute = 0;
  double heapMiB = 0;
  double samplesMiB = 0;  // of heapMiB, the recording's own store
  std::size_t clockCalls = 0;
  std::int64_t samples = 0;
  bool recording = false;
  bool connected = false;
  qint64 journalBytes = -1;  // -1: no journal being written
  QString journalStop;       // why the journal stopped, empty while it runs
  double otherMiB() const { return heapMiB - samplesMiB; }
};

// Runs minutes of virtual time, sampled every step minutes (and at 0, once recording); each
// sample is handed to tell as it is taken. Returns every sample.
inline std::vector<LongRunSample> RunWindowSet(
    int minutes, int step, const std::function<void(const LongRunSample&)>& tell = {}) {
  std::vector<LongRunSample> out;
  AppRig rig;
  rig.buildWithSim(QStringLiteral("SIM"));
  // The journal hands its lines to the disk every second; in memory where the machine has a
  // tmpfs, so that hours of virtual time do not wait for thousands of real disk syncs.
  std::unique_ptr<QTemporaryDir> journalDir;
  if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
    journalDir = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/fk-journal-XXXXXX"));
    if (journalDir->isValid()) rig.debug().setJournalFolder(journalDir->path());
  }
  rig.start([&] {
    TFDebug& debug = rig.debug();
    Scope& scope = debug.session().scope();
    // The scope's page, then START as a person presses it: focus and Space.
    debug.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto* start = debug.findChild<QPushButton*>(QStringLiteral("BStart"));
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Space);
    const auto sample = [&](int minute) {
      LongRunSample h;
      h.minute = minute;
      h.heapMiB = double(mallinfo2().uordblks) / (1024.0 * 1024.0);
      h.samplesMiB = double(scope.sampleBytes()) / (1024.0 * 1024.0);
      h.clockCalls = rig.clock.pendingCalls();
      h.samples = scope.sampleCount();
      h.recording = scope.Recording();
      h.connected = debug.session().BoardConnected();
      const QString journal = debug.journal().path();
      if (!journal.isEmpty()) h.journalBytes = QFileInfo(journal).size();
      h.journalStop = debug.journal().stopText();
      out.push_back(h);
      if (tell) tell(h);
    };
    sample(0);
    for (int minute = 1; minute <= minutes; ++minute) {
      for (int s = 0; s < 60; ++s) {
        rig.clock.advanceMs(1000);
        QCoreApplication::processEvents();
      }
      if (minute % step == 0) sample(minute);
    }
    debug.close();
  });
  return out;
}

}  // namespace fk::test
