/*
 * Decides whether a block transfer was slowed by the adapter's latency timer, and words the
 * advice. WritePhase and VerifyPhase split the expected time into line and board; RepliesHeldBack
 * spreads what remains over the replies, and LatencyHintDue adds the conditions on the adapter.
 */
#include "LatencyHint.h"

#include <QCoreApplication>

#include "link/SystemSerialDriverFlags.h"

namespace fk {

BlockTiming WritePhase(std::uint32_t blocks, std::uint32_t blockSize, std::int64_t elapsedUs) {
  BlockTiming t;
  t.replies = blocks + 1;
  t.elapsedUs = elapsedUs;
  // 3 + 1 bytes for the address command and its reply, then header, data and one acknowledgement a
  // block. Ten blocks of 128 bytes make 4 + 10 * 133 = 1334 bytes, 231597 us.
  t.lineUs = LineUs(3 + 1 + std::int64_t(blocks) * (4 + blockSize + 1));
  t.boardUs = std::int64_t(blocks) * kPageWriteUs;
  return t;
}

BlockTiming VerifyPhase(std::uint32_t blocks, std::uint32_t blockSize, std::int64_t elapsedUs) {
  BlockTiming t;
  t.replies = blocks + 1;
  t.elapsedUs = elapsedUs;
  t.lineUs = LineUs(3 + 1 + std::int64_t(blocks) * (4 + blockSize));
  return t;
}

bool RepliesHeldBack(const BlockTiming& t) {
  // Without this, 0 >= 0 would call an empty transfer held back.
  if (t.replies == 0) return false;
  const std::int64_t beyond = t.elapsedUs - t.lineUs - t.boardUs;
  // Eleven replies need 44000 us of unexplained time. Less time than expected gives a negative
  // value and false.
  return beyond >= kHeldBackUsPerReply * std::int64_t(t.replies);
}

bool LatencyHintDue(const PortAdapter& adapter, const BlockTiming& timing) {
  return adapter.ftdi() && !adapter.lowLatency() && RepliesHeldBack(timing);
}

// One text for each system: a translation words the whole hint in its own order.
QString LatencyHintText(const PortAdapter& adapter, bool windows) {
  // Empty for a timer of 1 ms or less, so the text names no figure.
  const QString now =
      adapter.timerMs > 1 ? QStringLiteral(" (%1 ms)").arg(adapter.timerMs) : QString();
  if (windows) {
    return QCoreApplication::translate(
               "LatencyHint",
               "\n\rHinweis: Der Latenz-Timer des USB-Adapters%2 hielt die Antworten des Boards "
               "zurück. Schneller mit 1 ms:"
               "\n\rGeräte-Manager > Anschlüsse (COM & LPT) > %1 > Eigenschaften > Port Settings > "
               "Advanced > Latency Timer (msec): 1"
               "\n\rNote: the USB adapter's latency timer%2 held the board's replies back; set it "
               "to 1 ms:"
               "\n\rDevice Manager > Ports (COM & LPT) > %1 > Properties > Port Settings > "
               "Advanced > Latency Timer (msec): 1")
        .arg(adapter.portName, now);
  }
  return QCoreApplication::translate(
             "LatencyHint",
             "\n\rHinweis: Der Latenz-Timer des USB-Adapters%2 hielt die Antworten des Boards "
             "zurück. Schneller mit 1 ms:"
             "\n\recho 1 | sudo tee %1"
             "\n\rNote: the USB adapter's latency timer%2 held the board's replies back; the "
             "command above sets it to 1 ms.")
      .arg(SystemSerialDriverFlags::LatencyTimerPath(adapter.portName), now);
}

}  // namespace fk
