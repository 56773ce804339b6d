#pragma once
// Sits before libvterm on the way from the board: drops the repeat sequence CSI Pn b. A
// VT100 has no such sequence, and libvterm 0.1.4 loops forever on it when no character
// precedes it (its repeat width is then 0). Also drops a sequence of more than 16
// arguments: libvterm 0.1.4 writes past its argument array then. Sequences may be split
// across batches.
//
// libvterm stays in its escape state over intermediate bytes, NUL, DEL, bytes above 0x7F
// and C0 controls (which act there), and a '[' after any of them still opens a sequence:
// "ESC ( [ 3 b" is a repeat as much as "ESC [ 3 b". The filter follows the same rules.
#include <QByteArray>
#include <cstddef>

namespace fk {

class VtInputFilter {
 public:
  // Appends to out the bytes of data that may go on.
  void feed(const char* data, std::size_t count, QByteArray& out);

  // A sequence longer than this is garbage, not a command: it is swallowed up to its end
  // rather than held without limit.
  static constexpr qsizetype kMaxHeld = 4096;

 private:
  enum class State { Text, Escape, Csi, Discard };
  // Lets the held bytes go on and takes c as if no sequence had begun.
  void flushThenText(char c, QByteArray& out);
  void hold(char c, QByteArray& out);
  void emitHeld(QByteArray& out);
  void drop(QByteArray& out);

  // libvterm's CSI_ARGS_MAX.
  static constexpr int kMaxArguments = 16;

  State state_ = State::Text;
  int separators_ = 0;       // ';' and ':' in the sequence so far
  QByteArray held_;          // the sequence so far, until its final byte decides
  bool openBefore_ = false;  // a sequence before the held one went on unfinished
};

}  // namespace fk
