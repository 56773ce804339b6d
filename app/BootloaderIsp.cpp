#include "app/AppTexts.h"
#include "app/BootloaderIsp.h"

#include <QPushButton>

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"
#include "link/BoardPort.h"

namespace fk {

BootloaderIsp::BootloaderIsp(fk::Services& services, QPushButton& button, QString& bootloaderDir,
                             std::function<bool()> reopenPort, QObject* parent)
    : QObject(parent),
      s_(services),
      button_(button),
      bootloaderDir_(bootloaderDir),
      reopenPort_(std::move(reopenPort)),
      job_(services.terminal, services.dialogs, fk::AvrdudePlaces::ForThisProgram()) {
  connect(&job_, &fk::IspFlashJob::text, this, &BootloaderIsp::showText);
  connect(&job_, &fk::IspFlashJob::ended, this, &BootloaderIsp::onEnded);
  job_.setInProcessPort([this](const QString& name) { return s_.port.portInProcess(name); });
}

void BootloaderIsp::startOrStop() {
  if (stopping_ || shutDown_) return;
  if (button_.text() == texts::app::IspStopCaption()) {
    stopping_ = true;
    job_.stop();
    fk::WriteColored(s_.terminal, fk::TermColor::LightRed,
                     QStringLiteral("\n\r") + tr("ABBRUCH.") + QStringLiteral("\n\r"));
    s_.clock.pause(500);
    stopping_ = false;
    // The port stays avrdude's until it has gone; its end opens the port then.
    if (!shutDown_ && !job_.running()) reopenPort();
    return;
  }
  s_.terminal.clear();
  const QString path = s_.dialogs.openFile(QString(), bootloaderDir_, texts::app::IspDialogFilter());
  if (path.isEmpty()) return;
  if (beforeFlash_) {
    if (!beforeFlash_()) return;
    s_.terminal.writeText(QStringLiteral("\n\r"));  // avrdude's command line on a line of its own
  }
  // A programmer on the same serial port needs it.
  s_.port.setTerminalConnected(false);
  FlashBootloaderIsp(path);
}

void BootloaderIsp::FlashBootloaderIsp(const QString& path) {
  if (job_.running()) return;  // one avrdude at a time
  reopenFailed_ = false;
  button_.setText(texts::app::IspStopCaption());
  emit runningChanged(true);
  if (!job_.start(path, s_.port.portName())) onEnded();
}

void BootloaderIsp::showText(const QString& text, bool error) {
  // avrdude ends its lines with a bare line feed, which the VT100 pane does not return on.
  QString shown = text;
  shown.replace(u'\n', QStringLiteral("\r\n"));
  fk::WriteColored(s_.terminal, error ? fk::TermColor::LightRed : fk::TermColor::Green, shown);
}

void BootloaderIsp::onEnded() {
  if (shutDown_) return;
  button_.setText(texts::app::IspButtonCaption());
  emit runningChanged(false);
  reopenPort();
}

void BootloaderIsp::reopenPort() {
  if (reopenFailed_) return;
  reopenFailed_ = !reopenPort_();
}

void BootloaderIsp::shutdown() {
  shutDown_ = true;
  job_.stop();
}

}  // namespace fk
