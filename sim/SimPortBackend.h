#pragma once
// The simulated board as the serial port "SIM". The board's bytes are collected like a
// driver's receive queue and announced with readyRead as they arrive on the Clock.
#include <QByteArray>

#include "link/PortBackend.h"
#include "sim/SimBoard.h"

namespace fk {
class BoardConnection;
}

namespace fk::sim {

class SimPortBackend : public fk::PortBackend {
  Q_OBJECT
 public:
  static constexpr const char* kPortName = "SIM";
  static constexpr qint64 kReceiveQueueSize = 64536;

  explicit SimPortBackend(fk::Clock& clock, SimOptions options = {}, QObject* parent = nullptr);
  ~SimPortBackend() override;

  bool open(const QString& name, QString* error) override;
  void close() override;
  bool isOpen() const override { return open_; }
  bool write(const char* data, qint64 count) override;
  qint64 bytesAvailable() const override { return queue_.size(); }
  qint64 read(char* data, qint64 maxCount) override;
  void purge(bool input, bool output) override;
  QStringList portNames() const override { return {QString::fromLatin1(kPortName)}; }
  // A pulled adapter (the lose-after knob has struck) is away until the knob is turned off.
  bool present(const QString& name) const override;
  // With a USB latency: an FTDI adapter whose timer the system cannot lower.
  fk::PortAdapter adapter() const override;

  SimBoard& board() { return board_; }
  const SimBoard& board() const { return board_; }
  // Bytes written since the backend was made (the "fails after N bytes" knob counts these).
  qint64 bytesWritten() const { return written_; }
  // Received bytes the tool threw away unread with an input purge.
  qint64 bytesPurged() const { return purged_; }

 private:
  void onBoardBytes(const std::uint8_t* data, std::size_t count);
  bool pulled() const;

  SimBoard board_;
  QByteArray queue_;
  qint64 written_ = 0;
  qint64 purged_ = 0;
  bool open_ = false;
  bool nearlyFullSignalled_ = false;
};

// Offers the simulated board as the connection's port "SIM"; it is made when first opened.
void OfferSimulatedBoard(BoardConnection& connection, Clock& clock, SimOptions options = {});

}  // namespace fk::sim
