// The message boxes as a person meets them: Enter takes the default button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/QtDialogs.h"

namespace {

// Presses Enter in the box once it is up, as a person would.
fk::DlgAnswer AnswerWithEnter(fk::DlgButtons buttons) {
  fk::QtDialogs dialogs;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    QTest::keyClick(box, Qt::Key_Return);
  });
  poll.start(20);
  return dialogs.message(QStringLiteral("Hinweis"), QStringLiteral("Weiter ?"),
                         fk::DlgIcon::Question, buttons);
}

TEST(QtDialogs, enterAnswersNoWhereNoIsTheDefaultAndYesElsewhere) {
  EXPECT_EQ(AnswerWithEnter(fk::DlgButtons::YesNoDefaultNo), fk::DlgAnswer::No);
  EXPECT_EQ(AnswerWithEnter(fk::DlgButtons::YesNo), fk::DlgAnswer::Yes);
}

}  // namespace
