#include "ExactBytesSection.h"

#include "settings/EditorRules.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"

namespace fk {
namespace {

// The name and the 48 bytes a file's keys give, all else zero.
ParameterSet KeysOf(const IniFile& ini) {
  ParameterSet set{};
  ParameterFile::ReadKeys(ini, set);
  return set;
}

ParameterSet KeysWrittenFor(const ParameterSet& set) {
  IniFile ini;
  ParameterFile::WriteKeys(ini, set);
  return KeysOf(ini);
}

}  // namespace

QString ExactBytesSection::Section() { return QStringLiteral("Board"); }

QString ExactBytesSection::Key() { return QStringLiteral("Bytes"); }

void ExactBytesSection::Write(IniFile& ini, const ParameterSet& exact) {
  const QByteArray raw(reinterpret_cast<const char*>(exact.data()), qsizetype(ParameterSet::kSize));
  ini.writeString(Section(), Key(), QString::fromLatin1(raw.toHex()));
}

ExactBytesSection::Found ExactBytesSection::Read(const IniFile& ini) {
  Found found;
  const std::optional<QString> text = ini.value(Section(), Key());
  if (!text) return found;
  found.state = State::Broken;
  if (text->size() != 2 * qsizetype(ParameterSet::kSize)) return found;
  for (const QChar c : *text)
    if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return found;
  const QByteArray raw = QByteArray::fromHex(text->toLatin1());
  std::copy(raw.begin(), raw.end(), found.bytes.bytes.begin());

  // The keys are written as the editor shows the bytes; a writer that kept them as they are
  // is taken as well.
  ParameterSet shown = found.bytes;
  EditorRules::NormalizeAsEditor(shown);
  const ParameterSet inFile = KeysOf(ini);
  found.state = inFile == KeysWrittenFor(shown) || inFile == KeysWrittenFor(found.bytes)
                    ? State::Usable
                    : State::Changed;
  return found;
}

}  // namespace fk
