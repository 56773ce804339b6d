#pragma once
// "FLASH Bootloader (ISP)...": flashes a HEX file through avrdude with the serial port
// closed, shows avrdude's error output in the terminal as it comes (its error lines in light
// red), then the verdict of its exit code, and turns the button into "! STOP !" meanwhile.
#include <QObject>
#include <QString>
#include <functional>

#include "isp/IspFlashJob.h"
#include "link/Services.h"

class QPushButton;

namespace fk {

class BootloaderIsp : public QObject {
  Q_OBJECT
 public:
  // bootloaderDir is OpenDialog1's starting folder; reopenPort opens the port through the
  // terminal again afterwards, reports when it does not open and says whether it did.
  BootloaderIsp(fk::Services& services, QPushButton& button, QString& bootloaderDir,
                std::function<bool()> reopenPort, QObject* parent = nullptr);

  // Runs before avrdude while the port is still open (the parameter backup); false: no run.
  void setBeforeFlash(std::function<bool()> hook) { beforeFlash_ = std::move(hook); }

  void startOrStop();
  void FlashBootloaderIsp(const QString& path);
  // The program closes: avrdude is ended, the port left as it is.
  void shutdown();

  fk::IspFlashJob& job() { return job_; }
  // avrdude has the port from the click until it has ended.
  bool holdsPort() const { return job_.running(); }

 signals:
  // The buttons that would open the port are off while avrdude runs.
  void runningChanged(bool running);

 private:
  void showText(const QString& text, bool error);
  void onEnded();
  void reopenPort();

  fk::Services& s_;
  QPushButton& button_;
  QString& bootloaderDir_;
  std::function<bool()> reopenPort_;
  std::function<bool()> beforeFlash_;
  fk::IspFlashJob job_;
  bool stopping_ = false;
  bool shutDown_ = false;
  // The port did not open again after this run (gone with its adapter): said once, not again
  // by the stop and the end of the same run.
  bool reopenFailed_ = false;
};

}  // namespace fk
