// Intel HEX text into the flash image, held against a small image model of its own: the
// result, the program size, the end record and every byte of the image must be what the
// model makes of the same text. The text read as a .hex file and, enciphered, as a .hcx file
// must give the same image, size, result and texts.
//
// The model is the reader's contract, written out record by record: lines end at CR LF, LF
// or CR (a final break makes no empty line); a pair of characters is worth
// (d1 * 16 + d2) mod 256 with d = c - '0' for digits and c - 'A' + 10 otherwise (so lower
// case is no digit); types 00, 01, 02 and 04 are honoured, their byte sum checked after their
// data is stored; any other type is skipped once its whole record is there with a good sum;
// a data record that ends beyond the image stops the reading before it stores anything.
#include <QCoreApplication>
#include <QFile>
#include <array>
#include <cstdint>
#include <memory>

#include "FuzzCheck.h"
#include "Recorders.h"
#include "firmware/HcxCodec.h"
#include "firmware/HexFile.h"

namespace {

QString g_dir;
const fk::HcxKeys g_keys = fk::HcxKeys::BuildDefaults();
constexpr std::uint8_t kUntouched = 0xA5;
constexpr std::uint64_t kImageSize = 81920;

struct Read {
  bool ok;
  std::unique_ptr<fk::FirmwareImage> image;
  QString text;
};

Read ReadAs(const QString& name, const QByteArray& fileText) {
  const QString path = g_dir + QLatin1Char('/') + name;
  {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(fileText) == fileText.size());
  }
  Read r{false, std::make_unique<fk::FirmwareImage>(), {}};
  r.image->flash.fill(kUntouched);
  r.image->ProgramSize = 12345;
  fk::test::RecordingTerminal terminal;
  r.ok = fk::ReadHexFile(path, *r.image, terminal, true, g_keys);
  r.text = terminal.text();
  return r;
}

struct Model {
  bool ok = true;
  std::uint64_t programSize = 0;
  bool endSeen = false;
  std::array<std::uint8_t, kImageSize> image;
  Model() { image.fill(kUntouched); }
};

// One line, as its bytes: byte i is the pair at characters 1 + 2i, 2 + 2i.
class Line {
 public:
  explicit Line(QByteArray text) : text_(std::move(text)) {}
  bool startsWithColon() const { return !text_.isEmpty() && text_[0] == ':'; }
  // The line holds bytes 0 .. n-1.
  bool has(std::size_t n) const { return std::size_t(text_.size()) >= 1 + 2 * n; }
  std::uint8_t byte(std::size_t i) const {
    return std::uint8_t(Digit(text_[qsizetype(1 + 2 * i)]) * 16 +
                        Digit(text_[qsizetype(2 + 2 * i)]));
  }

 private:
  static unsigned Digit(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= '0' && c <= '9' ? unsigned(c - '0') : unsigned(c - 'A' + 10);
  }
  QByteArray text_;
};

// False stops the reading.
bool ModelLine(const Line& line, Model& m, std::uint64_t& base) {
  if (!line.startsWithColon() || !line.has(4)) return false;
  const std::uint8_t count = line.byte(0);
  const std::uint64_t address = line.byte(1) * 256u + line.byte(2);
  const std::uint8_t type = line.byte(3);
  // Bytes of the record that the sum covers: header, then what the type reads.
  auto sumOf = [&](std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += line.byte(i);
    return sum % 256;
  };
  switch (type) {
    case 0x00: {
      if (!line.has(5 + std::size_t{count})) return false;
      const std::uint64_t start = base + address;
      if (start + count > kImageSize) return false;
      for (std::size_t k = 0; k < count; ++k) m.image[start + k] = line.byte(4 + k);
      m.programSize = std::max(m.programSize, start + count);
      return sumOf(5 + std::size_t{count}) == 0;
    }
    case 0x01:
      if (!line.has(5)) return false;
      m.endSeen = true;
      return sumOf(5) == 0;
    case 0x02:
    case 0x04: {
      if (!line.has(7)) return false;
      const std::uint64_t value = line.byte(4) * 256u + line.byte(5);
      base = type == 0x02 ? value * 16 : value * 65536;
      return sumOf(7) == 0;
    }
    default: return line.has(5 + std::size_t{count}) && sumOf(5 + std::size_t{count}) == 0;
  }
}

Model ModelRead(const QByteArray& text) {
  Model m;
  std::uint64_t base = 0;
  QByteArray current;
  bool pendingCr = false;  // a CR just ended a line; an LF right after it belongs to it
  bool open = false;       // characters since the last break (or the text's start) make a line
  auto endLine = [&] {
    const bool go = ModelLine(Line(current), m, base);
    current.clear();
    open = false;
    return go;
  };
  for (const char c : text) {
    if (c == '\n' && pendingCr) {
      pendingCr = false;
      continue;
    }
    pendingCr = false;
    if (c == '\r' || c == '\n') {
      pendingCr = c == '\r';
      if (!endLine()) {
        m.ok = false;
        return m;
      }
      continue;
    }
    current.append(c);
    open = true;
  }
  if (open && !endLine()) m.ok = false;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fk::fuzz::ScratchDir("hex");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const Read plain = ReadAs(QStringLiteral("firmware.hex"), text);
  const Model model = ModelRead(text);

  FUZZ_CHECK(plain.ok == model.ok);
  FUZZ_CHECK(plain.image->ProgramSize == model.programSize);
  FUZZ_CHECK(plain.image->EndRecordSeen == model.endSeen);
  FUZZ_CHECK(std::equal(model.image.begin(), model.image.end(), plain.image->flash.begin()));
  FUZZ_CHECK(plain.text.startsWith(QStringLiteral("\n\rLese Datei...")));
  FUZZ_CHECK(plain.ok == plain.text.endsWith(QStringLiteral("OK")));

  const auto hcx = fk::EncodeHcxText(text, g_keys);
  FUZZ_CHECK(hcx.has_value());
  const Read enciphered = ReadAs(QStringLiteral("firmware.hcx"), *hcx);
  FUZZ_CHECK(enciphered.ok == plain.ok);
  FUZZ_CHECK(enciphered.text == plain.text);
  FUZZ_CHECK(enciphered.image->ProgramSize == plain.image->ProgramSize);
  FUZZ_CHECK(enciphered.image->flash == plain.image->flash);
  return 0;
}
