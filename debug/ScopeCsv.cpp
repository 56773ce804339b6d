#include "ScopeCsv.h"

#include <QIODevice>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Cp1252.h"

namespace fk {
namespace {
constexpr qint64 kProgressEvery = 4096;  // lines
constexpr qsizetype kWriteChunk = 1 << 20;

// Walks a text line by line and a line token by token, without copying either: a file is
// read in one pass however many columns its header names.
class TextCursor {
 public:
  explicit TextCursor(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}
  bool atEnd() const { return p_ == end_; }
  qint64 offset(const QByteArrayView& text) const { return p_ - text.data(); }
  // The next line, ended by CR, LF or CRLF.
  QByteArrayView nextLine() {
    const char* start = p_;
    while (p_ != end_ && *p_ != '\r' && *p_ != '\n') ++p_;
    const QByteArrayView line(start, p_ - start);
    if (p_ != end_ && *p_++ == '\r' && p_ != end_ && *p_ == '\n') ++p_;
    return line;
  }

 private:
  const char* p_;
  const char* end_;
};

class LineTokens {
 public:
  // With decimalComma a line that holds a ";" splits at ";" only (see Tokens()).
  LineTokens(QByteArrayView line, bool decimalComma)
      : p_(line.data()),
        end_(line.data() + line.size()),
        semicolonOnly_(decimalComma && line.contains(';')) {}
  // False when the line has no further token.
  bool next(QByteArrayView& token) {
    while (p_ != end_ && separator(*p_)) ++p_;
    if (p_ == end_) return false;
    const char* start = p_;
    while (p_ != end_ && !separator(*p_)) ++p_;
    token = QByteArrayView(start, p_ - start);
    return true;
  }
  // Skips up to n tokens; returns how many there were.
  qint64 skip(qint64 n) {
    QByteArrayView t;
    qint64 done = 0;
    while (done < n && next(t)) ++done;
    return done;
  }

 private:
  bool separator(char c) const { return c == ';' || (!semicolonOnly_ && c == ','); }
  const char* p_;
  const char* end_;
  bool semicolonOnly_;
};
}  // namespace

QByteArrayList ScopeCsv::Tokens(const QByteArray& line, bool decimalComma) {
  QByteArrayList tokens;
  LineTokens walk(line, decimalComma);
  for (QByteArrayView token; walk.next(token);) tokens << token.toByteArray();
  return tokens;
}

QByteArrayList ScopeCsv::Lines(const QByteArray& text) {
  QByteArrayList lines;
  for (TextCursor walk(text); !walk.atEnd();) lines << walk.nextLine().toByteArray();
  return lines;
}

QByteArray ScopeCsv::FormatValue(double v, QChar decimalPoint) {
  char buf[40];
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    return QByteArray(buf, int(r.ptr - buf));
  }
  const int n = std::snprintf(buf, sizeof buf, "%.15g", v);
  QByteArray out(buf, n);
  // snprintf follows the C locale here; the file takes the user's separator.
  const qsizetype dot = out.indexOf('.');
  if (dot >= 0) out.replace(dot, 1, EncodeCp1252(QString(decimalPoint)));
  return out;
}

bool ScopeCsv::ParseValue(QByteArrayView token, const QLocale& locale, float& out) {
  // Whole numbers are most of a file and need no locale.
  const char* b = token.constData();
  const char* e = b + token.size();
  int whole = 0;
  const auto r = std::from_chars(b, e, whole);
  if (r.ec == std::errc() && r.ptr == e && b != e && std::abs(whole) < (1 << 24)) {
    out = float(whole);
    return true;
  }
  // Through double: the export writes the largest floats with 15 digits, a little above
  // FLT_MAX, which still round to it.
  bool ok = false;
  const double d = locale.toDouble(DecodeCp1252(token.toByteArray()), &ok);
  const float v = float(d);
  if (!ok || !std::isfinite(v) || (d != 0 && v == 0)) return false;
  out = v;
  return true;
}

bool ScopeCsv::Write(QIODevice& out, const Scope& scope, bool onlyActive, const QLocale& locale,
                     const Progress& progress) {
  std::array<int, Scope::kSeries> chosen{};
  int count = 0;
  for (int i = 0; i < Scope::kSeries; ++i)
    if (!onlyActive || scope.active(i)) chosen[std::size_t(count++)] = i;

  QByteArray buf = "\"Index\"";
  for (int c = 0; c < count; ++c)
    buf += ";\"" + EncodeCp1252(scope.titles()[std::size_t(chosen[std::size_t(c)])]) + '"';
  buf += "\r\n";

  const QChar point = locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint().at(0);
  const std::int64_t rows = scope.sampleCount();
  char num[24];
  for (std::int64_t r = 0; r < rows; ++r) {
    const auto n = std::to_chars(num, num + sizeof num, r);
    buf.append(num, int(n.ptr - num));
    for (int c = 0; c < count; ++c) {
      buf += ';';
      const double v = scope.value(chosen[std::size_t(c)], r);
      if (std::isnan(v)) buf += "\"\"";
      else buf += FormatValue(v, point);
    }
    buf += "\r\n";
    if (buf.size() >= kWriteChunk) {
      if (out.write(buf) != buf.size()) return false;
      buf.clear();
    }
    if (progress && r % kProgressEvery == 0 && !progress(r, rows)) return false;
  }
  return out.write(buf) == buf.size();
}

QByteArray ScopeCsv::HeaderLine(const SeriesTitles& titles) {
  QByteArray line = "\"Index\"";
  for (const QString& title : titles) line += ";\"" + EncodeCp1252(title) + '"';
  return line + "\r\n";
}

QByteArray ScopeCsv::RecordLine(std::int64_t index, const std::int16_t* values, int count) {
  QByteArray line;
  AppendRecordLine(line, index, values, count);
  return line;
}

void ScopeCsv::AppendRecordLine(QByteArray& out, std::int64_t index, const std::int16_t* values,
                                int count) {
  char num[24];
  out.append(num, qsizetype(std::to_chars(num, num + sizeof num, index).ptr - num));
  for (int c = 0; c < count; ++c) {
    num[0] = ';';
    out.append(num, qsizetype(std::to_chars(num + 1, num + sizeof num, int(values[c])).ptr - num));
  }
  out.append("\r\n", 2);
}

ScopeTable ScopeCsv::Read(const QByteArray& text, const QLocale& userLocale,
                          const Progress& progress) {
  ScopeTable t;
  QLocale locale = userLocale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  // A comma is a separator too, except where it is the decimal point of an export.
  const bool decimalComma = locale.decimalPoint() == QStringLiteral(",");

  TextCursor cursor(text);
  if (cursor.atEnd()) return t;
  const QByteArrayView headerLine = cursor.nextLine();
  t.lines = 1;
  if (cursor.atEnd()) return t;

  // The header's tokens are counted as they stand; the titles are taken without quotes.
  {
    LineTokens tokens(headerLine, decimalComma);
    t.columns = std::max<qint64>(0, tokens.skip(std::numeric_limits<qint64>::max()) - 1);
    QByteArray header = headerLine.toByteArray();
    header.replace('"', QByteArray());
    LineTokens names(header, decimalComma);
    names.skip(1);
    QByteArrayView name;
    while (t.titles.size() < Scope::kSeries && names.next(name))
      t.titles << DecodeCp1252(name.toByteArray());
  }
  const int used = int(std::min<qint64>(t.columns, Scope::kSeries));
  const qint64 beyond = t.columns - used;  // columns without a series: all their values skipped

  std::array<float, Scope::kSeries> row{};
  while (!cursor.atEnd() && t.lines < std::numeric_limits<int>::max()) {
    const QByteArrayView line = cursor.nextLine();
    ++t.lines;
    row.fill(std::numeric_limits<float>::quiet_NaN());
    LineTokens tokens(line, decimalComma);
    tokens.skip(1);
    QByteArrayView token;
    int c = 0;
    for (; c < used && tokens.next(token); ++c) {
      float v = 0;
      if (ParseValue(token, locale, v)) row[std::size_t(c)] = v;
      else ++t.skipped;
    }
    t.skipped += (used - c) + beyond;
    t.values.append(row.data());
    if (progress && t.lines % kProgressEvery == 0 && !progress(cursor.offset(text), text.size())) {
      t.cancelled = true;
      return t;
    }
  }
  return t;
}

}  // namespace fk
