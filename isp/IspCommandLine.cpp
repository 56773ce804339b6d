/*
 * Builds one avrdude call in two forms, a string to show and a word list to run. Both forms take
 * the same part, flash operation and fuse writes, chosen by words found anywhere in the path, and
 * the configuration adds programmer, port and free parameters. Only those free parameters are
 * split as a shell would.
 */
#include "isp/IspCommandLine.h"

#include <QFileInfo>

#include "isp/ShellWords.h"

namespace fk {

IspCommandLine IspCommandLine::Build(const QString& path, const AvrdudeConfig& config) {
  IspCommandLine c;
  c.fileName = QFileInfo(path).fileName();
  auto has = [&path](const char* word) {
    return path.contains(QLatin1String(word), Qt::CaseSensitive);
  };

  QString part;
  // A path with neither word falls through to m644. "MEGA644P/Boot.hex" gives m644p here and
  // SteuerKern below.
  if (has("MEGA8")) part = QStringLiteral("m8");
  else if (has("MEGA644P")) part = QStringLiteral("m644p");
  else part = QStringLiteral("m644");

  // Each value begins with a blank because it is appended directly to the flash operation; the
  // empty pieces vanish when argumentList is built.
  QString fuses;
  if (has("Boot")) {
    if (has("MEGA8")) {
      fuses = QStringLiteral(" -u -U lfuse:w:0x84:m -U hfuse:w:0xda:m ");
      c.bootloader = Board::Antrieb;
    } else {
      fuses = QStringLiteral(" -u -U lfuse:w:0xff:m -U hfuse:w:0xdc:m -U efuse:w:0xfd:m");
      c.bootloader = Board::SteuerKern;
    }
  } else {
    fuses = QStringLiteral(" -u -U lfuse:w:0xff:m -U hfuse:w:0xdf:m -U efuse:w:0xfd:m");
  }

  // avrdude splits "-U" at colons: a name with one needs the format after it.
  const QString flash = QStringLiteral("flash:w:") + c.fileName +
                        (c.fileName.contains(u':') ? QStringLiteral(":i") : QString());
  c.arguments = QStringLiteral("-c ") + config.programmer + QStringLiteral(" -P ") + config.port +
                QStringLiteral(" ") + config.parameter + QStringLiteral(" -p ") + part +
                QStringLiteral(" -U ") + flash + fuses;
  // Programmer, port and file name stay one word each whatever they contain.
  c.argumentList =
      QStringList{QStringLiteral("-c"), config.programmer, QStringLiteral("-P"), config.port} +
      SplitShellWords(config.parameter) +
      QStringList{QStringLiteral("-p"), part, QStringLiteral("-U"), flash} +
      fuses.split(u' ', Qt::SkipEmptyParts);
  return c;
}

}  // namespace fk
