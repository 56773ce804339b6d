/*
 * Supplies the two key strings, as bytes, from the build or from the settings store. The built-in
 * strings are converted and checked while compiling, so a wrong length stops the build. A stored
 * string replaces its built-in one if it converts to exactly the required number of bytes; the two
 * are decided independently.
 */
#include "firmware/HcxKeys.h"

#include <QCoreApplication>
#include <QSettings>

#include "core/Cp1252.h"
#include "firmware/HcxKeyDefaults.h"  // generated from the CMake options

namespace fk {

namespace {

constexpr auto kDefault1 = cp1252::FromUtf8Literal(kHcxKey1Utf8);
constexpr auto kDefault2 = cp1252::FromUtf8Literal(kHcxKey2Utf8);
static_assert(kDefault1.ok && kDefault1.length == HcxKeys::kKey1Length,
              "FK_HCX_KEY1 must be 72 printable Windows-1252 characters");
static_assert(kDefault2.ok && kDefault2.length == HcxKeys::kKey2Length,
              "FK_HCX_KEY2 must be 41 printable Windows-1252 characters");

template <std::size_t N>
QByteArray Bytes(const cp1252::Converted<N>& c) {
  // Takes the converted length rather than the array's size, so unused bytes at the end do not
  // become part of the key.
  return QByteArray(c.bytes.data(), static_cast<qsizetype>(c.length));
}

QByteArray Override(QSettings& store, const char* entry, int length, const QByteArray& fallback,
                    QString& notice) {
  const QString stored = store.value(QLatin1String(entry)).toString();
  // A missing or empty entry is no error and gives no notice.
  if (stored.isEmpty()) return fallback;
  const auto bytes = cp1252::FromQString(stored);
  if (bytes && bytes->size() == length) return *bytes;
  // Appended, so that both keys can be reported in one notice. It names the entry and the length,
  // not the stored text.
  notice += QCoreApplication::translate(
                "HcxKeys",
                "\n\rHinweis: Der gespeicherte Schlüssel %1 hat nicht die richtige Länge (%2 "
                "Zeichen, Windows-1252); der eingebaute Schlüssel wird benutzt."
                "\n\rNote: the stored key %1 does not have the right length (%2 characters, "
                "Windows-1252); the built-in key is used.")
                .arg(QLatin1String(entry))
                .arg(length);
  return fallback;
}

}  // namespace

HcxKeys HcxKeys::BuildDefaults() { return {Bytes(kDefault1), Bytes(kDefault2)}; }

HcxKeys HcxKeys::FromSettings(QSettings& store) {
  const HcxKeys defaults = BuildDefaults();
  store.beginGroup(QLatin1String(kGroup));
  HcxKeys keys;
  keys.key1 = Override(store, kKey1Entry, kKey1Length, defaults.key1, keys.notice);
  keys.key2 = Override(store, kKey2Entry, kKey2Length, defaults.key2, keys.notice);
  // Leaves the group again, so the caller's later reads from the same store use their usual paths.
  store.endGroup();
  return keys;
}

}  // namespace fk
