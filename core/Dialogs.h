#pragma once
// Everything that asks a person something goes through here, so tests can answer.
#include <QString>
#include <QStringList>

namespace fk {

enum class DlgIcon { None, Error, Warning, Question, Information };
// YesNoDefaultNo: Enter answers No, for a Yes that gives something up.
enum class DlgButtons { Ok, YesNo, YesNoDefaultNo };
enum class DlgAnswer { Ok, Yes, No };
// What a save dialog does when the chosen file exists: ask before it is replaced, or take it
// without a question because the file is then updated in place.
enum class DlgSave { ConfirmReplace, UpdateInPlace };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual DlgAnswer message(const QString& caption, const QString& text, DlgIcon icon,
                            DlgButtons buttons) = 0;
  // A question answered by one of buttons (their texts, left to right); returns its index.
  // Enter answers defaultButton; Escape and the close box answer cancelButton, which is also
  // the answer where nobody can be asked.
  virtual int choose(const QString& /*caption*/, const QString& /*text*/, DlgIcon /*icon*/,
                     const QStringList& /*buttons*/, int /*defaultButton*/, int cancelButton) {
    return cancelButton;
  }
  // Return an empty string when the person cancels. dir is updated to the chosen folder.
  virtual QString openFile(const QString& caption, QString& dir, const QString& filter) = 0;
  // A name typed without a suffix gets defaultSuffix before the dialog asks whether to
  // replace an existing file, so the question is about the file that will be written.
  virtual QString saveFile(const QString& caption, QString& dir, const QString& filter,
                           DlgSave mode = DlgSave::ConfirmReplace,
                           const QString& defaultSuffix = {}) = 0;
};

}  // namespace fk
