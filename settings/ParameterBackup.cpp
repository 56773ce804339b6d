/*
 * Saves the board's parameter sets, one file each, into a folder named after the time of the run.
 * run() first makes sure that a compatible board answers, then has ReadSetToFile fetch and write
 * one set after the other into a ".part" folder, which gets its final name once all of them are
 * there. A failure on the board's side ends as NoBoard, one on the disk's side as DiskRefused.
 * runBeforeRisk turns that outcome into a yes or no for the step the caller is about to take.
 */
#include "ParameterBackup.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

#include "core/CoreTexts.h"
#include "core/UserData.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"
#include "link/BoardPort.h"
#include "link/CommandCatalogue.h"
#include "settings/EditorRules.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterTransfer.h"
#include "settings/VersionProbe.h"

namespace fk {

// Asks until one read succeeds or the attempts are used up; with attempts at 0 the board is not
// asked and the result is NoReply. The transfer's working set is left normalized, not as it was
// read.
ParameterBackup::SetResult ParameterBackup::ReadSetToFile(ParameterTransfer& transfer, int number,
                                                          const QString& path, int attempts,
                                                          QString* error) {
  bool got = false;
  for (int attempt = 0; attempt < attempts && !got; ++attempt) got = transfer.readSet(number);
  if (!got) return SetResult::NoReply;
  ParameterSet& set = transfer.working();
  // The copy has to be taken before the next call, because set refers to the working record and
  // NormalizeAsEditor changes its bytes in place.
  const ParameterSet asRead = set;
  EditorRules::NormalizeAsEditor(set);
  return ParameterFile::Save(path, set, error, &asRead) ? SetResult::Ok : SetResult::File;
}

QString ParameterBackup::DefaultRoot() { return userdata::Folder(QStringLiteral("backups")); }

namespace {
// The suffix of a run folder while its files are written.
const QString kPartial = QStringLiteral(".part");
}  // namespace

// The parts run from year to second, so names sort by time, and there is no colon, which Windows
// does not allow in file names.
QString ParameterBackup::FolderName(const QDateTime& at) {
  return at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

ParameterBackup::ParameterBackup(Services& services, QString root)
    : s_(services), root_(std::move(root)) {}

ParameterBackup::Result ParameterBackup::noBoard(const QString& why) {
  WriteColored(s_.terminal, TermColor::Yellow,
               QCoreApplication::translate(
                   "ParameterBackup",
                   "\n\rKeine Sicherung der Parameter (%1) / no backup of the parameters")
                   .arg(why));
  return {Outcome::NoBoard, {}, why};
}

ParameterBackup::Result ParameterBackup::diskRefused(const QString& why) {
  WriteColored(s_.terminal, TermColor::LightRed,
               QCoreApplication::translate("ParameterBackup",
                                           "\n\rFEHLER: Parameter nicht gesichert (%1) / "
                                           "the parameters could not be saved")
                   .arg(why));
  return {Outcome::DiskRefused, {}, why};
}

QString ParameterBackup::QuestionText(const QString& reason) {
  return QCoreApplication::translate("ParameterBackup",
                                     "Die Parameter konnten nicht gesichert werden:\n%1\n\n"
                                     "Ohne Sicherung fortfahren ?\n\n"
                                     "The parameters could not be saved. Go on without a backup ?")
      .arg(reason);
}

// Returns whether the caller may go on. Only DiskRefused can stop it: with NoBoard the answer is
// true without a question. out is filled in either case.
bool ParameterBackup::runBeforeRisk(WhenDiskRefuses policy, Result* out) {
  const Result result = run();
  if (out) *out = result;
  if (result.outcome != Outcome::DiskRefused) return true;
  // The question is asked only under the Ask policy; any other policy refuses at once. "No" is the
  // preset answer.
  const bool goOn =
      policy == WhenDiskRefuses::Ask &&
      s_.dialogs.message(texts::NoticeCaption(), QuestionText(result.reason), DlgIcon::Question,
                         DlgButtons::YesNoDefaultNo) == DlgAnswer::Yes;
  if (goOn)
    WriteColored(s_.terminal, TermColor::Yellow,
                 QCoreApplication::translate(
                     "ParameterBackup", "\n\rOhne Sicherung weiter / going on without a backup"));
  else
    WriteColored(s_.terminal, TermColor::LightRed,
                 QCoreApplication::translate("ParameterBackup", "\n\rABBRUCH."));
  return goOn;
}

ParameterBackup::Result ParameterBackup::run() {
  if (!s_.port.isOpen())
    return noBoard(QCoreApplication::translate("ParameterBackup", "Port geschlossen"));
  // The replies are frames, not text for the terminal: shown, they would overwrite its lines.
  struct TerminalOff {
    BoardPort& port;
    // Read before the constructor's body detaches the terminal, so it holds the state from before
    // the run.
    bool was = port.terminalAttached();
    TerminalOff(BoardPort& p) : port(p) { port.attachTerminal(false); }
    // Runs on each return below, so a failed run restores the terminal too, and one that was
    // already detached stays so.
    ~TerminalOff() { port.attachTerminal(was); }
  } terminalOff{s_.port};
  // Declared before the transfer that is given it, so it is destroyed after it.
  ParameterStore store;
  // Takes the sets and channel values over from the settings window while it lives.
  ParameterTransfer transfer(s_, store);
  {
    // The block ends the probe's life before the first set is requested.
    VersionProbe probe(s_);
    const auto compat = probe.compatibility(kProbeAttempts);
    if (!compat) return noBoard(QCoreApplication::translate("ParameterBackup", "keine Antwort"));
    // A board that answers with another compatibility number also counts as NoBoard, so
    // runBeforeRisk lets the caller go on without a backup.
    if (*compat != VersionProbe::kCompatibility)
      return noBoard(QCoreApplication::translate("ParameterBackup", "nicht kompatibel"));
  }

  // Tested after the board: with no board there is nothing to save, and a missing folder should
  // not raise the question then.
  if (root_.isEmpty())
    return diskRefused(
        QCoreApplication::translate("ParameterBackup", "kein Datenordner / no data folder"));
  // Two runs in the same second get folders of their own.
  const QString base = QDir(root_).filePath(FolderName(QDateTime::currentDateTime()));
  QString folder = base;
  // If the plain name is taken, "_2" is tried, then "_3" and so on. A ".part" folder left by an
  // interrupted run blocks its name as well, so its old files do not mix with new ones.
  for (int n = 2; QFileInfo::exists(folder) || QFileInfo::exists(folder + kPartial); ++n)
    folder = base + QStringLiteral("_%1").arg(n);
  // Filled under another name and renamed when whole: half a backup would pass for a whole
  // one, also when the program is killed or the power fails in the middle.
  const QString partial = folder + kPartial;
  // Creates missing parent folders too, so the root need not exist before the first backup.
  if (!QDir().mkpath(partial))
    return diskRefused(
        QCoreApplication::translate("ParameterBackup", "Ordner nicht anlegbar / cannot create %1")
            .arg(QDir::toNativeSeparators(partial)));

  // One set that fails ends the run and removes the files already written, since a backup counts
  // only with all sets in it.
  for (int n = 1; n <= kSets; ++n) {
    QString error;
    const QString path = QDir(partial).filePath(QStringLiteral("set%1.fkp").arg(n));
    switch (ReadSetToFile(transfer, n, path, kSetAttempts, &error)) {
      case SetResult::Ok: break;
      case SetResult::NoReply:
        QDir(partial).removeRecursively();
        return noBoard(
            QCoreApplication::translate("ParameterBackup", "Satz %1 nicht empfangen").arg(n));
      case SetResult::File: QDir(partial).removeRecursively(); return diskRefused(error);
    }
  }
  if (!QDir().rename(partial, folder)) {
    // The sets are all written at this point, but under the ".part" name they do not count as a
    // backup, so they go as well.
    QDir(partial).removeRecursively();
    return diskRefused(QCoreApplication::translate("ParameterBackup",
                                                   "Ordner nicht umbenennbar / cannot rename %1")
                           .arg(QDir::toNativeSeparators(partial)));
  }
  WriteColored(s_.terminal, TermColor::Green,
               QCoreApplication::translate("ParameterBackup",
                                           "\n\rParameter gesichert / parameters saved: %1")
                   .arg(QDir::toNativeSeparators(folder)));
  // The one return that carries a folder; the failures leave it empty and give a reason instead.
  return {Outcome::Saved, folder, {}};
}

}  // namespace fk
