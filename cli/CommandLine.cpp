/*
 * Reads the program's arguments into a CommandLine and words the help, version and refusal texts.
 * ParseCommandLine walks what ReadArguments returns once, looks each option's row up in
 * kKnownOptions and keeps the first refusal in error, which callers have to test before they use
 * the other fields. The commands then query the result through last and value, and check it
 * against their own family of commands with GoesWith and FamilyFault. The help and exit code texts
 * are built from the same tables, so a new row shows up there without further work.
 */
#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

#include "cli/CliTexts.h"
#include "core/Language.h"
#include "core/OptionParser.h"

namespace fk::cli {

namespace {

const QString kNoFk = QStringLiteral("/no_fk");

// The table's forms, row for row: the one description the arguments are read by.
constexpr auto kForms = FormsOf(kKnownOptions, [](const KnownOption& o) {
  // ReadArgument::row, found through this table, later indexes kKnownOptions, so both need the
  // same rows in the same order.
  return OptionForm{.name = o.name, .shortName = o.shortName, .values = o.values};
});

// The words of a list such as "--flash --init-eeprom", each handed to take until it says true.
template <typename Take>
constexpr bool AnyWord(std::string_view list, Take take) {
  // For "--flash --isp" (13 characters) the first word ends at 7 and the next starts at 8. There
  // find returns npos, which min turns into 13, and at becomes 14 and ends the loop.
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find(' ', at), list.size());
    // Two blanks in a row give end == at, so no empty word reaches take.
    if (end > at && take(list.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

// Compares whole words: "--in" is not found in "--init-eeprom", as a plain substring search would
// have it.
constexpr bool Among(std::string_view word, std::string_view list) {
  return AnyWord(list, [&](std::string_view w) { return w == word; });
}

// Every option of a command says which commands it goes with, each a command of the list:
// one that names none would be refused by every command.
constexpr bool EveryCommandOptionNamesItsCommands() {
  for (const KnownOption& o : kKnownOptions) {
    // Other rows may leave the list empty, but one they do give, such as that of --port, is
    // checked as well.
    if (o.use != OptionUse::CommandOption && o.commands.empty()) continue;
    if (o.commands.empty()) return false;
    // The lambda says true for a word that is no command, so AnyWord stops at the first bad one.
    const bool allCommands = !AnyWord(o.commands, [](std::string_view word) {
      for (const KnownOption& c : kKnownOptions)
        if (c.use == OptionUse::Command && c.name == word) return false;
      return true;
    });
    if (!allCommands) return false;
  }
  return true;
}
static_assert(EveryCommandOptionNamesItsCommands(),
              "a row of kKnownOptions for a command's option names the commands it goes with");

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// "--port needs a name", "--read-params needs a value (N|all)".
QString NeedsValue(const KnownOption& o) {
  const QString what = QString::fromLatin1(o.valueNames ? o.valueNames : "");
  // A value name of letters alone can stand in the sentence: "file" gives "--flash needs a file".
  // "file|dir" has a bar and goes into brackets instead.
  const bool word = !what.isEmpty() &&
                    std::all_of(what.begin(), what.end(), [](QChar c) { return c.isLetter(); });
  const QString name = QLatin1String(o.name);
  if (word) return CliTexts::tr("%1 needs a %2").arg(name, what);
  return what.isEmpty() ? CliTexts::tr("%1 needs a value").arg(name)
                        : CliTexts::tr("%1 needs a value (%2)").arg(name, what);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  // Only the first reason is kept, so later checks may call this without looking at error.
  auto refuse = [&line](const QString& why) {
    if (line.error.isEmpty()) line.error = why;
  };
  QStringList positional;
  QString commandOption;  // an option of a command, for the message when no command is given
  for (const ReadArgument& read : ReadArguments(kForms, arguments)) {
    // Some refusals below do not leave the loop themselves; they end it here on the next round.
    if (!line.error.isEmpty()) break;
    if (read.kind == ReadArgument::Kind::Plain) {
      line.arguments << read.written;
      line.windowArguments << read.written;
      positional << read.written;
      line.given.push_back({nullptr, read.written, {}});
      continue;
    }
    if (read.kind == ReadArgument::Kind::Unknown) {
      refuse(CliTexts::tr("unknown option %1").arg(Quoted(read.written)));
      break;
    }
    const KnownOption& o = kKnownOptions[read.row];
    if (read.kind == ReadArgument::Kind::UnexpectedValue) {
      refuse(CliTexts::tr("%1 takes no value").arg(QLatin1String(o.name)));
      break;
    }
    if (read.kind == ReadArgument::Kind::MissingValue) {
      // With one value the message can name it; otherwise it gives the count, as in "--encode-hcx
      // needs 2 values".
      refuse(o.values == 1
                 ? NeedsValue(o)
                 : CliTexts::tr("%1 needs %2 values").arg(QLatin1String(o.name)).arg(o.values));
      break;
    }
    const QString canonical = QLatin1String(o.name);
    const QStringList& values = read.values;
    // A shell passes "" as an empty argument, which counts as a value for ReadArguments but is
    // refused here like a missing one.
    for (const QString& v : values)
      if (v.isEmpty()) refuse(NeedsValue(o));

    // Handled before anything is appended, which keeps --lang out of all three lists.
    if (canonical == QLatin1String("--lang")) {
      const std::optional<Language> language = LanguageFromCode(values.value(0));
      if (!language)
        refuse(CliTexts::tr("--lang takes de or en, not %1").arg(Quoted(values.value(0))));
      else line.language = LanguageCode(*language);
      continue;
    }
    line.windowArguments << canonical << values;
    switch (o.use) {
      case OptionUse::Info:
        if (canonical == QLatin1String("--help-all")) line.helpAll = true;
        else if (canonical == QLatin1String("--help")) line.help = true;
        else line.version = true;
        break;
      // Only --port gets here, as --lang has already left the round. The blanks are cut from port
      // alone; arguments and given keep the value as read.
      case OptionUse::Window: line.port = values.value(0).trimmed(); break;
      case OptionUse::Command:
        // The same command twice passes here; FamilyFault refuses it for callers that hand it a
        // text for that case.
        if (!line.command.isEmpty() && line.command != canonical)
          refuse(CliTexts::tr("one command at a time, not %1 and %2").arg(line.command, canonical));
        line.command = canonical;
        break;
      case OptionUse::CommandOption:
        if (commandOption.isEmpty()) commandOption = canonical;
        break;
      // This continues the for loop, so the option stays in windowArguments but skips the two
      // lists below.
      case OptionUse::WindowSystem: continue;  // not one of the program's own
    }
    line.arguments << canonical << values;
    line.given.push_back({&o, {}, values});
  }
  // With a command, its options and the plain arguments are returned unjudged, for the command to
  // check against its family.
  if (!line.error.isEmpty() || !line.command.isEmpty() || line.info()) return line;

  // A run of the windows.
  if (!commandOption.isEmpty())
    refuse(CliTexts::tr("%1 belongs to a command without a window (see --help)").arg(commandOption));
  for (const QString& p : positional) {
    // first() has an element here, since every positional is in arguments too. "--port SIM /no_fk"
    // is refused because "--port" comes first, while "-platform xcb /no_fk" passes, as Qt's
    // options are not in that list.
    if (p != kNoFk) refuse(CliTexts::tr("unexpected argument %1").arg(Quoted(p)));
    // The settings window reads the switch as the first argument only.
    else if (line.arguments.first() != kNoFk)
      refuse(CliTexts::tr("%1 must be the first argument").arg(kNoFk));
  }
  return line;
}

// Goes through the same forms as the parser, so in "--out --lang" the second word counts as a
// value and not as the option. The code is returned unchecked; ParseCommandLine refuses a wrong
// one.
QString GivenLanguage(const QStringList& arguments) {
  QString language;
  for (const ReadArgument& read : ReadArguments(kForms, arguments))
    if (read.kind == ReadArgument::Kind::Option &&
        std::string_view(kKnownOptions[read.row].name) == "--lang")
      language = read.values.value(0);
  return language;
}

// Searches from the back so that a repeated option's last appearance wins. The pointer leads into
// given and is valid only while that vector lives unchanged.
const GivenArgument* CommandLine::last(std::string_view option) const {
  for (auto g = given.rbegin(); g != given.rend(); ++g)
    if (g->option && g->option->name == option) return &*g;
  return nullptr;
}

// Gives the first value only; the second one of --encode-hcx has to be taken from last(). An
// option without values also yields an empty text, so has() must tell whether it was given.
QString CommandLine::value(std::string_view option) const {
  const GivenArgument* g = last(option);
  return g ? g->values.value(0) : QString();
}

bool GoesWith(const GivenArgument& given, std::string_view family) {
  const KnownOption* o = given.option;
  if (o == nullptr) return false;
  // A command's row leaves commands empty, so its own name is compared.
  if (o->use == OptionUse::Command) return Among(o->name, family);
  // One shared command is enough: --port goes with "--flash --init-eeprom" because its row names
  // --flash, while --out names only --read-params and does not.
  return AnyWord(o->commands, [&](std::string_view command) { return Among(command, family); });
}

// Strangers and repeated commands are looked for in one pass, so whichever comes first on the
// command line decides the message.
QString FamilyFault(const CommandLine& line, std::string_view family, const QString& twice) {
  bool commandSeen = false;
  for (const GivenArgument& g : line.given) {
    if (!GoesWith(g, family)) return CliTexts::tr("unknown argument %1").arg(Quoted(g.text()));
    if (g.option->use == OptionUse::Command && !twice.isEmpty()) {
      if (commandSeen) return twice;
      commandSeen = true;
    }
  }
  return {};
}

// Converts to the local 8-bit encoding, which a console expects. The 2 is the code kExitCodes
// lists for wrong arguments.
int RefuseArguments(const CommandLine& line, std::FILE* err) {
  std::fprintf(err, "flugkreisel-tool: %s\n%s", line.error.toLocal8Bit().constData(),
               UsageText().toLocal8Bit().constData());
  return 2;
}

QString UsageText() {
  return CliTexts::tr(
      "usage: flugkreisel-tool [/no_fk] [--port NAME]\n"
      "       flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]\n"
      "       flugkreisel-tool --init-eeprom --port NAME [--no-backup]\n"
      "       flugkreisel-tool --encode-hcx IN.hex OUT.hcx\n"
      "       flugkreisel-tool --isp FILE [--port NAME]\n"
      "       flugkreisel-tool --read-params N|all --out FILE|DIR --port NAME\n"
      "       flugkreisel-tool --write-params N|all --in FILE|DIR --port NAME\n"
      "       flugkreisel-tool --diff-params N --in FILE --port NAME\n"
      "       flugkreisel-tool --history\n"
      "       flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]\n"
      "       flugkreisel-tool --help | --version\n");
}

// QCommandLineParser serves only to lay out the text here; it never reads the arguments.
QString HelpText(bool all) {
  QCommandLineParser parser;
  parser.setApplicationDescription(CliTexts::tr(
      "Service tool for the flight-control board Steuer-Kern: terminal, debug values,\n"
      "scope, parameter sets, firmware update. The port \"SIM\" is a simulated board.\n"
      "An option of a command without a window runs that command, then the program exits;\n"
      "an option's value follows it (--port SIM) or its \"=\" (--port=SIM)."));
  parser.addPositionalArgument(kNoFk,
                               CliTexts::tr("Show the settings pages before a parameter set "
                                            "arrives (only as the first argument)."),
                               QStringLiteral("[/no_fk]"));
  QString qtOptions;
  for (const KnownOption& o : kKnownOptions) {
    // Collected by hand, because the parser would print these one-dash names with two dashes.
    if (o.use == OptionUse::WindowSystem) {
      QString left = QStringLiteral("  ") + QLatin1String(o.name);
      if (o.valueNames != nullptr) left += QStringLiteral(" <%1>").arg(QLatin1String(o.valueNames));
      qtOptions +=
          left.leftJustified(30) + QLatin1Char(' ') + CliTexts::tr(o.help) + QLatin1Char('\n');
      continue;
    }
    QStringList names;
    if (o.shortName != 0) names << QString(QLatin1Char(o.shortName));
    // QCommandLineOption takes names without dashes, so the leading "--" is cut off.
    names << QString::fromLatin1(o.name).mid(2);
    QCommandLineOption option(names, CliTexts::tr(o.help));
    // The help puts the name between < and >, which is why "in.hex> <out.hcx" comes out as two
    // values.
    if (o.valueNames != nullptr) option.setValueName(QString::fromLatin1(o.valueNames));
    parser.addOption(option);
  }
  QString text = parser.helpText() + QLatin1Char('\n') + ExitCodesText();
  if (all)
    text += QLatin1Char('\n') +
            CliTexts::tr("Options of the window system (Qt), also with two dashes:") +
            QLatin1Char('\n') + qtOptions;
  return text;
}

QString VersionText() {
  return CliTexts::tr(
             "%1 %2\n"
             "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n")
      .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
}

QString ExitCodesText() {
  // Each meaning wrapped at 79 columns, its lines below the first indented under it.
  constexpr qsizetype kWidth = 79;
  // Seven columns match the prefix below: two blanks, the code in three, two blanks.
  const QString indent(7, QLatin1Char(' '));
  QString text = CliTexts::tr("Exit codes of the commands without a window:") + QLatin1Char('\n');
  for (const ExitCode& e : kExitCodes) {
    QString line = QStringLiteral("  %1  ").arg(e.code, 3);
    for (const QString& word : CliTexts::tr(e.meaning).split(QLatin1Char(' '))) {
      // With 75 characters on the line, a word of 3 still fits (79) and one of 4 wraps (80). The
      // first condition lets an overlong word stand on a line of its own instead of wrapping
      // forever behind an empty one.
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
