#pragma once
// The terminal pane as the rest of the program sees it: received bytes are shown as a
// VT100 stream; the program's own texts are written in a colour.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace fk {

enum class TermColor : std::uint32_t {
  White = 0xFFFFFF,
  Green = 0x00FF00,
  Yellow = 0xFFFF00,
  LightRed = 0xFF5050,
};

class TerminalSink {
 public:
  virtual ~TerminalSink() = default;
  // Bytes from the board, with their escape sequences.
  virtual void feedReceived(const char* data, std::size_t count) = 0;
  // Text of the program, in the current colour.
  virtual void writeText(const QString& text) = 0;
  virtual void setColor(TermColor color) = 0;
  virtual void clear() = 0;
};

// A coloured text is always followed by a return to white.
inline void WriteColored(TerminalSink& sink, TermColor color, const QString& text) {
  sink.setColor(color);
  sink.writeText(text);
  sink.setColor(TermColor::White);
}

}  // namespace fk
