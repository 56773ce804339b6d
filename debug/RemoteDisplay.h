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

  // Per key: is it held, and was it pressed since the last display request. Debug
  // requests report a held key until a display request consumed its press; a display
  // request reports every press since the last one, so a click shorter than a tick still
  // reaches the board. A press a debug request already showed ends with its release: the
  // board never sees one click as two presses.
  void pressKey(int key);
  void releaseKey(int key);
  void clearKeys() { keys_.fill({}); }
  bool keyPressed(int key) const {
    const Key& k = keys_[static_cast<std::size_t>(key)];
    return k.held || k.pending;
  }
  // Key bits of a debug request.
  std::uint8_t takeDebugKeyBits();

  // "h" payload: 0, display mode, key bits. Consumes the presses.
  std::array<std::uint8_t, 3> takeDisplayRequest(bool settingsVisible);

 private:
  std::array<QString, kLines> lines_;
  struct Key {
    bool held = false;
    bool pending = false;  // pressed since the last display request
    bool shown = false;    // a debug request carried this press
  };
  std::array<Key, kKeys> keys_{};
};

}  // namespace fk
