#pragma once
// The one serial line to the board, with its routing of received bytes and the single
// rule that every write of the program follows.
//
// Linked mode (terminal and/or frame receiver attached): each received batch goes to every
// attached link. Raw mode (neither attached): bytes are appended to RxBuffer for the
// bootloader dialogue.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "FrameCodec.h"
#include "FrameReceiver.h"
#include "PortAdapter.h"
#include "PortEntry.h"

namespace fk {

class Clock;
class Dialogs;
class PortBackend;
class TerminalSink;

inline constexpr std::uint32_t kRxBufferData = 1000;

// How a port that closed itself is named to the user: "Schnittstelle verloren / port lost: "
// and the system's reason.
QString PortLostText(const QString& reason);

class BoardPort : public QObject {
  Q_OBJECT
 public:
  BoardPort(PortBackend& backend, Clock& clock, Dialogs& dialogs, QObject* parent = nullptr);

  void setTerminal(TerminalSink* terminal) { terminal_ = terminal; }
  void setPacketHandler(FrameReceiver::PacketHandler handler) {
    receiver_.setHandler(std::move(handler));
  }

  // Port state.
  // A new name while open closes the port and opens it under the new name; false (with
  // the reason) when that opening fails, and the port then stays closed.
  bool setPortName(const QString& name, QString* error = nullptr);
  const QString& portName() const { return portName_; }
  bool open(QString* error = nullptr);
  void close();
  bool isOpen() const;
  void purge(bool input, bool output);
  QStringList portNames() const;
  QList<PortEntry> portEntries() const;
  QString portListStamp() const;
  // Whether the port of the current name is there to be opened (a cheap look).
  bool portPresent() const;
  // Whether a port of this name lives inside this program, out of other programs' reach.
  bool portInProcess(const QString& name) const;
  // The adapter behind the open port, as found when it opened.
  PortAdapter adapter() const;
  // Why the port closed itself (adapter pulled, line gone), until taken or reopened.
  QString takeLostReason() { return std::exchange(lostReason_, QString()); }
  bool lostPending() const { return !lostReason_.isEmpty(); }

  // Opening and closing "through the terminal pane": does nothing while it is detached.
  bool setTerminalConnected(bool connected, QString* error = nullptr);

  // Links.
  void attachTerminal(bool attached) { terminalAttached_ = attached; }
  void attachReceiver(bool attached);
  bool terminalAttached() const { return terminalAttached_; }
  bool receiverAttached() const { return receiverAttached_; }
  bool linked() const { return terminalAttached_ || receiverAttached_; }

  // Every write to the board: empties RxBuffer, writes only while open, on a failed write
  // closes the port and shows the error box once, then lets pending events run once.
  void WriteToBoard(const std::uint8_t* bytes, std::uint32_t count);
  void SendFrame(std::uint8_t command, std::uint8_t address, const std::uint8_t* payload,
                 std::uint32_t length);
  // Typed characters take their own way: written unchanged, only while open, and without
  // the buffer and the events. A failed write ends as every write does, its box under
  // errorCaption.
  void writeTyped(const QByteArray& bytes, const QString& errorCaption);

  // The driver's input buffer is 80 % full: what it holds is dropped.
  void dropInputNearlyFull();

  // Raw receive buffer: up to 1000 bytes, always followed by a zero byte.
  const std::array<std::uint8_t, kRxBufferData + 1>& RxBuffer() const { return rxBuffer_; }
  std::uint32_t RxCount() const { return rxCount_; }
  void clearRxBuffer() {
    rxBuffer_[0] = 0;
    rxCount_ = 0;
  }
  std::string_view rxText() const {
    return {reinterpret_cast<const char*>(rxBuffer_.data()), rxCount_};
  }

 signals:
  void openChanged(bool open);
  // The port closed itself; reason is the system's.
  void lost(const QString& reason);

 private:
  void onReadyRead();
  void feedBatch();
  // No link attached: the bytes go into RxBuffer for the bootloader dialogue.
  void readRaw(qint64 count);
  void notifyOpen();
  // The write rule: only while open; a failed write closes the port and shows the error box.
  void writeWhileOpen(const char* bytes, qint64 count, const QString& errorCaption);

  PortBackend& backend_;
  Clock& clock_;
  Dialogs& dialogs_;
  TerminalSink* terminal_ = nullptr;
  FrameReceiver receiver_;
  QString portName_;
  QString lostReason_;
  TxBuffer tx_{};
  std::array<std::uint8_t, kRxBufferData + 1> rxBuffer_{};
  std::uint32_t rxCount_ = 0;
  std::array<char, 4096> readChunk_{};
  bool terminalAttached_ = true;
  bool receiverAttached_ = true;
  bool lastOpen_ = false;
  // The linked batch in readChunk_ and how far the frame receiver has been given it.
  std::size_t batchLen_ = 0;
  std::size_t batchPos_ = 0;
};

}  // namespace fk
