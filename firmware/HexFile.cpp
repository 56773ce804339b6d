/*
 * Turns Intel HEX text, plain or deciphered from .hcx, into bytes of a FirmwareImage and reports
 * progress and errors on the terminal. ReadHexFile loads the file, decodes it when the path asks
 * for it and hands the text to ReadLines; ReadHexText enters at that last step. ReadLines cuts the
 * text and feeds one HexReader, which keeps the base address from line to line, so lines must
 * arrive in file order. The first line refused ends the reading, and what earlier lines stored
 * stays in the image.
 */
#include "firmware/HexFile.h"

#include <QCoreApplication>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/TerminalSink.h"
#include "firmware/HcxCodec.h"

namespace fk {

namespace {

constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

bool LooksLikeHex(const QByteArray& head) {
  const QByteArray t = head.trimmed();
  return userfile::IsText(head) && (t.isEmpty() || t.startsWith(':'));
}

bool LooksLikeHcx(const QByteArray& head) {
  // True for an empty head as well, since all_of finds no character to object to. Line breaks and
  // blanks count as part of the Base64 text.
  return std::all_of(head.begin(), head.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
  });
}

void Say(TerminalSink& terminal, const QString& text) {
  WriteColored(terminal, TermColor::Green, text);
}

// A pair of characters as a byte: '0'..'9' are worth 0..9, every other character c - 55, so
// 'A'..'F' give 10..15 and anything else a wrong value that the checksum catches.
std::uint8_t HexPair(const char* p) {
  auto digit = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= '0' && c <= '9' ? c - 48u : c - 55u;
  };
  // The cast keeps the low 8 bits. "1F" gives 1 * 16 + 15 = 31.
  return static_cast<std::uint8_t>(digit(p[0]) * 16u + digit(p[1]));
}

QString Shown(std::uint8_t byte) {
  if (cp1252::IsPrintable(byte)) return QString(cp1252::CharOf(byte, cp1252::Unassigned::Missing));
  return QStringLiteral("0x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

class HexReader {
 public:
  HexReader(FirmwareImage& image, TerminalSink& terminal) : image_(image), terminal_(terminal) {}

  // One line without its line break; false stops the reading.
  bool readLine(const char* line, std::size_t length, int number) {
    // An empty line has no first character and is reported as byte 0; it stops the reading like
    // any other line without ':'.
    if (length == 0 || line[0] != ':') {
      const auto found = static_cast<std::uint8_t>(length ? line[0] : 0);
      Say(terminal_,
          QCoreApplication::translate("HexFile",
                                      "\r\nUnerwartetes Zeichen (%1) in Zeile %2 - ABBRUCH"
                                      "\r\nUnexpected character (%1) in line %2 - Abort!\r\n")
              .arg(Shown(found))
              .arg(number));
      return false;
    }
    // Nine characters hold ':', count, address and type; checking here makes the reads up to
    // line[8] valid before the type is known.
    if (length < 9) return tooShort(number);
    const std::uint8_t count = HexPair(line + 1);
    const std::uint32_t address = HexPair(line + 3) * 256u + HexPair(line + 5);
    const std::uint8_t type = HexPair(line + 7);
    // The sum of all bytes of a record, checksum included, must be a multiple of 256.
    // ":00000001FF" gives 1 + 255 = 256.
    unsigned sum = count + HexPair(line + 3) + HexPair(line + 5) + type;

    switch (type) {
      case 0x00: {
        // Two digits a byte after the 9 leading characters: 16 data bytes put the checksum at 41,
        // so the line needs at least 43 characters.
        const std::size_t checksumAt = 9 + 2 * std::size_t{count};
        if (length < checksumAt + 2) return tooShort(number);
        // In 64 bits: a type-04 base near 4 GiB plus the address must not wrap into the image.
        const std::uint64_t start = std::uint64_t{base_} + address;
        const std::uint64_t end = start + count;
        // end is one past the last byte, so equality is allowed: 16 bytes at 81904 end at 81920
        // and fit.
        if (end > kFlashImageSize) {
          Say(terminal_,
              QCoreApplication::translate("HexFile",
                                          "\r\n Address out of range in line %1 - FEHLER!")
                  .arg(number));
          return false;
        }
        // Stored before the checksum is tested: a bad record still leaves its bytes.
        for (std::uint32_t k = 0; k < count; ++k) {
          const std::uint8_t byte = HexPair(line + 9 + 2 * k);
          image_.flash[start + k] = byte;
          sum += byte;
        }
        sum += HexPair(line + checksumAt);
        // Only ever raised, because records may come in any order of address.
        if (end > image_.ProgramSize) image_.ProgramSize = static_cast<std::uint32_t>(end);
        break;
      }
      case 0x01:
        if (length < 11) return tooShort(number);
        sum += HexPair(line + 9);
        // Reading goes on after this record; the flag merely notes that it was met.
        image_.EndRecordSeen = true;
        break;
      case 0x02:
      case 0x04: {
        if (length < 15) return tooShort(number);
        // High byte first. Type 02 counts in steps of 16: 10 00 gives 4096 * 16 = 65536. The new
        // base replaces the old one and holds until the next such record.
        const std::uint8_t high = HexPair(line + 9);
        const std::uint8_t low = HexPair(line + 11);
        // Type 04 gives the upper 16 bits of the address; data behind a value above 0 lies
        // beyond the image and is refused like any other record out of range.
        base_ = type == 0x02 ? (high * 256u + low) * 16u : (high * 256u + low) << 16;
        sum += high + low + HexPair(line + 13);
        break;
      }
      default: {
        // Ignored, but only when whole: a cut-off or garbled line must not pass as one.
        const std::size_t checksumAt = 9 + 2 * std::size_t{count};
        if (length < checksumAt + 2) return tooShort(number);
        // k runs to count inclusive, so the checksum byte after the data is added too.
        for (std::uint32_t k = 0; k <= count; ++k) sum += HexPair(line + 9 + 2 * k);
        if (sum % 256 != 0) return checksumError(number);
        Say(terminal_,
            QCoreApplication::translate("HexFile",
                                        "\n\rUnknown record type %1 in line %2 ignored.\n\r")
                .arg(type)
                .arg(number));
        return true;
      }
    }
    if (sum % 256 != 0) return checksumError(number);
    return true;
  }

 private:
  bool checksumError(int number) {
    Say(terminal_, QCoreApplication::translate("HexFile", "\r\n Checksum error in line %1 - FEHLER!")
                       .arg(number));
    return false;
  }

  bool tooShort(int number) {
    Say(terminal_,
        QCoreApplication::translate("HexFile", "\r\n Line %1 too short - FEHLER!").arg(number));
    return false;
  }

  FirmwareImage& image_;
  TerminalSink& terminal_;
  // Added to the 16-bit address of each data record; 0 until a type 02 or 04 record sets it.
  std::uint32_t base_ = 0;
};

// Lines end at CR LF, LF or CR; a final line break makes no empty last line.
bool ReadLines(const QByteArray& text, FirmwareImage& image, TerminalSink& terminal) {
  HexReader reader(image, terminal);
  const char* p = text.constData();
  const char* const end = p + text.size();
  int number = 0;
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
    if (!reader.readLine(p, static_cast<std::size_t>(eol - p), ++number)) return false;
    // Steps onto the LF of a CR LF pair; without it the LF would end an extra empty line, which
    // readLine refuses.
    if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n') ++eol;
    p = eol + 1;
  }
  return true;
}

std::optional<QByteArray> LoadFile(const QString& path, TerminalSink& terminal) {
  QString why;
  std::optional<QByteArray> text = ReadFirmwareFile(path, &why);
  if (!text) Say(terminal, QStringLiteral("\r\n") + why + QStringLiteral(" - Abort!\r\n"));
  return text;
}

}  // namespace

bool IsHcxPath(const QString& path) {
  // Two spellings only: ".Hcx" does not match, while a folder named "x.hcx" does.
  return path.contains(QLatin1String(".hcx")) || path.contains(QLatin1String(".HCX"));
}

// Made at each use: the text is in the language installed by then.
UserFileKind HexFileKind() {
  return {QCoreApplication::translate("HexFile", "ist keine HEX-Datei / is not a HEX file"),
          kMaxFileSize, &LooksLikeHex};
}

UserFileKind HcxFileKind() {
  return {QCoreApplication::translate("HexFile", "ist keine .hcx-Datei / is not a .hcx file"),
          kMaxFileSize, &LooksLikeHcx};
}

std::optional<QByteArray> ReadFirmwareFile(const QString& path, QString* why) {
  FileError error;
  std::optional<QByteArray> text = userfile::Read(path, HexFileKind(), &error);
  if (!text && why) *why = error.text;
  return text;
}

bool ReadHexText(const QByteArray& text, FirmwareImage& image, TerminalSink& terminal) {
  // The flash bytes are left as they are; only the figures about the last file start anew.
  image.ProgramSize = 0;
  image.EndRecordSeen = false;
  return ReadLines(text, image, terminal);
}

bool ReadHexFile(const QString& path, FirmwareImage& image, TerminalSink& terminal, bool portOpen,
                 const HcxKeys& keys) {
  Say(terminal, QCoreApplication::translate("HexFile", "\n\rLese Datei..."));
  // Reset before the file is opened, so a failed load leaves size 0 instead of the previous
  // file's.
  image.ProgramSize = 0;
  image.EndRecordSeen = false;

  std::optional<QByteArray> text = LoadFile(path, terminal);
  if (!text) return false;
  if (IsHcxPath(path)) {
    text = DecodeHcxText(*text, keys);
    if (!text) {
      Say(terminal, QCoreApplication::translate("HexFile", "Fehler bei Dekodierung!"));
      return false;
    }
  }
  if (!ReadLines(*text, image, terminal)) return false;
  if (portOpen) WriteColored(terminal, TermColor::Yellow, QStringLiteral("OK"));
  return true;
}

}  // namespace fk
