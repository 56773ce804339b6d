/*
 * Mirrors the board's text lines and latches key presses until they can be reported. Incoming rows
 * are translated to the code page and compared in place, so callers learn whether a redraw is
 * needed. Key state is shared by two kinds of request: the debug one marks a press as shown, the
 * display one consumes it.
 */
#include "RemoteDisplay.h"

#include "core/Cp1252.h"

namespace fk {

std::uint8_t RemoteDisplay::TranslateCode(std::uint8_t boardCode) {
  switch (boardCode) {
    case 0xDF: return 0xB0;  // degree sign
    case 0xE1: return 0xE4;  // a umlaut
    case 0xE2: return 0xDF;  // sharp s
    case 0xEF: return 0xF6;  // o umlaut
    case 0xF5: return 0xFC;  // u umlaut
    default: return boardCode;
  }
}

bool RemoteDisplay::setLine(int n, const QString& text) {
  if (n < 0 || n >= kLines) return false;
  QString& line = lines_[static_cast<std::size_t>(n)];
  if (line == text) return false;
  line = text;
  return true;
}

void RemoteDisplay::showStatus(const QString& thirdLine) {
  setLine(0, QStringLiteral("--= Flugkreisel  =--"));
  setLine(1, QString());
  setLine(2, thirdLine);
  setLine(3, QString());
}

bool RemoteDisplay::HandleDisplayLine(int n, const RxPayload& payload) {
  if (n < 0 || n >= kLines) return false;
  QString& line = lines_[static_cast<std::size_t>(n)];
  // A line of another length, such as the empty ones showStatus sets, counts as changed whatever
  // the payload holds.
  bool same = line.size() == kColumns;
  if (!same) line.resize(kColumns);
  for (int i = 0; i < kColumns; ++i) {
    const QChar ch = FromCp1252(TranslateCode(payload[static_cast<std::size_t>(i)]));
    if (line[i] != ch) {
      line[i] = ch;
      same = false;
    }
  }
  return !same;
}

void RemoteDisplay::pressKey(int key) {
  if (key >= 0 && key < kKeys) keys_[static_cast<std::size_t>(key)] = {true, true, false};
}

void RemoteDisplay::releaseKey(int key) {
  if (key < 0 || key >= kKeys) return;
  Key& k = keys_[static_cast<std::size_t>(key)];
  k.held = false;
  // A press that no debug request has carried stays pending, so the next display request still
  // delivers it.
  if (k.shown) k.pending = false;
}

std::uint8_t RemoteDisplay::takeDebugKeyBits() {
  std::uint8_t bits = 0;
  for (int n = 0; n < kKeys; ++n) {
    Key& k = keys_[static_cast<std::size_t>(n)];
    // pending is left set: a held key repeats in debug requests until a display request clears it.
    if (!k.held || !k.pending) continue;
    k.shown = true;
    bits |= static_cast<std::uint8_t>(1u << n);
  }
  return bits;
}

std::array<std::uint8_t, 3> RemoteDisplay::takeDisplayRequest(bool settingsVisible) {
  std::uint8_t bits = 0;
  for (int n = 0; n < kKeys; ++n) {
    Key& k = keys_[static_cast<std::size_t>(n)];
    if (k.pending) bits |= static_cast<std::uint8_t>(1u << n);
    k.pending = false;
  }
  return {0, static_cast<std::uint8_t>(settingsVisible ? 255 : 5), bits};
}

}  // namespace fk
