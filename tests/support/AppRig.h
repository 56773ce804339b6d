#pragma once
// The whole window set on a scripted line, a virtual clock, scripted dialogs and a settings
// store in a temporary folder.
#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "Controls.h"
#include "FakePort.h"
#include "Recorders.h"
#include "app/Umain.h"
#include "app/WindowSet.h"
#include "core/VirtualClock.h"
#include "debug/ui/Udebug.h"
#include "sim/SimPortBackend.h"
#include "terminal/ui/TerminalPane.h"

namespace fk::test {

// Runs action once window is shown, from inside the event loop that shows it (a modal
// window's own loop). Gives up when the loop it runs in ends without the window.
inline void WhenShown(QWidget* window, std::function<void()> action) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, w = QPointer<QWidget>(window), action] {
    if (!w || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

// Lets queued work (the automatic "Debug...") run; a modal window opened meanwhile runs
// inside this call until it is closed.
inline void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Stops every WhenShown that never saw its window.
inline void DropPendingWatchers() {
  for (QTimer* t : qApp->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
    t->stop();
    t->deleteLater();
  }
}

class AppRig {
 public:
  AppRig() : store_(std::make_unique<QSettings>(dir_.filePath("fk.ini"), QSettings::IniFormat)) {}
  ~AppRig() {
    DropPendingWatchers();
    windows.reset();
  }

  QSettings& store() { return *store_; }
  // The scope's journals of every run of this rig.
  QString journalFolder() const { return dir_.filePath(QStringLiteral("journal")); }
  // The store as a new run would find it; the windows keep using their own.
  std::unique_ptr<QSettings> stored() {
    store_->sync();
    return std::make_unique<QSettings>(dir_.filePath("fk.ini"), QSettings::IniFormat);
  }
  // A new run: the windows are gone and the store is read afresh.
  void newRun() {
    DropPendingWatchers();
    windows.reset();
    store_ = stored();
  }

  void build(PortBackend& backend, const QString& portOverride = {},
             const WindowSet::LineOffer& offerLines = {}) {
    windows =
        std::make_unique<WindowSet>(backend, clock, dialogs, *store_, portOverride, offerLines);
    windows->FDebug->setJournalFolder(journalFolder());
  }
  void build(const QString& portOverride = {}) { build(line, portOverride); }
  // The scripted line as the system's ports, beside the simulated board "SIM".
  void buildWithSim(const QString& portOverride = {}) {
    sim = std::make_unique<sim::SimPortBackend>(clock);
    build(line, portOverride, [this](BoardConnection& c) { c.addLine(*sim); });
  }

  TFMain& main() { return *windows->FMain; }
  TFDebug& debug() { return *windows->FDebug; }
  TerminalPane& term() { return *windows->terminal; }

  // Shows the main window; the debug window it opens runs inside until inDebug closes it.
  void start(std::function<void()> inDebug) {
    WhenShown(windows->FDebug, std::move(inDebug));
    windows->FMain->show();
    Pump();
  }
  // Starts and leaves the debug window for the terminal.
  void startToTerminal() {
    start([this] { child<QPushButton>(debug(), "BitBtn4")->click(); });
  }

  VirtualClock clock;
  FakePort line;
  ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimPortBackend> sim;
  std::unique_ptr<WindowSet> windows;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QSettings> store_;
};

}  // namespace fk::test
