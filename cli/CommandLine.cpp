#include "cli/CommandLine.h"

#include <algorithm>
#include <iterator>

namespace fk::cli {

QString FirstUnknownOption(const QStringList& arguments) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (!a.startsWith(QLatin1String("--"))) continue;
    const qsizetype eq = a.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? a : a.left(eq);
    const auto* known = std::find_if(std::begin(kKnownOptions), std::end(kKnownOptions),
                                     [&](const KnownOption& o) { return name == QLatin1String(o.name); });
    if (known == std::end(kKnownOptions)) return a;
    if (eq < 0) i += known->values;
  }
  return {};
}

const char* UsageText() {
  return "usage: flugkreisel-tool [--port NAME] [/no_fk]\n"
         "       flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]\n"
         "       flugkreisel-tool --init-eeprom --port NAME [--no-backup]\n"
         "       flugkreisel-tool --encode-hcx IN.hex OUT.hcx\n"
         "       flugkreisel-tool --isp FILE [--port NAME]\n"
         "       flugkreisel-tool --read-params N|all --out FILE|DIR --port NAME\n"
         "       flugkreisel-tool --write-params N|all --in FILE|DIR --port NAME\n"
         "       flugkreisel-tool --diff-params N --in FILE --port NAME\n"
         "       flugkreisel-tool --help | --version\n";
}

QString ExitCodesText() {
  // Each meaning wrapped at 79 columns, its lines below the first indented under it.
  constexpr qsizetype kWidth = 79;
  const QString indent(7, QLatin1Char(' '));
  QString text = QStringLiteral("Exit codes of the commands without a window:\n");
  for (const ExitCode& e : kExitCodes) {
    QString line = QStringLiteral("  %1  ").arg(e.code, 3);
    for (const QString& word : QString::fromLatin1(e.meaning).split(QLatin1Char(' '))) {
      if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
        text += line + QLatin1Char('\n');
        line = indent;
      }
      if (line.size() > indent.size() && !line.endsWith(QLatin1Char(' '))) line += QLatin1Char(' ');
      line += word;
    }
    text += line + QLatin1Char('\n');
  }
  return text;
}

}  // namespace fk::cli
