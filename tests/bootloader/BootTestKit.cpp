/*
 * Makes the tests' input: repeatable pseudo-random firmware, its Intel HEX text, and temporary
 * files that outlive the call that wrote them.
 */
#include "BootTestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace fk::test {

// Up to 16 data bytes per record under a 16-bit address, so the input must stay within 65536
// bytes; empty input gives just the end record.
QByteArray HexText(const QByteArray& bytes) {
  QByteArray out;
  for (int at = 0; at < bytes.size(); at += 16) {
    const int n = std::min<int>(16, bytes.size() - at);
    QByteArray rec;
    rec.append(char(n)).append(char(at >> 8)).append(char(at & 0xFF)).append(char(0));
    rec.append(bytes.mid(at, n));
    unsigned sum = 0;
    for (char c : rec) sum += std::uint8_t(c);
    // Two's complement of the low byte: sum 0x1FE gives 0x02, and the outer mask turns 0x100 into
    // 0.
    rec.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    out += ':' + rec.toHex().toUpper() + "\r\n";
  }
  out += ":00000001FF\r\n";
  return out;
}

QByteArray Firmware(int n, unsigned seed) {
  std::mt19937 rng(seed);
  QByteArray out(n, Qt::Uninitialized);
  for (char& c : out) c = char(rng() & 0xFF);
  return out;
}

QString WriteTempFile(const QString& name, const QByteArray& text) {
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;  // live until the test binary ends
  dirs.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fkfw-XXXXXX")));
  const QString path = dirs.back()->filePath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(text);
  return path;
}

}  // namespace fk::test
