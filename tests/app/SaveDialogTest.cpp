// The real save dialog (Qt's own, offscreen): a file that is updated in place is taken
// without a replace question, and a name typed without its suffix is asked about as the file
// with the suffix, before anything is replaced.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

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
  fk::QtDialogs dialogs;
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

namespace {

// Calls step with the topmost modal widget every few milliseconds while the dialogs run their
// own event loops; gives up (rejecting whatever is open) after ten seconds.
class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(QWidget*)> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (++ticks_ > 2000) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        return;
      }
      if (modal) step_(modal);
    });
    timer_.start(5);
  }
  bool gaveUp() const { return ticks_ > 2000; }

 private:
  std::function<void(QWidget*)> step_;
  QTimer timer_;
  int ticks_ = 0;
};

void Type(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClicks(edit, name);
  // Queued: the question it may bring runs a loop of its own, which must not be inside the
  // driver's tick (a timer does not fire inside itself).
  QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
}

}  // namespace

TEST(SaveDialog, aNameTypedWithoutTheSuffixIsAskedAboutWithItAndNoKeepsTheFile) {
  QTemporaryDir dir;
  {
    QFile old(dir.filePath(QStringLiteral("flight.csv")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("732 records");
  }
  fk::QtDialogs dialogs;
  const QString filter = QStringLiteral("*.csv (*.csv);;*.* (*.*)");
  QString folder = dir.path();

  QString question;
  bool typed = false;
  ModalDriver answerNo([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      question = box->text();
      box->button(QMessageBox::No)->click();
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (!typed) {
        typed = true;
        Type(files, QStringLiteral("flight"));
      } else if (!question.isEmpty()) {
        files->reject();  // No, then Cancel
      }
    }
  });
  EXPECT_EQ(dialogs.saveFile(QStringLiteral("Save as..."), folder, filter,
                             fk::DlgSave::ConfirmReplace, QStringLiteral("csv")),
            QString());
  EXPECT_FALSE(answerNo.gaveUp());
  EXPECT_TRUE(question.startsWith(QStringLiteral("flight.csv "))) << question.toStdString();
  QFile old(dir.filePath(QStringLiteral("flight.csv")));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "732 records");
}

TEST(SaveDialog, aNewNameComesBackWithTheSuffixAndTheFolderIsKept) {
  QTemporaryDir dir;
  fk::QtDialogs dialogs;
  QString folder = dir.path();
  int questions = 0;
  bool typed = false;
  ModalDriver typeName([&](QWidget* modal) {
    if (qobject_cast<QMessageBox*>(modal)) ++questions;
    if (auto* files = qobject_cast<QFileDialog*>(modal); files && !typed) {
      typed = true;
      Type(files, QStringLiteral("fresh"));
    }
  });
  EXPECT_EQ(dialogs.saveFile(QStringLiteral("Save as..."), folder, QStringLiteral("*.csv (*.csv)"),
                             fk::DlgSave::ConfirmReplace, QStringLiteral("csv")),
            QDir(dir.path()).filePath(QStringLiteral("fresh.csv")));
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(QDir(folder), QDir(dir.path()));
}
