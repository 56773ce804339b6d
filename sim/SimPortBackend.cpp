/*
 * Joins the simulated board to the port interface: write() passes bytes to the board, and the
 * board's sink fills a bounded queue that read() empties. The byte count in written_ runs on
 * across close and open, and the fail and lose knobs are measured against it. Knobs are read from
 * the board's options at each use, so changes take effect while the port is open.
 */
#include "SimPortBackend.h"

#include <algorithm>

#include "link/BoardConnection.h"

namespace fk::sim {

SimPortBackend::SimPortBackend(fk::Clock& clock, SimOptions options, QObject* parent)
    : PortBackend(parent), board_(clock, options) {
  board_.setSink([this](const std::uint8_t* data, std::size_t count) { onBoardBytes(data, count); });
}

// board_ is declared first and so destroyed last, after queue_. Emptying the sink keeps bytes from
// reaching members that are already gone.
SimPortBackend::~SimPortBackend() { board_.setSink({}); }

bool SimPortBackend::open(const QString& name, QString* error) {
  if (name != QLatin1String(kPortName)) {
    if (error)
      *error = QStringLiteral("%1 nicht gefunden / no such port: the simulated board is \"%2\".")
                   .arg(name, QLatin1String(kPortName));
    return false;
  }
  if (pulled()) {
    if (error)
      *error = QStringLiteral("%1 nicht gefunden / no such port: the adapter is pulled.").arg(name);
    return false;
  }
  queue_.clear();
  nearlyFullSignalled_ = false;
  open_ = true;
  return true;
}

// A negative knob means off; 0 means the adapter is away from the start.
bool SimPortBackend::pulled() const {
  const qint64 lose = board_.options().loseAfterBytes;
  return lose >= 0 && written_ >= lose;
}

bool SimPortBackend::present(const QString& name) const {
  return name == QLatin1String(kPortName) && !pulled();
}

fk::PortAdapter SimPortBackend::adapter() const {
  fk::PortAdapter a;
  const int ms = board_.options().usbLatencyMs;
  if (!open_ || ms <= 0) return a;
  a.portName = QString::fromLatin1(kPortName);
  a.description = QStringLiteral("simulated USB adapter");
  a.vendorId = fk::kFtdiVendorId;
  a.latency = fk::LowLatency::State::Unknown;
  a.timerMs = ms;
  return a;
}

void SimPortBackend::close() {
  open_ = false;
  queue_.clear();
}

bool SimPortBackend::write(const char* data, qint64 count) {
  if (!open_ || count < 0) return false;
  const qint64 limit = board_.options().failAfterBytes;
  // With a limit of 100 and 90 bytes written, a write of 20 passes 10 to the board and returns
  // false. The lower bound of 0 covers a limit set below what was already written.
  qint64 take = count;
  if (limit >= 0) take = std::clamp<qint64>(limit - written_, 0, count);
  if (take > 0) board_.receive(reinterpret_cast<const std::uint8_t*>(data), std::size_t(take));
  written_ += take;
  const qint64 lose = board_.options().loseAfterBytes;
  if (lose >= 0 && written_ >= lose) {
    // Like a pulled USB adapter: the write went out, then the driver reports the device gone.
    board_.clock().callAt(board_.clock().nowUs(), [this] {
      // Several writes may each have scheduled this; the first one closes the port and the others
      // then do nothing.
      if (!open_) return;
      close();
      emit closedByError(QStringLiteral("Das Gerät wurde entfernt / the device was removed"));
    });
  }
  return take == count;
}

qint64 SimPortBackend::read(char* data, qint64 maxCount) {
  const qint64 n = std::min<qint64>(maxCount, queue_.size());
  if (n <= 0) return 0;
  std::copy_n(queue_.constData(), n, data);
  queue_.remove(0, n);
  // Falling below 80 percent (51628 bytes) lets the warning be given again at the next rise.
  if (queue_.size() < kReceiveQueueSize * 8 / 10) nearlyFullSignalled_ = false;
  return n;
}

void SimPortBackend::purge(bool input, bool output) {
  if (input) {
    purged_ += queue_.size();
    queue_.clear();
    nearlyFullSignalled_ = false;
  }
  // The port's output is the board's input. written_ keeps counting the dropped bytes.
  if (output) board_.dropPendingInput();
}

// Bytes that do not fit are dropped and the older ones kept: with 64530 queued, only 6 of 10 new
// bytes go in.
void SimPortBackend::onBoardBytes(const std::uint8_t* data, std::size_t count) {
  if (!open_) return;  // nobody listens: the bytes are lost on the line
  const qint64 room = kReceiveQueueSize - queue_.size();
  const qint64 take = std::min<qint64>(room, qint64(count));
  if (take > 0) queue_.append(reinterpret_cast<const char*>(data), take);
  if (!nearlyFullSignalled_ && queue_.size() >= kReceiveQueueSize * 8 / 10) {
    // Set before the signal, so a slot that causes more bytes to arrive does not get the warning
    // twice.
    nearlyFullSignalled_ = true;
    emit inputNearlyFull();
  }
  // Checked after the warning, whose slots may have read or purged the queue.
  if (!queue_.isEmpty()) emit readyRead();
}

// The clock is held by reference and must outlive the connection's use of this line; the options
// are copied, so each backend made here starts with the same knobs.
void OfferSimulatedBoard(BoardConnection& connection, Clock& clock, SimOptions options) {
  connection.addLine(QString::fromLatin1(SimPortBackend::kPortName), [&clock, options] {
    return std::make_unique<SimPortBackend>(clock, options);
  });
}

}  // namespace fk::sim
