#pragma once
// The scope's CSV files: written with ";" in the system's code page with CRLF, read by
// splitting every line at runs of "," and ";".
#include <QByteArray>
#include <QByteArrayList>
#include <QLocale>
#include <functional>

#include "Scope.h"

class QIODevice;

namespace fk {

class ScopeCsv {
 public:
  // Called now and then with the work done and the work to do; false cancels.
  using Progress = std::function<bool(qint64 done, qint64 total)>;

  // "1,5;;x" gives "1", "5", "x". With decimalComma a line that holds a ";" is split at ";"
  // only ("1,5;;x" gives "1,5", "x"): that is how the export writes a decimal comma.
  static QByteArrayList Tokens(const QByteArray& line, bool decimalComma = false);
  // The file's lines, ended by CR, LF or CRLF; a last line break ends no further line.
  static QByteArrayList Lines(const QByteArray& text);

  // General format with up to 15 significant digits; whole numbers without a separator.
  static QByteArray FormatValue(double v, QChar decimalPoint);
  // A number in the locale's decimal format; false for anything else.
  static bool ParseValue(QByteArrayView token, const QLocale& locale, float& out);

  // Header and one line per sample of the series chosen (all, or only the active ones).
  // A missing value is written as "" so that the columns stay in place when read back.
  static bool Write(QIODevice& out, const Scope& scope, bool onlyActive, const QLocale& locale,
                    const Progress& progress = {});
  // The same lines one at a time, for a recording written while it runs: the header for
  // all series, and one record as its line.
  static QByteArray HeaderLine(const SeriesTitles& titles);
  static QByteArray RecordLine(std::int64_t index, const std::int16_t* values, int count);
  // The same line appended to out, without a buffer of its own.
  static void AppendRecordLine(QByteArray& out, std::int64_t index, const std::int16_t* values,
                               int count);
  // Line 0 is the header; columns beyond the 32 series and unreadable values are skipped.
  // One pass over the text; memory grows with the values held, not with the columns named.
  static ScopeTable Read(const QByteArray& text, const QLocale& locale,
                         const Progress& progress = {});
};

}  // namespace fk
