// The legend file: any file gives 32 usable channel names, and saving them and reading the
// saved file gives the same names back.
#include <QFile>
#include <cstdint>

#include "FuzzCheck.h"
#include "debug/LegendFile.h"

namespace {
QString g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fk::fuzz::ScratchDir("legend");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString in = g_dir + QStringLiteral("/legend.txt");
  {
    QFile f(in);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  const fk::SeriesTitles titles = fk::LegendFile::Read(in);
  for (const QString& t : titles) FUZZ_CHECK(!t.isEmpty());

  const QString out = g_dir + QStringLiteral("/Legend.txt");
  QString error;
  FUZZ_CHECK(fk::LegendFile::Write(out, titles, &error));
  FUZZ_CHECK(fk::LegendFile::Read(out) == titles);
  return 0;
}
