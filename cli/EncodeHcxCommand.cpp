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

  // Unbuffered and written until all is out: a short write says nothing, the write after it
  // fails with the system's reason (a full disk), which commit() would no longer know.
  QSaveFile out(outPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return Fail(outPath + QStringLiteral(": ") + out.errorString());
  for (qint64 done = 0; done < hcxText->size();) {
    const qint64 n = out.write(hcxText->constData() + done, hcxText->size() - done);
    if (n <= 0) return Fail(outPath + QStringLiteral(": ") + out.errorString());
    done += n;
  }
  if (!out.commit()) return Fail(outPath + QStringLiteral(": ") + out.errorString());
  return 0;
}

}  // namespace fk::cli
