#pragma once
// The pieces every bootloader test stands on: the simulated board as the port "SIM" on a
// virtual clock, behind a port that can tamper with what the board answers, and recorders
// for the terminal, the dialogs and the window's buttons and progress bar.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "HexText.h"
#include "Recorders.h"
#include "bootloader/BootloaderHost.h"
#include "bootloader/BootloaderLink.h"
#include "core/VirtualClock.h"
#include "link/BoardConnection.h"
#include "sim/SimPortBackend.h"

namespace fk::test {

// Sits between the board port and the simulated board: records every write with its time,
// and lets a test change or hold back the board's answers.
class InterceptPort : public PortBackend {
  Q_OBJECT
 public:
  InterceptPort(PortBackend& inner, Clock& clock) : inner_(inner), clock_(clock) {
    connect(&inner_, &PortBackend::readyRead, this, &InterceptPort::pull);
    connect(&inner_, &PortBackend::inputNearlyFull, this, &PortBackend::inputNearlyFull);
    connect(&inner_, &PortBackend::closedByError, this, &PortBackend::closedByError);
  }
  bool open(const QString& name, QString* error) override { return inner_.open(name, error); }
  void close() override { inner_.close(); }
  bool isOpen() const override { return inner_.isOpen(); }
  bool write(const char* data, qint64 count) override {
    writes.push_back({clock_.nowUs(), QByteArray(data, count)});
    if (onWrite) onWrite(writes.back().bytes);
    return inner_.write(data, count);
  }
  qint64 bytesAvailable() const override { return queue_.size(); }
  qint64 read(char* data, qint64 maxCount) override {
    const qint64 n = std::min<qint64>(maxCount, queue_.size());
    std::copy_n(queue_.constData(), n, data);
    queue_.remove(0, n);
    return n;
  }
  void purge(bool input, bool output) override {
    if (input) queue_.clear();
    inner_.purge(input, output);
  }
  QStringList portNames() const override { return inner_.portNames(); }
  PortAdapter adapter() const override { return inner_.adapter(); }

  // Bytes the board sent reach the tool ms later.
  void deliverLater(int ms, const QByteArray& bytes) {
    clock_.callAfterMs(ms, [this, bytes] { arrive(bytes); });
  }
  // The last byte the tool wrote (0 when none).
  char lastCommand() const {
    return writes.empty() || writes.back().bytes.isEmpty() ? 0 : writes.back().bytes.front();
  }

  struct Write {
    std::int64_t atUs;
    QByteArray bytes;
  };
  std::vector<Write> writes;
  // Each batch from the board passes through here; what it returns reaches the tool now.
  std::function<QByteArray(const QByteArray&)> filter;
  // Called with every write before it goes on to the board.
  std::function<void(const QByteArray&)> onWrite;

 private:
  void pull() {
    QByteArray batch(int(inner_.bytesAvailable()), Qt::Uninitialized);
    batch.resize(int(inner_.read(batch.data(), batch.size())));
    arrive(filter ? filter(batch) : batch);
  }
  void arrive(const QByteArray& bytes) {
    if (bytes.isEmpty() || !inner_.isOpen()) return;
    queue_.append(bytes);
    emit readyRead();
  }

  PortBackend& inner_;
  Clock& clock_;
  QByteArray queue_;
};

class RecordingHost : public BootloaderHost {
 public:
  void setOperationButtonsEnabled(bool enabled) override { buttons.push_back(enabled); }
  void progress(BootPhase phase, std::uint32_t done, std::uint32_t total) override {
    steps.push_back({phase, done, total});
  }
  struct Step {
    BootPhase phase;
    std::uint32_t done, total;
  };
  std::vector<bool> buttons;  // every change, in order
  std::vector<Step> steps;
};

// A board on the line "SIM", with everything the dialogue needs around it.
struct SimRig {
  explicit SimRig(sim::SimOptions options = {}) : sim(clock, options), line(sim, clock) {
    port.setPortName(QStringLiteral("SIM"));
  }
  sim::SimBoard& board() { return sim.board(); }
  std::string toBoard() const { return sim.board().inputLog(); }
  double seconds() const { return double(clock.nowUs()) / 1e6; }

  VirtualClock clock;
  sim::SimPortBackend sim;
  InterceptPort line;
  ScriptedDialogs dialogs;
  RecordingTerminal terminal;
  BoardConnection connection{line, clock, dialogs, terminal};
  BoardPort& port = connection.port();
  Services& services = connection.services();
  RecordingHost host;
};

// Number of '.' that directly follow marker in text (0 when marker is missing).
inline int DotsAfter(const QString& text, const QString& marker) {
  const qsizetype at = text.indexOf(marker);
  if (at < 0) return 0;
  int n = 0;
  for (qsizetype i = at + marker.size(); i < text.size() && text[i] == QLatin1Char('.'); ++i) ++n;
  return n;
}

// bytes of n pseudo-random values (never all alike).
QByteArray Firmware(int n, unsigned seed = 7);
// Writes text to a file under a fresh temporary folder and returns its path.
QString WriteTempFile(const QString& name, const QByteArray& text);

}  // namespace fk::test
