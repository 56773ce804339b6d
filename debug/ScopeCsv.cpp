#include "ScopeCsv.h"

#include <QIODevice>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "CodePage1252.h"

namespace fk {
namespace {
constexpr qint64 kProgressEvery = 4096;  // lines
constexpr qsizetype kWriteChunk = 1 << 20;

bool IsSeparator(char c) { return c == ';' || c == ','; }
}  // namespace

QByteArrayList ScopeCsv::Tokens(const QByteArray& line, bool decimalComma) {
  if (decimalComma && line.contains(';')) {
    QByteArrayList tokens = line.split(';');
    tokens.removeAll(QByteArray());
    return tokens;
  }
  QByteArrayList tokens;
  const char* p = line.constData();
  const qsizetype n = line.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && IsSeparator(p[i])) ++i;
    const qsizetype start = i;
    while (i < n && !IsSeparator(p[i])) ++i;
    if (i > start) tokens << line.mid(start, i - start);
  }
  return tokens;
}

QByteArrayList ScopeCsv::Lines(const QByteArray& text) {
  QByteArrayList lines;
  const char* p = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] != '\r' && p[i] != '\n') continue;
    lines << text.mid(start, i - start);
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << text.mid(start);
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

bool ScopeCsv::ParseValue(const QByteArray& token, const QLocale& locale, float& out) {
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
  const double d = locale.toDouble(DecodeCp1252(token), &ok);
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

ScopeTable ScopeCsv::Read(const QByteArray& text, const QLocale& userLocale, const Progress& progress) {
  ScopeTable t;
  QLocale locale = userLocale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  const QByteArrayList lines = Lines(text);
  t.lines = int(std::min<qsizetype>(lines.size(), std::numeric_limits<int>::max()));
  if (t.lines < 2) return t;

  // A comma is a separator too, except where it is the decimal point of an export.
  const bool decimalComma = locale.decimalPoint() == QStringLiteral(",");
  QByteArray header = lines[0];
  const int n = int(Tokens(header, decimalComma).size());
  header.replace('"', QByteArray());
  const QByteArrayList names = Tokens(header, decimalComma);
  for (qsizetype i = 1; i < names.size(); ++i) t.titles << DecodeCp1252(names[i]);
  t.columns = n - 1;

  std::array<float, Scope::kSeries> row{};
  for (int k = 1; k < t.lines; ++k) {
    row.fill(std::numeric_limits<float>::quiet_NaN());
    const QByteArrayList tokens = Tokens(lines[k], decimalComma);
    for (int c = 0; c < t.columns; ++c) {
      float v = 0;
      if (c < Scope::kSeries && c + 1 < tokens.size() && ParseValue(tokens[c + 1], locale, v))
        row[std::size_t(c)] = v;
      else
        ++t.skipped;
    }
    t.values.append(row.data());
    if (progress && k % kProgressEvery == 0 && !progress(k, t.lines)) {
      t.cancelled = true;
      return t;
    }
  }
  return t;
}

}  // namespace fk
