#pragma once
// The board's four-line text display as the tool mirrors it, and the four keys that are
// reported back to the board.
#include <QString>
#include <array>
#include <cstdint>

#include "link/FrameCodec.h"

namespace fk {

class RemoteDisplay {
 public:
  static constexpr int kLines = 4;
  static constexpr int kColumns = 20;
  static constexpr int kKeys = 4;

  // The board's display character set differs from the code page in five places.
  static std::uint8_t TranslateCode(std::uint8_t boardCode);

  const QString& line(int n) const { return lines_[static_cast<std::size_t>(n)]; }
  // Returns false when the text did not change.
  bool setLine(int n, const QString& text);

  // "--= Flugkreisel  =--", "", status, "".
  void showStatus(const QString& thirdLine);

  // n outside 0..3 is ignored. Returns true when the line's text changed.
  bool HandleDisplayLine(int n, const RxPayload& payload);

  // A press stays pending until a display request consumes it; letting the key go does
  // not withdraw it. So a click shorter than a tick still reaches the board, and the board
  // sees one unbroken run of the bit, never a second press.
  void pressKey(int key);
  void clearKeys() { keys_.fill(false); }
  bool keyPressed(int key) const { return keys_[static_cast<std::size_t>(key)]; }
  // Bit n for each key n pressed and not yet consumed.
  std::uint8_t keyBits() const;

  // "h" payload: 0, display mode, key bits. Consumes the pending key presses.
  std::array<std::uint8_t, 3> takeDisplayRequest(bool settingsVisible);

 private:
  std::array<QString, kLines> lines_;
  std::array<bool, kKeys> keys_{};
};

}  // namespace fk
