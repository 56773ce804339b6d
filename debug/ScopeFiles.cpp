#include "ScopeFiles.h"

#include "core/CoreTexts.h"
#include "core/UserFile.h"

namespace fk {
namespace {
const QString kFilter = QStringLiteral("*.csv (*.csv);;*.* (*.*)");

// A file replaced by an export holds separated columns (or only the index heading); a HEX or
// parameter file named by mistake is not replaced. A day of records is some hundred MiB.
bool LooksLikeCsv(const QByteArray& head) {
  const QByteArray first = head.left(head.indexOf('\n'));
  return userfile::IsText(head) &&
         (first.contains(';') || first.contains(',') || first.startsWith('"'));
}
}  // namespace

UserFileKind ScopeFiles::CsvKind() {
  return {tr("ist keine CSV-Datei / is not a CSV file"), qint64(1) << 30, &LooksLikeCsv};
}

void ScopeFiles::fileError(const QString& path, const QString& reason) {
  dialogs_.message(texts::ErrorWord(), path + QStringLiteral("\n\n") + reason, DlgIcon::Error,
                   DlgButtons::Ok);
}

void ScopeFiles::exportCsv() {
  if (scope_.SampleIndex() < 2) {
    dialogs_.message(tr("FEHLER / ERROR"), tr("Keine Werte zum Exportieren.\n\nNo data."),
                     DlgIcon::Error, DlgButtons::Ok);
    return;
  }
  const QString path = dialogs_.saveFile(tr("Save as..."), dir_, kFilter, DlgSave::ConfirmReplace,
                                         QStringLiteral("csv"));
  if (path.isEmpty()) return;
  const DlgAnswer answer = dialogs_.message(
      tr("Export CSV..."),
      tr("Nur aktive/sichtbare Daten speichern ?  (Save only active/visible data ?) "
         "\n\nJA (YES) = nur sichtbare  (only visible)\nNEIN (NO) = alle Daten (all data)"),
      DlgIcon::Question, DlgButtons::YesNo);

  // Written beside the old file and put in its place only when complete; unbuffered, so a
  // full disk fails the write itself, where commit() would not see it.
  UserFileWriter file;
  FileError error;
  if (!file.open(path, CsvKind(), &error)) {
    fileError(path, error.reason);
    return;
  }
  bool cancelled = false;
  bool written = false;
  {
    const ScopeCsv::Progress report = makeProgress();
    const auto progress = [&](qint64 done, qint64 total) {
      if (report && !report(done, total)) cancelled = true;
      return !cancelled;
    };
    written = ScopeCsv::Write(file.device(), scope_, answer == DlgAnswer::Yes, locale_, progress);
  }
  if (cancelled) {
    file.cancel();
    return;
  }
  const QString writeError = file.device().errorString();
  if (!written) {
    file.cancel();
    fileError(path, writeError);
  } else if (!file.commit(&error)) {
    fileError(path, error.reason);
  }
}

void ScopeFiles::loadCsv() {
  const QString path = dialogs_.openFile(tr("Load CSV..."), dir_, kFilter);
  if (path.isEmpty()) return;
  FileError error;
  const std::optional<QByteArray> text = userfile::Read(path, CsvKind(), &error);
  if (!text) {
    fileError(path, error.reason);
    return;
  }
  ScopeTable table = ScopeCsv::Read(*text, locale_, makeProgress());
  if (table.cancelled) return;
  int records = 0;
  const qint64 skipped = table.skipped;
  if (table.lines < 2) {
    scope_.showEmptyLoad();
  } else {
    records = table.lines - 1;
    scope_.takeTable(std::move(table));
  }
  dialogs_.message(tr("Info"),
                   tr("%1 records loaded.\n%2 values skipped.").arg(records).arg(skipped),
                   DlgIcon::Information, DlgButtons::Ok);
}

}  // namespace fk
