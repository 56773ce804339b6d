#include "ParamsCommand.h"

#include <QDir>
#include <cstdio>

#include "cli/HeadlessLink.h"
#include "core/UserFile.h"
#include "link/BoardPort.h"
#include "settings/EditorRules.h"
#include "settings/ParameterBackup.h"
#include "settings/ParameterDiff.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsFrameAdapter.h"
#include "settings/VersionProbe.h"

namespace fk::cli {
namespace {

const QString kRead = QStringLiteral("--read-params");
const QString kWrite = QStringLiteral("--write-params");
const QString kDiff = QStringLiteral("--diff-params");
const QString kOut = QStringLiteral("--out");
const QString kIn = QStringLiteral("--in");
const QString kPort = QStringLiteral("--port");
constexpr int kSets = 5;
constexpr int kAttempts = 3;  // a frame lost on the line is asked for again

const char* kUsage =
    "usage: flugkreisel-tool --read-params N|all --out FILE.fkp|DIR --port NAME\n"
    "       flugkreisel-tool --write-params N --in FILE.fkp --port NAME\n"
    "       flugkreisel-tool --diff-params N --in FILE.fkp --port NAME\n"
    "N is a parameter set from 1 to 5; \"all\" writes set1.fkp ... set5.fkp into DIR.\n";

struct Request {
  bool write = false;  // the command takes --in
  bool diff = false;
  bool all = false;
  QString setText;
  QString file;
  QString port;
  QString error;
};

Request Parse(const QStringList& args) {
  Request r;
  bool command = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const QString value = i + 1 < args.size() ? args[i + 1] : QString();
    if (!ParamsOptions().contains(a)) {
      r.error = QStringLiteral("unknown argument \"%1\"").arg(a);
      break;
    }
    if (value.isEmpty()) {
      r.error = QStringLiteral("%1 needs a value").arg(a);
      break;
    }
    ++i;
    if (a == kRead || a == kWrite || a == kDiff) {
      if (command) r.error = QStringLiteral("only one of --read-params, --write-params and --diff-params");
      command = true;
      r.write = a != kRead;
      r.diff = a == kDiff;
      r.setText = value;
    } else if (a == kOut || a == kIn) {
      r.file = value;
    } else {
      r.port = value;
    }
  }
  if (!r.error.isEmpty()) return r;
  r.all = !r.write && r.setText == QStringLiteral("all");
  if (args.contains(r.write ? kOut : kIn))
    r.error = r.write ? QStringLiteral("%1 takes --in").arg(r.diff ? kDiff : kWrite) : QStringLiteral("--read-params takes --out");
  else if (r.file.isEmpty()) r.error = r.write ? QStringLiteral("--in FILE is missing") : QStringLiteral("--out FILE is missing");
  else if (r.port.isEmpty()) r.error = QStringLiteral("--port NAME is missing");
  return r;
}

class ParamsRun {
 public:
  explicit ParamsRun(const Request& req)
      : req_(req), link_(req.port), transfer_(link_.services, store_),
        frames_(link_.dispatcher, transfer_), probe_(link_.services) {}

  int run(int number) {
    if (number <= 0) {
      link_.dialogs.message(QStringLiteral("FEHLER"), ParameterTransfer::DefaultSetText(),
                            DlgIcon::Error, DlgButtons::Ok);
      return kParamsRefused;
    }
    if (number > kSets) {
      say(QStringLiteral("FEHLER: Parametersatz %1 gibt es nicht (1-5) / no such set").arg(number), true);
      return kParamsRefused;
    }
    // The file is looked at before the board: a wrong pick costs the board nothing.
    if (const int code = checkFile(); code != kParamsOk) return code;
    if (!link_.open()) return kParamsNoReply;
    if (const int code = checkBoard(); code != kParamsOk) return code;
    if (!req_.write && !req_.all) return readToFile(number, req_.file);
    if (!req_.write) {
      if (!QDir().mkpath(req_.file)) {
        say(QStringLiteral("FEHLER: Ordner nicht anlegbar / cannot create ") + req_.file, true);
        return kParamsFile;
      }
      for (int n = 1; n <= kSets; ++n)
        if (const int code = readToFile(n, QDir(req_.file).filePath(QStringLiteral("set%1.fkp").arg(n)));
            code != kParamsOk)
          return code;
      return kParamsOk;
    }
    return req_.diff ? diffWithFile(number) : writeFromFile(number);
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
      say(QStringLiteral("FEHLER: ") + PortLostText(transfer_.portLostReason()), true);
    else
      say(ParameterTransfer::NoDataText().simplified(), true);
  }

  int checkFile() {
    QString error;
    if (req_.write) {
      input_ = ParameterFile::Read(req_.file, &error);
      if (!input_) return fileError(error);
    } else if (!req_.all) {
      FileError target;
      if (!userfile::CheckTarget(req_.file, ParameterFile::Kind(), &target)) return fileError(target.text);
    }
    return kParamsOk;
  }

  int fileError(const QString& error) {
    say(QStringLiteral("FEHLER: ") + error, true);
    return kParamsFile;
  }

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
    for (int attempt = 0; attempt < kAttempts && transfer_.portLostReason().isEmpty(); ++attempt)
      if (transfer_.readSet(number)) return true;
    sayNoReply();
    return false;
  }

  int readToFile(int number, const QString& path) {
    QString error;
    switch (ParameterBackup::ReadSetToFile(transfer_, number, path, kAttempts, &error)) {
      case ParameterBackup::SetResult::Ok: break;
      case ParameterBackup::SetResult::NoReply:
        sayNoReply();
        return kParamsNoReply;
      case ParameterBackup::SetResult::File:
        say(QStringLiteral("FEHLER: ") + error, true);
        return kParamsFile;
    }
    say(QStringLiteral("Parametersatz %1 \"%2\" -> %3").arg(number).arg(transfer_.working().name(), path));
    return kParamsOk;
  }

  int writeFromFile(int number) {
    // The bytes the file does not carry keep the board's values.
    if (!readSet(number)) return kParamsNoReply;
    ParameterSet record = transfer_.working();
    ParameterFile::Apply(*input_, record);
    EditorRules::NormalizeAsEditor(record);
    transfer_.working() = record;
    transfer_.writeSet(number);
    if (!readSet(number)) return kParamsNoReply;
    const ParameterSet& back = transfer_.working();
    int differences = 0;
    for (std::size_t i = 0; i < ParameterSet::kSize; ++i) {
      if (back[i] == record[i]) continue;
      ++differences;
      say(QStringLiteral("Byte %1: geschrieben / written %2, gelesen / read %3")
              .arg(i).arg(record[i]).arg(back[i]), true);
    }
    if (differences > 0) {
      say(QStringLiteral("FEHLER: Parametersatz %1 weicht ab / read-back differs").arg(number), true);
      return kParamsReadBack;
    }
    say(QStringLiteral("%1 -> Parametersatz %2 \"%3\" geschrieben und verglichen: OK")
            .arg(req_.file).arg(number).arg(record.name()));
    return kParamsOk;
  }

  int diffWithFile(int number) {
    if (!readSet(number)) return kParamsNoReply;
    QString error;
    const auto differences = ParameterDiff::Compare(transfer_.working(), req_.file, &error);
    if (!error.isEmpty()) return fileError(error);
    say(ParameterDiff::Text(differences).trimmed());
    return differences.empty() ? kParamsOk : kParamsDiffers;
  }

  const Request& req_;
  std::optional<IniFile> input_;  // --in, read before the board is asked
  HeadlessLink link_;
  ParameterStore store_;
  ParameterTransfer transfer_;
  SettingsFrameAdapter frames_;
  VersionProbe probe_;
};

}  // namespace

const QStringList& ParamsOptions() {
  static const QStringList options = {kRead, kWrite, kDiff, kOut, kIn, kPort};
  return options;
}

int RunParamsCommand(const QStringList& arguments) {
  if (!arguments.contains(kRead) && !arguments.contains(kWrite) && !arguments.contains(kDiff))
    return -1;
  const Request req = Parse(arguments);
  if (!req.error.isEmpty()) {
    std::fprintf(stderr, "flugkreisel-tool: %s\n%s", req.error.toUtf8().constData(), kUsage);
    return kParamsUsage;
  }
  bool numeric = false;
  const int number = req.all ? 1 : req.setText.toInt(&numeric);
  if (!req.all && !numeric) {
    std::fprintf(stderr, "flugkreisel-tool: \"%s\" is not a set number\n%s",
                 req.setText.toUtf8().constData(), kUsage);
    return kParamsUsage;
  }
  ParamsRun run(req);
  const int code = run.run(number);
  run.finish();
  return code;
}

}  // namespace fk::cli
