// Intel HEX text into the flash image, as a .hex file and, enciphered, as a .hcx file: both
// must give the same image, size, result and texts, and nothing is written outside the image
// or beyond the program size it reports.
#include <QCoreApplication>
#include <QFile>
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fk::fuzz::ScratchDir("hex");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const Read plain = ReadAs(QStringLiteral("firmware.hex"), text);

  FUZZ_CHECK(plain.image->ProgramSize <= fk::kFlashImageSize);
  for (std::size_t k = plain.image->ProgramSize; k < fk::kFlashImageSize; ++k)
    FUZZ_CHECK(plain.image->flash[k] == kUntouched);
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
