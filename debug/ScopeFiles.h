#pragma once
// "Export (.csv)" and "Load (.csv)": the questions, the file dialogs, the reports.
#include <QLocale>
#include <QString>

#include "ScopeCsv.h"
#include "link/Dialogs.h"

namespace fk {

class ScopeFiles {
 public:
  ScopeFiles(Dialogs& dialogs, Scope& scope) : dialogs_(dialogs), scope_(scope) {}

  // Long files report their progress here (the window shows it and keeps polling).
  void setProgress(ScopeCsv::Progress progress) { progress_ = std::move(progress); }
  // The locale whose decimal separator the files use; the user's by default.
  void setLocale(const QLocale& locale) { locale_ = locale; }

  void BExportCSVClick();
  void BLoadCSVClick();

 private:
  void fileError(const QString& path, const QString& reason);

  Dialogs& dialogs_;
  Scope& scope_;
  ScopeCsv::Progress progress_;
  QLocale locale_;
  QString dir_;
};

}  // namespace fk
