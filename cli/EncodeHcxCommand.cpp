#include "cli/EncodeHcxCommand.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "firmware/HcxCodec.h"
#include "firmware/HcxKeys.h"
#include "firmware/HexFile.h"

namespace fk::cli {

namespace {

int Fail(const QString& text) {
  std::fputs(qPrintable(QStringLiteral("flugkreisel-tool --encode-hcx: %1\n").arg(text)), stderr);
  return 1;
}

}  // namespace

int EncodeHcxCommand(const QString& inPath, const QString& outPath, const HcxKeys& keys) {
  QString why;
  const std::optional<QByteArray> hexText = ReadFirmwareFile(inPath, &why);
  if (!hexText) return Fail(why);

  // The new file is renamed over the old one: that must never replace a device or a folder.
  const QFileInfo target(outPath);
  if (target.exists() && !target.isFile())
    return Fail(QStringLiteral("%1 ist keine gewöhnliche Datei / is not a regular file, not replaced")
                    .arg(outPath));

  const auto hcxText = EncodeHcxText(*hexText, keys);
  if (!hcxText) return Fail(QStringLiteral("enciphering failed"));

  // Unbuffered, so that a full disk is reported by the write with the system's reason; a
  // buffered write would fail only in commit(), which forgets why.
  QSaveFile out(outPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      out.write(*hcxText) != hcxText->size())
    return Fail(outPath + QStringLiteral(": ") + out.errorString());
  if (!out.commit()) return Fail(outPath + QStringLiteral(": ") + out.errorString());
  return 0;
}

}  // namespace fk::cli
