// The program's headless command line. Arguments are the input's lines. Nothing may reach a
// real port or a file outside the scratch folder: every argument that is not one of the
// program's options becomes a plain name in that folder (so a port name is never SIM nor a
// device that exists, and opening it fails). Board commands then never report success, and
// an enciphered file that was written deciphers to the file it was made from.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>

#include "FuzzCheck.h"
#include "cli/HeadlessCommands.h"
#include "firmware/HcxCodec.h"

namespace {

const fk::HcxKeys g_keys = fk::HcxKeys::BuildDefaults();
const QByteArray kHex = ":0300100011223387\r\n:00000001FF\r\n";
QDir g_dir;

const QStringList& Options() {
  static const QStringList options{"--flash",   "--init-eeprom", "--port", "--no-verify",
                                   "--encode-hcx", "--help",     "--version", "-p"};
  return options;
}

QString Safe(const QString& arg) {
  if (Options().contains(arg)) return arg;
  QString name = QStringLiteral("fz_");
  for (const QChar c : arg.left(40))
    name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' ? c : QChar(u'_');
  return name;
}

void ResetFolder() {
  for (const QString& f : g_dir.entryList(QDir::Files | QDir::Hidden)) g_dir.remove(f);
  QFile hex(g_dir.filePath("fz_fw.hex"));
  FUZZ_CHECK(hex.open(QIODevice::WriteOnly) && hex.write(kHex) == kHex.size());
  hex.close();
  QFile hcx(g_dir.filePath("fz_fw.hcx"));
  FUZZ_CHECK(hcx.open(QIODevice::WriteOnly) && hcx.write(*fk::EncodeHcxText(kHex, g_keys)) > 0);
}

QByteArray Contents(const QString& name) {
  QFile f(g_dir.filePath(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  g_dir.setPath(fk::fuzz::ScratchDir("cli"));
  FUZZ_CHECK(QDir::setCurrent(g_dir.path()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetFolder();
  QStringList args;
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& line : text.split('\n')) args << Safe(QString::fromUtf8(line));
  if (text.isEmpty()) args.clear();
  if (args.size() > 12) return 0;

  const QByteArray inputBefore = args.size() == 3 ? Contents(args[1]) : QByteArray();
  const int code = fk::cli::RunHeadlessCommand(args, g_keys);

  FUZZ_CHECK(code >= -1 && code <= 7);
  const bool encode = !args.isEmpty() && args[0] == QStringLiteral("--encode-hcx");
  if (!encode &&
      (args.contains(QStringLiteral("--flash")) || args.contains(QStringLiteral("--init-eeprom"))))
    FUZZ_CHECK(code != 0);
  if (code == 0) {
    FUZZ_CHECK(encode && args.size() == 3);
    const auto back = fk::DecodeHcxText(Contents(args[2]), g_keys);
    FUZZ_CHECK(back.has_value() && *back == inputBefore);
  }
  return 0;
}
