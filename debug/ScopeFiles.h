#pragma once
// "Export (.csv)" and "Load (.csv)": the questions, the file dialogs, the reports.
#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <functional>

#include "ScopeCsv.h"
#include "core/Dialogs.h"

namespace fk {

struct UserFileKind;

class ScopeFiles {
  Q_DECLARE_TR_FUNCTIONS(ScopeFiles)

 public:
  ScopeFiles(Dialogs& dialogs, Scope& scope) : dialogs_(dialogs), scope_(scope) {}

  // Makes the progress report of one file while it is written or read (the window shows a
  // box and keeps polling); it is made after the dialogs and questions and dropped before the
  // report, so nothing it shows ever covers them.
  using ProgressMaker = std::function<ScopeCsv::Progress()>;
  void setProgress(ProgressMaker maker) { progress_ = std::move(maker); }
  // The locale whose decimal separator the files use; the user's by default.
  void setLocale(const QLocale& locale) { locale_ = locale; }

  // The scope's CSV files as targets: an existing file that is no CSV is not replaced.
  static UserFileKind CsvKind();

  void exportCsv();
  void loadCsv();

 private:
  void fileError(const QString& path, const QString& reason);

  Dialogs& dialogs_;
  Scope& scope_;
  ScopeCsv::Progress makeProgress() const { return progress_ ? progress_() : ScopeCsv::Progress(); }

  ProgressMaker progress_;
  QLocale locale_;
  QString dir_;
};

}  // namespace fk
