#include "cli/EncodeHcxCommand.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "firmware/HcxCodec.h"
#include "firmware/HcxKeys.h"

namespace fk::cli {

namespace {

int Fail(const QString& text) {
  std::fputs(qPrintable(QStringLiteral("flugkreisel-tool --encode-hcx: %1\n").arg(text)), stderr);
  return 1;
}

}  // namespace

int EncodeHcxCommand(const QString& inPath, const QString& outPath, const HcxKeys& keys) {
  QFile in(inPath);
  if (!in.open(QIODevice::ReadOnly)) return Fail(inPath + QStringLiteral(": ") + in.errorString());
  const QByteArray hexText = in.readAll();
  if (in.error() != QFileDevice::NoError)
    return Fail(inPath + QStringLiteral(": ") + in.errorString());

  const auto hcxText = EncodeHcxText(hexText, keys);
  if (!hcxText) return Fail(QStringLiteral("enciphering failed"));

  QSaveFile out(outPath);
  if (!out.open(QIODevice::WriteOnly) || out.write(*hcxText) != hcxText->size() || !out.commit())
    return Fail(outPath + QStringLiteral(": ") + out.errorString());
  return 0;
}

}  // namespace fk::cli
