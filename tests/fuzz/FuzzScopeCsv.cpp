// Scope CSV files: any file loads into the scope, and the scope's export read back gives
// the same values (NaN where it held none) in the same columns.
//
// Input: bit 0 of the first byte picks the decimal comma of a German system instead of the
// point; the rest is the file.
#include <QBuffer>
#include <QCoreApplication>
#include <cmath>
#include <cstdint>

#include "FuzzCheck.h"
#include "debug/Scope.h"
#include "debug/ScopeCsv.h"

namespace {

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QLocale locale = (data[0] & 1) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
  const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

  fk::ScopeTable table = fk::ScopeCsv::Read(text, locale);
  FUZZ_CHECK(!table.cancelled);
  FUZZ_CHECK(table.values.size() == std::max(0, table.lines - 1));
  FUZZ_CHECK(table.titles.size() <= std::max<qint64>(0, table.columns));
  fk::Scope scope;
  scope.takeTable(std::move(table));

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  FUZZ_CHECK(fk::ScopeCsv::Write(out, scope, false, locale));
  const fk::ScopeTable back = fk::ScopeCsv::Read(out.data(), locale);
  FUZZ_CHECK(back.values.size() == scope.sampleCount());
  // Without a data line a file is not read past its header.
  if (scope.sampleCount() > 0) FUZZ_CHECK(back.columns >= fk::Scope::kSeries);
  for (std::int64_t r = 0; r < scope.sampleCount(); ++r)
    for (int s = 0; s < fk::Scope::kSeries; ++s)
      FUZZ_CHECK(Same(double(back.values.value(s, r)), scope.value(s, r)));
  return 0;
}
