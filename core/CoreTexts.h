#pragma once
// Texts every part of the program shows. Each is a function, so that a translation can take
// them over without a change at the callers.
#include <QCoreApplication>
#include <QString>

namespace fk::texts {

// The word for a failure: the caption of an error box, the verdict of a step that failed.
inline QString ErrorWord() { return QCoreApplication::translate("CoreTexts", "FEHLER"); }
// Leads an error line in the terminal, a status line or on standard error.
inline QString ErrorPrefix() { return QCoreApplication::translate("CoreTexts", "FEHLER: "); }
// The caption of a box that asks before going on.
inline QString NoticeCaption() { return QCoreApplication::translate("CoreTexts", "Hinweis"); }

}  // namespace fk::texts
