/*
 * Supplies repeatable pseudo-random images, and files on disk that outlive the test that wrote
 * them.
 */
#include "BootTestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace fk::test {

QByteArray Firmware(int n, unsigned seed) {
  // The standard fixes mt19937's output, so one seed gives the same bytes everywhere.
  std::mt19937 rng(seed);
  QByteArray out(n, Qt::Uninitialized);
  for (char& c : out) c = char(rng() & 0xFF);
  return out;
}

QString WriteTempFile(const QString& name, const QByteArray& text) {
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;  // live until the test binary ends
  dirs.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fkfw-XXXXXX")));
  const QString path = dirs.back()->filePath(name);
  // A name such as "a/b.hex" needs folder "a" first; QFile::open does not create it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
  return path;
}

}  // namespace fk::test
