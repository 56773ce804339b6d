// The avrdude configuration file and the options it carries: any file gives a
// configuration, its options split into words that, quoted and joined, split into the same
// words again, and the command line built from it keeps programmer, port and file one word
// each.
#include <QCoreApplication>
#include <cstdint>

#include "FuzzCheck.h"
#include "isp/AvrdudeConfig.h"
#include "isp/IspCommandLine.h"
#include "isp/ShellWords.h"

namespace {

// One word as a shell quotes it: in '...', a quote itself as \'.
QString Quoted(QString word) {
  return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QLatin1String("'\\''")) +
         QLatin1Char('\'');
}

void CheckSplit(const QString& line) {
  const QStringList words = fk::SplitShellWords(line);
  QStringList quoted;
  bool plain = true;
  for (const QString& w : words) {
    quoted << Quoted(w);
    for (const QChar c : w)
      if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\'' || c == u'"' ||
          c == u'\\')
        plain = false;
    if (w.isEmpty()) plain = false;
  }
  FUZZ_CHECK(fk::SplitShellWords(quoted.join(QLatin1Char(' '))) == words);
  if (plain) FUZZ_CHECK(fk::SplitShellWords(words.join(QLatin1Char(' '))) == words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString defaultPort = QStringLiteral("/dev/ttyS0");
  const fk::AvrdudeConfig c = fk::AvrdudeConfig::Parse(text, defaultPort);
  for (const QString* v : {&c.programmer, &c.port, &c.parameter})
    FUZZ_CHECK(!v->contains(QLatin1Char('\n')));

  CheckSplit(c.parameter);
  CheckSplit(QString::fromLatin1(text));

  const fk::IspCommandLine line =
      fk::IspCommandLine::Build(QStringLiteral("/home/u/Boot_MEGA644P.hex"), c);
  FUZZ_CHECK(line.argumentList.size() >= 8);
  FUZZ_CHECK(line.argumentList[1] == c.programmer);
  FUZZ_CHECK(line.argumentList[3] == c.port);
  FUZZ_CHECK(line.argumentList.contains(QStringLiteral("flash:w:Boot_MEGA644P.hex")));
  FUZZ_CHECK(line.bootloader == fk::IspCommandLine::Board::SteuerKern);
  return 0;
}
