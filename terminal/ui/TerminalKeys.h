#pragma once
// What a key typed into the terminal sends to the board.
#include <QByteArray>
#include <QString>
#include <Qt>

namespace fk {

// The key's characters in the board's code page (characters it lacks are left out), or the
// control character of Ctrl+letter; empty for keys that send nothing.
QByteArray TerminalKeyBytes(int key, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace fk
