#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace fk::cli {

namespace {

const QString kNoFk = QStringLiteral("/no_fk");

const KnownOption* Find(const QString& name) {
  for (const KnownOption& o : kKnownOptions) {
    const QLatin1String known(o.name);
    if (o.use == OptionUse::WindowSystem) {
      // Qt takes its options with one dash or two.
      if (name == known || name == QLatin1Char('-') + known) return &o;
    } else if (name == known || (o.shortName != 0 && name.size() == 2 &&
                                 name[0] == u'-' && name[1] == QLatin1Char(o.shortName))) {
      return &o;
    }
  }
  return nullptr;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// "--port needs a name", "--read-params needs a value (N|all)".
QString NeedsValue(const KnownOption& o) {
  const QString what = QString::fromLatin1(o.valueNames ? o.valueNames : "");
  const bool word = !what.isEmpty() && std::all_of(what.begin(), what.end(),
                                                   [](QChar c) { return c.isLetter(); });
  return QStringLiteral("%1 needs %2").arg(QLatin1String(o.name),
      word ? QStringLiteral("a ") + what
           : what.isEmpty() ? QStringLiteral("a value") : QStringLiteral("a value (%1)").arg(what));
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  auto refuse = [&line](const QString& why) {
    if (line.error.isEmpty()) line.error = why;
  };
  QStringList positional;
  QString commandOption;  // an option of a command, for the message when no command is given
  for (qsizetype i = 0; i < arguments.size() && line.error.isEmpty(); ++i) {
    const QString& a = arguments[i];
    if (a.size() < 2 || !a.startsWith(u'-')) {
      line.arguments << a;
      line.windowArguments << a;
      positional << a;
      continue;
    }
    const qsizetype eq = a.indexOf(u'=');
    const QString name = eq < 0 ? a : a.left(eq);
    const KnownOption* o = Find(name);
    if (o == nullptr) {
      refuse(QStringLiteral("unknown option ") + Quoted(name));
      break;
    }
    const QString canonical = QLatin1String(o->name);
    QStringList values;
    if (eq >= 0) {
      if (o->values == 0) {
        refuse(QStringLiteral("%1 takes no value").arg(QLatin1String(o->name)));
        break;
      }
      values << a.mid(eq + 1);
    }
    while (values.size() < o->values && i + 1 < arguments.size()) values << arguments[++i];
    if (values.size() < o->values) {
      refuse(o->values == 1
                 ? NeedsValue(*o)
                 : QStringLiteral("%1 needs %2 values").arg(QLatin1String(o->name)).arg(o->values));
      break;
    }
    for (const QString& v : values)
      if (v.isEmpty()) refuse(NeedsValue(*o));

    line.windowArguments << canonical << values;
    switch (o->use) {
      case OptionUse::Info:
        if (canonical == QLatin1String("--help-all")) line.helpAll = true;
        else if (canonical == QLatin1String("--help")) line.help = true;
        else line.version = true;
        break;
      case OptionUse::Window:
        line.port = values.value(0).trimmed();
        break;
      case OptionUse::Command:
        if (!line.command.isEmpty() && line.command != QLatin1String(o->name))
          refuse(QStringLiteral("one command at a time, not %1 and %2")
                     .arg(line.command, QLatin1String(o->name)));
        line.command = QLatin1String(o->name);
        break;
      case OptionUse::CommandOption:
        if (commandOption.isEmpty()) commandOption = QLatin1String(o->name);
        break;
      case OptionUse::WindowSystem:
        continue;  // not one of the program's own
    }
    line.arguments << canonical << values;
  }
  if (!line.error.isEmpty() || !line.command.isEmpty() || line.info()) return line;

  // A run of the windows.
  if (!commandOption.isEmpty())
    refuse(QStringLiteral("%1 belongs to a command without a window (see --help)").arg(commandOption));
  for (const QString& p : positional) {
    if (p != kNoFk) refuse(QStringLiteral("unexpected argument ") + Quoted(p));
    // The settings window reads the switch as the first argument only.
    else if (line.arguments.first() != kNoFk)
      refuse(QStringLiteral("%1 must be the first argument").arg(kNoFk));
  }
  return line;
}

int RefuseArguments(const CommandLine& line) {
  std::fprintf(stderr, "flugkreisel-tool: %s\n%s", line.error.toLocal8Bit().constData(),
               UsageText());
  return 2;
}

const char* UsageText() {
  return "usage: flugkreisel-tool [/no_fk] [--port NAME]\n"
         "       flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]\n"
         "       flugkreisel-tool --init-eeprom --port NAME [--no-backup]\n"
         "       flugkreisel-tool --encode-hcx IN.hex OUT.hcx\n"
         "       flugkreisel-tool --isp FILE [--port NAME]\n"
         "       flugkreisel-tool --read-params N|all --out FILE|DIR --port NAME\n"
         "       flugkreisel-tool --write-params N|all --in FILE|DIR --port NAME\n"
         "       flugkreisel-tool --diff-params N --in FILE --port NAME\n"
         "       flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]\n"
         "       flugkreisel-tool --help | --version\n";
}

QString HelpText(bool all) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Service tool for the flight-control board Steuer-Kern: terminal, debug values,\n"
      "scope, parameter sets, firmware update. The port \"SIM\" is a simulated board.\n"
      "An option of a command without a window runs that command, then the program exits;\n"
      "an option's value follows it (--port SIM) or its \"=\" (--port=SIM)."));
  parser.addPositionalArgument(kNoFk,
                               QStringLiteral("Show the settings pages before a parameter set "
                                              "arrives (only as the first argument)."),
                               QStringLiteral("[/no_fk]"));
  QString qtOptions;
  for (const KnownOption& o : kKnownOptions) {
    if (o.use == OptionUse::WindowSystem) {
      QString left = QStringLiteral("  ") + QLatin1String(o.name);
      if (o.valueNames != nullptr) left += QStringLiteral(" <%1>").arg(QLatin1String(o.valueNames));
      qtOptions += left.leftJustified(30) + QLatin1Char(' ') + QLatin1String(o.help) + QLatin1Char('\n');
      continue;
    }
    QStringList names;
    if (o.shortName != 0) names << QString(QLatin1Char(o.shortName));
    names << QString::fromLatin1(o.name).mid(2);
    QCommandLineOption option(names, QString::fromLatin1(o.help));
    if (o.valueNames != nullptr) option.setValueName(QString::fromLatin1(o.valueNames));
    parser.addOption(option);
  }
  QString text = parser.helpText() + QLatin1Char('\n') + ExitCodesText();
  if (all)
    text += QStringLiteral("\nOptions of the window system (Qt), also with two dashes:\n") + qtOptions;
  return text;
}

QString VersionText() {
  return QStringLiteral("%1 %2\n"
                        "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
                        "This is free software: you are free to change and redistribute it.\n"
                        "There is NO WARRANTY, to the extent permitted by law.\n")
      .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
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
