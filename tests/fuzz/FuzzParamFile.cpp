// The parameter file (.fkp): any file loads or is refused leaving the record as it was; a set
// saved and loaded gives the same bytes, both into a new file and into an existing parameter
// file, whose other lines the save keeps; a file of another kind is refused and left as it
// was, and a file the tool saved is always taken again.
//
// Input: the first 65 bytes are a parameter set (missing bytes are zero), the rest is the
// file that is there before the save.
#include <QFile>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "settings/ParameterFile.h"

namespace {

QString g_dir;

QByteArray Bytes(const QString& path) {
  QFile f(path);
  FUZZ_CHECK(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  FUZZ_CHECK(f.write(bytes) == bytes.size());
}

// What the file carries of a set, as the editor would hold it: the name as a text, the
// invert flag as 0 or 1. Line breaks cannot live in one INI line.
fk::ParameterSet AsFileHoldsIt(const fk::ParameterSet& s) {
  fk::ParameterSet n = s;
  QString name = s.name();
  name.replace(QLatin1Char('\r'), QLatin1Char(' '));
  name.replace(QLatin1Char('\n'), QLatin1Char(' '));
  n.setName(name);
  n[fk::ParameterSet::ServoNickInvert] = s[fk::ParameterSet::ServoNickInvert] != 0 ? 1 : 0;
  return n;
}

// A set that shares with s only the bytes the file does not carry.
fk::ParameterSet Scrambled(const fk::ParameterSet& s) {
  fk::ParameterSet t = s;
  for (const auto& row : fk::ParameterFile::Rows()) t[row.byte] = std::uint8_t(~s[row.byte]);
  for (std::size_t i = 0; i < fk::ParameterSet::kNameLength; ++i)
    t[fk::ParameterSet::Name + i] = 'x';
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fk::fuzz::ScratchDir("paramfile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fk::ParameterSet set;
  const std::size_t head = std::min(size, fk::ParameterSet::kSize);
  std::memcpy(set.data(), data, head);
  const QByteArray before(reinterpret_cast<const char*>(data + head), qsizetype(size - head));
  QString error;

  // Into a new file.
  const QString fresh = g_dir + QStringLiteral("/fresh.fkp");
  QFile::remove(fresh);
  FUZZ_CHECK(fk::ParameterFile::Save(fresh, set, &error));
  fk::ParameterSet loaded = Scrambled(set);
  fk::ParameterFile::Load(fresh, loaded);
  FUZZ_CHECK(loaded == AsFileHoldsIt(set));

  // Whatever file is there: it loads or is refused whole, and a file of another kind (no INI
  // section) is never written into; once saved it is a fixed point of load and save.
  const QString path = g_dir + QStringLiteral("/old.fkp");
  Put(path, before);
  fk::ParameterSet fromFile = set;
  if (fk::ParameterFile::Load(path, fromFile)) {
    FUZZ_CHECK(fromFile[fk::ParameterSet::NameEnd] == 0);
    FUZZ_CHECK(fromFile[fk::ParameterSet::ServoNickInvert] <= 1);
  } else {
    // A file with nothing the table knows leaves the record as it was.
    FUZZ_CHECK(fromFile == set);
  }
  // Only a file that is not a parameter file (no INI section) is refused, and it stays as it was.
  const bool ini = before.isEmpty() || fk::IniFile::LooksLikeIni(before);
  if (!fk::ParameterFile::Save(path, set, &error)) {
    FUZZ_CHECK(!ini && !error.isEmpty() && Bytes(path) == before);
    return 0;
  }
  FUZZ_CHECK(ini);
  const QByteArray saved = Bytes(path);
  loaded = Scrambled(set);
  fk::ParameterFile::Load(path, loaded);
  FUZZ_CHECK(loaded == AsFileHoldsIt(set));
  FUZZ_CHECK(fk::ParameterFile::Save(path, loaded, &error));
  FUZZ_CHECK(Bytes(path) == saved);
  return 0;
}
