#pragma once
// "FLASH Bootloader (ISP)...": flashes a HEX file through avrdude with the serial port
// closed, shows avrdude's error output in the terminal as it comes and turns the button
// into "! STOP !" meanwhile.
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <functional>

#include "firmware/IspFlashJob.h"
#include "link/Services.h"

class QPushButton;

class BootloaderIsp : public QObject {
  Q_OBJECT
 public:
  // bootloaderDir is OpenDialog1's starting folder; reopenPort opens the port through the
  // terminal again afterwards, reports when it does not open and says whether it did.
  BootloaderIsp(fk::Services& services, QPushButton& button, QString& bootloaderDir,
                std::function<bool()> reopenPort, QObject* parent = nullptr);

  // Runs before avrdude while the port is still open (the parameter backup); false: no run.
  void setBeforeFlash(std::function<bool()> hook) { beforeFlash_ = std::move(hook); }

  static const QString& Caption();
  static const QString& StopCaption();
  static const QString& DialogFilter();

  void Button1Click();
  void FlashBootloaderIsp(const QString& path);
  // The program closes: avrdude is ended, the port left as it is.
  void shutdown();

  fk::IspFlashJob& job() { return job_; }

 private:
  void showPiece(const QByteArray& piece);
  void onEnded();
  void reopenPort();

  fk::Services& s_;
  QPushButton& button_;
  QString& bootloaderDir_;
  std::function<bool()> reopenPort_;
  std::function<bool()> beforeFlash_;
  fk::IspFlashJob job_;
  QStringDecoder decoder_{QStringDecoder::System};
  bool stopping_ = false;
  bool shutDown_ = false;
  // The port did not open again after this run (gone with its adapter): said once, not again
  // by the stop and the end of the same run.
  bool reopenFailed_ = false;
};
