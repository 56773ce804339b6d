#pragma once
// The main window's port rules without its widgets: the port opened at the first show, the
// LED's state and click, the port name, typed characters, a port that is lost, and the port
// let go when the window closes. While a bootloader connection has the terminal detached, the port is its
// own: the LED and the keyboard leave it alone.
#include <QByteArray>
#include <QObject>
#include <QString>

#include "link/PortEntry.h"
#include "link/Services.h"

namespace fk {

class MainSession : public QObject {
  Q_OBJECT
 public:
  // exceptionCaption: the caption of the box for errors no handler reports itself.
  MainSession(Services& services, QString exceptionCaption, QObject* parent = nullptr);

  // First show: opens the port unless the user keeps it closed (a failure is written to
  // the terminal in light red), then writes the banner.
  void openAtFirstShow(bool keepClosed, const QString& webAddress);
  // Opens the port through the terminal; false, with the reason in the error box, when that
  // fails.
  bool connectTerminal();
  // The LED's click: an open port is closed, a closed one opened.
  void toggleConnection();
  // Another port name; an open port reopens under it, a failure ends in the error box
  // (false then).
  bool usePort(const QString& name);
  // A name typed and confirmed with Enter: used, and the port opened if it is closed.
  void openTypedPort(const QString& name);
  // A USB adapter plugged in while the port is closed: its name is taken for the next
  // opening, which stays the user's, and the terminal says so.
  void offerAdapter(const PortEntry& adapter);
  // The port and whether it is open, in words ("ttyUSB0 geöffnet").
  QString portStateText() const;
  // Characters typed into the terminal, written as they are.
  void sendTyped(const QByteArray& bytes);
  // The debug window is about to be shown: the port is opened through the terminal (false,
  // with the error box, when that fails and the window is not to be shown). The terminal
  // pane is hidden while it is shown and cleared when it closes, so a lost port and a USB
  // adapter opened meanwhile are told after that.
  bool startDebug();
  // The debug window has closed: the terminal starts afresh and says so.
  void debugEnded();
  // The window closes: both queues emptied, the port closed, and nothing received reaches
  // the windows any more.
  void releasePort();

  // The port that went away is open again.
  void sayReopened(const QString& name);

  bool portOpen() const;
  bool debugShown() const { return debugShown_; }
  QString portName() const;
  // The box for errors no handler reports itself.
  void showException(const QString& text);

 signals:
  // The LED follows the port.
  void portOpenChanged(bool open);
  // The port name changed (shown before any error box about it).
  void portNameChanged(const QString& name);

 private:
  void sayPortLost(const QString& reason);
  // Once per opening of a USB adapter: what it is and how fast it hands on short replies.
  void adapterOpened();
  void sayAdapter(const QString& note);
  bool portOwnedByBootloader() const;
  void reportLostPort();

  Services& s_;
  QString exceptionCaption_;
  bool debugShown_ = false;
  QString lostWhileDebugShown_;
  bool holdAdapterNote_ = false;
  QString adapterNote_;  // told when the terminal is in view again
};

}  // namespace fk
