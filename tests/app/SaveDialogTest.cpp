// The real save dialog: a file that is updated in place is taken without a replace question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "app/QtDialogs.h"

namespace {

struct Seen {
  bool noQuestionOption = false;
  int questions = 0;
};

// Picks path in the file dialog once it is open, and answers "Yes" to a question over it.
Seen SaveOver(const QString& path, fk::DlgSave mode, QString& chosen) {
  Seen seen;
  bool picked = false;
  int ticks = 0;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++ticks > 100000 && modal) {  // a dialog that never got its answer fails, not hangs
      QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++seen.questions;
      box->button(QMessageBox::Yes)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !picked) {
      picked = true;
      seen.noQuestionOption = dialog->testOption(QFileDialog::DontConfirmOverwrite);
      dialog->selectFile(path);
      // As "Save" does; queued, so this watcher can answer a question it asks.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
  });
  watcher.start();
  QtDialogs dialogs;
  QString dir = QFileInfo(path).absolutePath();
  chosen = dialogs.saveFile(QStringLiteral("Parameter sichern"), dir,
                            QStringLiteral("Parameterdatei (*.fkp)"), mode);
  return seen;
}

TEST(QtDialogs, aSaveDialogAsksToReplaceAnExistingFileOnlyWhenItIsNotUpdatedInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.fkp");
  QFile existing(path);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("[Setup]\r\nName=da\r\n");
  existing.close();

  QString chosen;
  const Seen inPlace = SaveOver(path, fk::DlgSave::UpdateInPlace, chosen);
  EXPECT_TRUE(inPlace.noQuestionOption);
  EXPECT_EQ(inPlace.questions, 0);
  EXPECT_EQ(chosen, path);

  const Seen replacing = SaveOver(path, fk::DlgSave::ConfirmReplace, chosen);
  EXPECT_FALSE(replacing.noQuestionOption);
  EXPECT_EQ(replacing.questions, 1);
  EXPECT_EQ(chosen, path);
}

}  // namespace
