#include "cli/EncodeHcxCommand.h"

#include <cstdio>
#include <memory>

#include "cli/CliTexts.h"
#include "core/TerminalSink.h"
#include "core/UserFile.h"
#include "firmware/HcxCodec.h"
#include "firmware/HcxKeys.h"
#include "firmware/HexFile.h"

namespace fk::cli {

namespace {

int Fail(const QString& text) {
  std::fputs(qPrintable(QStringLiteral("flugkreisel-tool --encode-hcx: %1\n").arg(text)), stderr);
  return 1;
}

// The HEX reader's messages, kept for the reason of a refusal.
class ReaderText : public TerminalSink {
 public:
  void feedReceived(const char*, std::size_t) override {}
  void writeText(const QString& text) override { text_ += text; }
  void setColor(TermColor) override {}
  void clear() override {}
  QString text() const {
    QString t = text_;
    t.replace(QLatin1Char('\r'), QString());
    return t.trimmed();
  }

 private:
  QString text_;
};

// The input is read as --flash would read it: a file it would refuse is never enciphered.
QString HexProblem(const QByteArray& text) {
  auto image = std::make_unique<FirmwareImage>();
  ReaderText reader;
  if (!ReadHexText(text, *image, reader)) return reader.text();
  if (image->ProgramSize == 0)
    return CliTexts::tr("Die Datei enthält keine Daten / the file holds no data");
  if (!image->EndRecordSeen)
    return CliTexts::tr(
        "Die Datei hat keinen Ende-Datensatz, sie ist vielleicht unvollständig / "
        "the file has no end-of-file record; it may be cut off");
  return {};
}

}  // namespace

int EncodeHcxCommand(const QString& inPath, const QString& outPath, const HcxKeys& keys) {
  QString why;
  const std::optional<QByteArray> hexText = ReadFirmwareFile(inPath, &why);
  if (!hexText) return Fail(why);
  if (const QString problem = HexProblem(*hexText); !problem.isEmpty())
    return Fail(inPath + QStringLiteral(": ") + problem);

  // Before the enciphering: a target the file may not replace is refused at once.
  FileError error;
  if (!userfile::CheckTarget(outPath, HcxFileKind(), &error, {inPath})) return Fail(error.text);
  const auto hcxText = EncodeHcxText(*hexText, keys);
  if (!hcxText) return Fail(CliTexts::tr("enciphering failed"));
  if (!userfile::Write(outPath, *hcxText, HcxFileKind(), &error, {inPath})) return Fail(error.text);
  return 0;
}

}  // namespace fk::cli
