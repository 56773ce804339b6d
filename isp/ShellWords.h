#pragma once
// Splits a line of options into words as a shell does, so that a setting becomes arguments
// of one program and never a command of its own.
#include <QString>
#include <QStringList>

namespace fk {

// Blanks separate words; '...' keeps everything literally; "..." keeps blanks and takes \"
// and \\ as escapes; outside quotes a backslash escapes a blank, a quote or a backslash and
// stands for itself before anything else (so Windows paths survive). An unclosed quote runs
// to the end of the line. "" gives an empty word.
QStringList SplitShellWords(const QString& line);

}  // namespace fk
