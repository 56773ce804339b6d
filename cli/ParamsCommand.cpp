/*
 * Reads, writes and compares parameter sets on the board and lists the history of replaced sets,
 * with exit codes for scripts. RunParamsCommand turns the command line into a Request, and
 * ParamsRun carries it out over one link: set number, files, port and compatibility are checked in
 * that order before a set is transferred. A write keeps the board's old set, sends the new one and
 * reads it back to compare. The transfer's working set carries the data between these steps, so
 * their order matters. Listing the history needs no board.
 */
#include "ParamsCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>
#include <cstdio>
#include <map>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessLink.h"
#include "core/CoreTexts.h"
#include "core/UserFile.h"
#include "link/BoardPort.h"
#include "settings/EditorRules.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterBackup.h"
#include "settings/ParameterDiff.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterHistory.h"
#include "settings/ParameterReadBack.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsTexts.h"
#include "settings/VersionProbe.h"

namespace fk::cli {
namespace {

const QString kRead = QStringLiteral("--read-params");
const QString kWrite = QStringLiteral("--write-params");
const QString kDiff = QStringLiteral("--diff-params");
const QString kHistory = QStringLiteral("--history");
constexpr int kSets = 5;
constexpr int kAttempts = 3;  // a frame lost on the line is asked for again

const char* const kUsage =
    QT_TRANSLATE_NOOP("CliTexts",
                      "usage: flugkreisel-tool --read-params N|all --out FILE.fkp|DIR --port NAME\n"
                      "       flugkreisel-tool --write-params N|all --in FILE.fkp|DIR --port NAME\n"
                      "       flugkreisel-tool --diff-params N --in FILE.fkp --port NAME\n"
                      "       flugkreisel-tool --history\n"
                      "N is a parameter set from 1 to 5; \"all\" is set1.fkp ... set5.fkp in DIR.\n");

QByteArray Usage() { return CliTexts::tr(kUsage).toUtf8(); }

// diff is set together with write, since both commands take --in. A real write to the board is
// therefore write && !diff.
struct Request {
  bool write = false;  // the command takes --in
  bool diff = false;
  bool all = false;
  QString setText;
  QString file;
  QString port;
  QString error;
};

// Stops at a fault in the combination of commands; otherwise the fields are filled even when error
// is set, so the caller has to look at error first.
Request Parse(const CommandLine& line) {
  Request r;
  r.error = FamilyFault(line, "--read-params --write-params --diff-params",
                        CliTexts::tr("only one of --read-params, --write-params and --diff-params"));
  if (!r.error.isEmpty()) return r;
  // Relies on the caller having let through just the three commands: what is not a read counts as
  // one with --in.
  r.write = line.command != kRead;
  r.diff = line.command == kDiff;
  r.setText = line.value(line.command.toStdString());
  r.file = line.value(r.write ? "--in" : "--out");
  r.port = line.value("--port");
  // --diff-params compares a single set, so "all" stays plain text there and is later refused as
  // not a set number.
  r.all = !r.diff && r.setText == QStringLiteral("all");
  // The option of the other direction is looked for first: --read-params 1 --in x is told that it
  // takes --out, not that --out is missing.
  if (line.has(r.write ? "--out" : "--in"))
    r.error = r.write ? CliTexts::tr("%1 takes --in").arg(r.diff ? kDiff : kWrite)
                      : CliTexts::tr("--read-params takes --out");
  else if (r.file.isEmpty())
    r.error = r.write ? CliTexts::tr("--in FILE is missing") : CliTexts::tr("--out FILE is missing");
  else if (r.port.isEmpty()) r.error = CliTexts::tr("--port NAME is missing");
  return r;
}

QString ErrorText(const QString& why) { return CliTexts::tr("FEHLER: %1").arg(why); }

// Index n - 1 holds the file of set n, as the loops in run() expect.
QStringList SetFiles(const QString& dir) {
  QStringList files;
  for (int n = 1; n <= kSets; ++n) files << QDir(dir).filePath(QStringLiteral("set%1.fkp").arg(n));
  return files;
}

// One command on one connection. It keeps a reference to the Request, which must outlive it; run()
// comes first, then finish() to close the terminal output.
class ParamsRun {
 public:
  ParamsRun(const Request& req, const HeadlessSetup& setup)
      : req_(req),
        link_(req.port, setup),
        transfer_(link_.services, store_),
        probe_(link_.services),
        history_(setup.historyRoot.isEmpty() ? ParameterHistory::DefaultRoot() : setup.historyRoot,
                 setup.historyCount < 0 ? ParameterHistory::StoredCount() : setup.historyCount) {}

  int run(int number) {
    // Only a real write to set 0 gets the default set's own text; reading or comparing set 0 falls
    // to the next check.
    if (number == 0 && req_.write && !req_.diff) {
      link_.dialogs.message(CliTexts::tr("FEHLER"), texts::settings::DefaultSetText(),
                            DlgIcon::Error, DlgButtons::Ok);
      return kParamsRefused;
    }
    // The board answers read requests for its sets 1 to 5 only.
    if (number < 1 && (!req_.write || req_.diff)) {
      say(CliTexts::tr("FEHLER: Parametersatz %1 kann nicht gelesen werden, nur Parametersatz 1-5 "
                       "/ set %1 cannot be read, only sets 1-5")
              .arg(number),
          true);
      return kParamsRefused;
    }
    // What is left for this check is a number above 5, or a negative one with a write:
    // --write-params -1 passes both checks above and is refused here.
    if (number < 1 || number > kSets) {
      say(CliTexts::tr("FEHLER: Parametersatz %1 gibt es nicht (1-5) / no such set").arg(number),
          true);
      return kParamsRefused;
    }
    // All files are looked at before the first set is touched: a wrong pick costs the board
    // nothing.
    const QStringList inputs = req_.all ? SetFiles(req_.file) : QStringList{req_.file};
    // From here on a write has its parsed files in read_, and a read knows that its targets were
    // accepted.
    if (const int code = checkFiles(inputs); code != kParamsOk) return code;
    // open() prints the reason itself, so the code alone is enough here.
    if (!link_.open()) return kParamsNoReply;
    if (const int code = checkBoard(); code != kParamsOk) return code;
    if (!req_.write && !req_.all) return readToFile(number, req_.file);
    if (!req_.write) {
      // mkpath also succeeds when the folder exists, so a backup can go into a folder used before.
      if (!QDir().mkpath(req_.file)) {
        say(CliTexts::tr("FEHLER: Ordner nicht anlegbar / cannot create %1").arg(req_.file), true);
        return kParamsFile;
      }
      // The first failure ends the backup. If set 3 gets no answer, the files of sets 1 and 2 are
      // already written and stay.
      for (int n = 1; n <= kSets; ++n)
        if (const int code = readToFile(n, inputs[n - 1]); code != kParamsOk) return code;
      return kParamsOk;
    }
    if (req_.diff) return diffWithFile(number);
    if (!req_.all) return writeFromFile(number, req_.file);
    // A set that reads back different does not keep the others from being restored.
    int result = kParamsOk;
    for (int n = 1; n <= kSets; ++n) {
      const int code = writeFromFile(n, inputs[n - 1]);
      // The loop goes on, and later good sets do not clear the result: set 2 differing and sets 3
      // to 5 matching still gives 7. Any other failure ends the run with its own code.
      if (code == kParamsReadBack) result = code;
      else if (code != kParamsOk) return code;
    }
    return result;
  }

  void finish() { link_.terminal.finish(); }

 private:
  void say(const QString& text, bool error = false) {
    if (error) link_.terminal.printError(text);
    else link_.terminal.writeText(text + QStringLiteral("\n"));
  }

  // No answer: a lost port is named with its reason, since no answer could come.
  void sayNoReply() {
    if (!transfer_.portLostReason().isEmpty())
      say(ErrorText(PortLostText(transfer_.portLostReason())), true);
    else say(texts::settings::NoDataText().simplified(), true);
  }

  // For --in files this parses and keeps the content; for --out files it asks whether the target
  // may be written. The first bad path ends the check, before the port is opened.
  int checkFiles(const QStringList& paths) {
    for (const QString& path : paths) {
      QString error;
      if (req_.write) {
        std::optional<IniFile> ini = ParameterFile::Read(path, &error);
        if (!ini) return fileError(error);
        // recordFrom looks the file up by this same path string, so a write uses what was checked
        // here even if the file changes meanwhile.
        read_.emplace(path, std::move(*ini));
        continue;
      }
      FileError target;
      if (!userfile::CheckTarget(path, ParameterFile::Kind(), &target))
        return fileError(target.text);
    }
    return kParamsOk;
  }

  int fileError(const QString& error) {
    say(ErrorText(error), true);
    return kParamsFile;
  }

  // An empty answer means that the board did not reply within the attempts; a number other than
  // the tool's own is a different failure with its own code. Both end the run before a set is read
  // or written.
  int checkBoard() {
    const auto compat = probe_.compatibility(kAttempts);
    if (!compat) {
      sayNoReply();
      return kParamsNoReply;
    }
    if (*compat != VersionProbe::kCompatibility) {
      say(probe_.incompatibleText(), true);
      return kParamsIncompatible;
    }
    return kParamsOk;
  }

  bool readSet(int number) {
    // A lost port ends the attempts early, as asking again could not succeed. This retry loop
    // serves diffWithFile; the other paths hand kAttempts to their helpers.
    for (int attempt = 0; attempt < kAttempts && transfer_.portLostReason().isEmpty(); ++attempt)
      if (transfer_.readSet(number)) return true;
    sayNoReply();
    return false;
  }

  int readToFile(int number, const QString& path) {
    QString error;
    switch (ParameterBackup::ReadSetToFile(transfer_, number, path, kAttempts, &error)) {
      case ParameterBackup::SetResult::Ok: break;
      case ParameterBackup::SetResult::NoReply: sayNoReply(); return kParamsNoReply;
      case ParameterBackup::SetResult::File: say(ErrorText(error), true); return kParamsFile;
    }
    // The name comes from the working set, which the transfer filled while reading.
    say(CliTexts::tr("Parametersatz %1 \"%2\" -> %3")
            .arg(QString::number(number), transfer_.working().name(), path));
    return kParamsOk;
  }

  // The set a file gives: its 65 bytes as saved, or else its keys over the board's set.
  ParameterSet recordFrom(const QString& path, bool* exact) {
    ExactBytesSection::State state{};
    const ParameterSet record =
        ParameterFile::RecordToWrite(read_.at(path), transfer_.working(), &state);
    *exact = state == ExactBytesSection::State::Usable;
    // These two states mean that the saved bytes are not used, and the user is told why. A usable
    // section is not reported here but through exact, in the closing message of writeFromFile.
    if (state == ExactBytesSection::State::Changed)
      say(CliTexts::tr("%1: seit der Sicherung geändert, es gelten seine Werte / edited since it "
                       "was saved: its values count, not the bytes saved")
              .arg(path));
    else if (state == ExactBytesSection::State::Broken)
      say(CliTexts::tr("%1: [%2] unbrauchbar, es gelten die Werte / [%2] unusable: the values "
                       "count")
              .arg(path, ExactBytesSection::Section()));
    return record;
  }

  // Replaces one set on the board in a fixed order: keep the old set, build the new record, send
  // it, read it back. kParamsOk is returned only when the read-back neither went unanswered nor
  // differed.
  int writeFromFile(int number, const QString& path) {
    // What the board held is kept before it is replaced; a disk that refuses costs the
    // history, never the write.
    const ParameterHistory::Kept kept = history_.keepBeforeWrite(transfer_, number, kAttempts);
    using Keep = ParameterHistory::KeepOutcome;
    // A board that does not answer the read for the history ends the run before anything is
    // written to it.
    if (kept.outcome == Keep::NoReply) {
      sayNoReply();
      return kParamsNoReply;
    }
    if (kept.outcome == Keep::Refused) say(ParameterHistory::NotKeptText(kept.reason), true);
    else if (kept.outcome == Keep::Kept)
      say(ParameterHistory::KeptText(number, kept.asRead.name(), kept.path));
    bool exact = false;
    // Has to follow keepBeforeWrite: a file without usable saved bytes lays its keys over the
    // working set, which must by then be the board's present one.
    const ParameterSet record = recordFrom(path, &exact);
    // writeSet takes just the number and sends the working set, so the record must be put there
    // first.
    transfer_.working() = record;
    transfer_.writeSet(number);
    // The write is judged by this read-back alone. record is a separate copy, so reading into the
    // working set cannot alter what is compared against.
    const ParameterReadBack::Result check =
        ParameterReadBack::Check(transfer_, number, record, kAttempts);
    if (check.outcome == ParameterReadBack::Outcome::NoReply) {
      sayNoReply();
      return kParamsNoReply;
    }
    for (const ReadBackDifference& d : check.differences)
      say(ParameterReadBack::Line(d, true), true);
    if (check.outcome == ParameterReadBack::Outcome::Differs) {
      say(ParameterReadBack::DiffersText(number), true);
      return kParamsReadBack;
    }
    // Reached only after a write that compared equal; a failed one returns earlier and leaves the
    // history unpruned.
    history_.prune();
    say((exact ? CliTexts::tr("%1 -> Parametersatz %2 \"%3\" geschrieben und verglichen: OK "
                              "(alle 65 Bytes / all 65 bytes)")
               : CliTexts::tr("%1 -> Parametersatz %2 \"%3\" geschrieben und verglichen: OK"))
            .arg(path, QString::number(number), record.name()));
    return kParamsOk;
  }

  // Compares the board's set with the file and writes to neither. The result is 0 for no
  // difference and 1 for at least one, which a script can test.
  int diffWithFile(int number) {
    if (!readSet(number)) return kParamsNoReply;
    QString error;
    const auto differences = ParameterDiff::Compare(transfer_.working(), req_.file, &error);
    // The error must be looked at before the list: after a failed comparison an empty list would
    // pass for equality.
    if (!error.isEmpty()) return fileError(error);
    say(ParameterDiff::Text(differences).trimmed());
    return differences.empty() ? kParamsOk : kParamsDiffers;
  }

  const Request& req_;
  std::map<QString, IniFile> read_;  // the --in files, read before the board is asked
  // Members are built in this order and destroyed in reverse. transfer_ and probe_ use the link's
  // services and transfer_ uses store_, so link_ and store_ must stay ahead of them.
  HeadlessLink link_;
  ParameterStore store_;
  ParameterTransfer transfer_;
  VersionProbe probe_;
  ParameterHistory history_;
};

int ListHistory(const CommandLine& line, const HeadlessSetup& setup) {
  // --history itself is the one entry allowed; a second one, such as --port, gives the usage.
  if (line.given.size() != 1) {
    std::fprintf(setup.err, "flugkreisel-tool: %s\n%s",
                 CliTexts::tr("--history takes no other argument").toUtf8().constData(),
                 Usage().constData());
    return kParamsUsage;
  }
  // The settings store and the data folder are named after the application.
  std::unique_ptr<QCoreApplication> ownApp;
  static int argc = 1;
  static char arg0[] = "flugkreisel-tool";
  static char* argv[] = {arg0, nullptr};
  if (!QCoreApplication::instance()) ownApp = std::make_unique<QCoreApplication>(argc, argv);
  const QString root =
      setup.historyRoot.isEmpty() ? ParameterHistory::DefaultRoot() : setup.historyRoot;
  const std::vector<ParameterHistory::Entry> entries = ParameterHistory(root, 0).entries();
  // An empty history is no failure: the text names the folder searched and the exit code stays 0.
  if (entries.empty())
    std::fprintf(setup.out, "%s\n", ParameterHistory::EmptyText(root).toUtf8().constData());
  for (const ParameterHistory::Entry& e : entries)
    std::fprintf(setup.out, "%s\n",
                 CliTexts::tr("%1  Satz %2  \"%3\"  %4")
                     .arg(e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          QString::number(e.set), e.name, QDir::toNativeSeparators(e.path))
                     .toUtf8()
                     .constData());
  std::fflush(setup.out);
  return kParamsOk;
}

}  // namespace

int RunParamsCommand(const QStringList& arguments) {
  return RunParamsCommand(arguments, HeadlessSetup{});
}

int RunParamsCommand(const QStringList& arguments, const HeadlessSetup& setup) {
  // The command is looked for before parsing, so arguments that belong to another command give -1
  // without a parse error being printed for them.
  if (!arguments.contains(kHistory) && !arguments.contains(kRead) && !arguments.contains(kWrite) &&
      !arguments.contains(kDiff))
    return -1;
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.error.isEmpty()) return RefuseArguments(line, setup.err);
  return RunParamsCommand(line, setup);
}

int RunParamsCommand(const CommandLine& line, const HeadlessSetup& setup) {
  if (line.command == kHistory) return ListHistory(line, setup);
  if (line.command != kRead && line.command != kWrite && line.command != kDiff) return -1;
  const Request req = Parse(line);
  if (!req.error.isEmpty()) {
    std::fprintf(setup.err, "flugkreisel-tool: %s\n%s", req.error.toUtf8().constData(),
                 Usage().constData());
    return kParamsUsage;
  }
  bool numeric = false;
  // With "all" the 1 merely passes the range checks in run(), which then goes through sets 1 to 5.
  // Text such as "x" is a usage error here, while "0" or "9" is a number and is refused in run()
  // with kParamsRefused.
  const int number = req.all ? 1 : req.setText.toInt(&numeric);
  if (!req.all && !numeric) {
    std::fprintf(setup.err, "flugkreisel-tool: %s\n%s",
                 CliTexts::tr("\"%1\" is not a set number").arg(req.setText).toUtf8().constData(),
                 Usage().constData());
    return kParamsUsage;
  }
  ParamsRun run(req, setup);
  const int code = run.run(number);
  run.finish();
  return code;
}

}  // namespace fk::cli
