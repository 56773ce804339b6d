#pragma once
// A control's text as the person reads it: the mnemonic's "&" is only the underline.
#include <QString>

namespace fk::test {

inline QString ShownText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" is one "&"
    shown += text[i];
  }
  return shown;
}

}  // namespace fk::test
