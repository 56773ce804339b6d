/*
 * Converts between the bytes of a parameter set and what the settings editor shows, accepts and
 * names. ValueFields() is the table the rest relies on: it ties each value field to its byte, its
 * texts and whether it takes a Poti binding. ShowValue() turns a byte into text and Poti index,
 * BuildValue() turns them back, and NormalizeAsEditor() runs a whole set through that pair.
 * CheckTyped() and FieldNumber() judge typed text more strictly than ParseDecimal(), and the
 * naming functions word bytes and refused input for messages.
 */
#include "EditorRules.h"

#include <QCoreApplication>
#include "settings/SettingsTexts.h"

#include <algorithm>
#include <limits>

namespace fk {
namespace {
using P = ParameterSet;
constexpr const char* kAltitudePage = QT_TRANSLATE_NOOP("EditorRules", "Höhe (Altitude)");
}  // namespace

// The texts stay untranslated in this static table and are translated where they are used, so the
// table does not depend on which translator was installed at first use. FieldName() and
// RefusedText() take a row's index, so moving a row changes what an index means. A row without a
// label holds an empty string, not null, since FieldName() reads its first character.
const std::array<EditorRules::ValueField, EditorRules::kValueFields>& EditorRules::ValueFields() {
  static const std::array<ValueField, kValueFields> fields = {{
      {"CBHoeheMinSchub", P::HoeheMinSchub, kAltitudePage,
       QT_TRANSLATE_NOOP("EditorRules", "Min. Gas:"), "", false, "4"},
      {"CBLuftdruck_P", P::Luftdruck_P, kAltitudePage,
       QT_TRANSLATE_NOOP("EditorRules", "Luftdruck D-Anteil:\r\n(Barometric D)"), "", true, "1"},
      {"CBMaxHoehe", P::MaxHoehe, kAltitudePage,
       QT_TRANSLATE_NOOP("EditorRules", "SollHöhe:\r\n(Setpoint)"), "", true, "4"},
      {"CBHoehe_P", P::Hoehe_P, kAltitudePage,
       QT_TRANSLATE_NOOP("EditorRules", "Höhe P-Anteil:\r\n(Altitude P)"), "", true, "1"},
      {"CBHoeheGain", P::HoeheGain, kAltitudePage,
       QT_TRANSLATE_NOOP("EditorRules", "Verstärkung \r\n(gain):"), "", false, "1"},
      {"CBAccWirkung", P::AccWirkung, kAltitudePage,
       QT_TRANSLATE_NOOP("EditorRules", "Z-ACC Wirkung:"), "", true, "1"},
      {"CBStick_P", P::Stick_P, QT_TRANSLATE_NOOP("EditorRules", "Stick"),
       QT_TRANSLATE_NOOP("EditorRules", "Nick/Roll P-Anteil:"), "", false, "4"},
      {"CBStick_D", P::Stick_D, QT_TRANSLATE_NOOP("EditorRules", "Stick"),
       QT_TRANSLATE_NOOP("EditorRules", "Nick/Roll D-Anteil:"), "", false, "1"},
      {"CBGier_P", P::Gier_P, QT_TRANSLATE_NOOP("EditorRules", "Stick"),
       QT_TRANSLATE_NOOP("EditorRules", "Gier P-Anteil:"), "", true, "1"},
      {"CBSchubMin", P::SchubMin, QT_TRANSLATE_NOOP("EditorRules", "Sonstiges"),
       QT_TRANSLATE_NOOP("EditorRules", "Min. Gas:"), "", false, "5"},
      {"CBSchubMax", P::SchubMax, QT_TRANSLATE_NOOP("EditorRules", "Sonstiges"),
       QT_TRANSLATE_NOOP("EditorRules", "Max. Gas:"), "", false, "200"},
      {"CBACC_Gyro_Faktor", P::ACC_Gyro_Faktor, QT_TRANSLATE_NOOP("EditorRules", "Gyro"),
       QT_TRANSLATE_NOOP("EditorRules", "ACC / Gyro - Faktor:"), "", false, "1"},
      {"CBKompassWirkung", P::KompassWirkung, QT_TRANSLATE_NOOP("EditorRules", "Sonstiges"),
       QT_TRANSLATE_NOOP("EditorRules", "Kompass-Wirkung:\r\nCompass effect"), "", true, "4"},
      {"CBGyro_P", P::Gyro_P, QT_TRANSLATE_NOOP("EditorRules", "Gyro"),
       QT_TRANSLATE_NOOP("EditorRules", "Gyro P-Anteil:"), "", true, "4"},
      {"CBGyro_D", P::Gyro_D, QT_TRANSLATE_NOOP("EditorRules", "Gyro"),
       QT_TRANSLATE_NOOP("EditorRules", "Gyro I-Anteil:"),
       QT_TRANSLATE_NOOP("EditorRules", "(Winkelstabilität)"), true, "1"},
      {"CBUnterSpannung", P::UnterSpannung, QT_TRANSLATE_NOOP("EditorRules", "Sonstiges"),
       QT_TRANSLATE_NOOP("EditorRules", "Unterspannung [0.1V]:\r\n(under voltage)"), "", false,
       "90"},
      {"CBNotSchub", P::NotSchub, QT_TRANSLATE_NOOP("EditorRules", "Sonstiges"),
       QT_TRANSLATE_NOOP("EditorRules", "Not-Gas:"), "", false, "50"},
      {"CBRxTimeout", P::RxTimeout, QT_TRANSLATE_NOOP("EditorRules", "Sonstiges"),
       QT_TRANSLATE_NOOP("EditorRules", "Not-Gas Zeit [0.1s]:"), "", false, "100"},
      {"CBAusrichtung", P::Ausrichtung, QT_TRANSLATE_NOOP("EditorRules", "Ausrichtung"), "", "",
       false, "0"},
      {"CB_I_Faktor", P::I_Faktor, QT_TRANSLATE_NOOP("EditorRules", "Gyro"),
       QT_TRANSLATE_NOOP("EditorRules", "Hauptregler I-Anteil:\r\n(Main I)"), "", true, "10"},
      {"CBUserParam1", P::UserParam1, QT_TRANSLATE_NOOP("EditorRules", "User"),
       QT_TRANSLATE_NOOP("EditorRules", "Parameter 1:"), "", true, "0"},
      {"CBUserParam2", P::UserParam2, QT_TRANSLATE_NOOP("EditorRules", "User"),
       QT_TRANSLATE_NOOP("EditorRules", "Parameter 2:"), "", true, "0"},
      {"CBUserParam3", P::UserParam3, QT_TRANSLATE_NOOP("EditorRules", "User"),
       QT_TRANSLATE_NOOP("EditorRules", "Parameter 3:"), "", true, "0"},
      {"CBUserParam4", P::UserParam4, QT_TRANSLATE_NOOP("EditorRules", "User"),
       QT_TRANSLATE_NOOP("EditorRules", "Parameter 4:"), "", true, "0"},
      {"CBServoNickControl", P::ServoNickControl, QT_TRANSLATE_NOOP("EditorRules", "Camera"),
       QT_TRANSLATE_NOOP("EditorRules", "Servo control:"), "", true, "100"},
      {"CBServoNickComp", P::ServoNickComp, QT_TRANSLATE_NOOP("EditorRules", "Camera"),
       QT_TRANSLATE_NOOP("EditorRules", "Nick compensation:"), "", false, "100"},
      {"CBServoNickMin", P::ServoNickMin, QT_TRANSLATE_NOOP("EditorRules", "Camera"),
       QT_TRANSLATE_NOOP("EditorRules", "Servo min:"), "", false, "0"},
      {"CBServoNickMax", P::ServoNickMax, QT_TRANSLATE_NOOP("EditorRules", "Camera"),
       QT_TRANSLATE_NOOP("EditorRules", "Servo max:"), "", false, "250"},
      {"CBServoNickRefresh", P::ServoNickRefresh, QT_TRANSLATE_NOOP("EditorRules", "Camera"),
       QT_TRANSLATE_NOOP("EditorRules", "Servo refresh rate:"), "", false, "250"},
      {"CBLoopGasLimit", P::LoopGasLimit, QT_TRANSLATE_NOOP("EditorRules", "Looping"),
       QT_TRANSLATE_NOOP("EditorRules", "Gas limit:"), "", true, "70"},
      {"CBLoopThreshold", P::LoopThreshold, QT_TRANSLATE_NOOP("EditorRules", "Looping"),
       QT_TRANSLATE_NOOP("EditorRules", "Ansprechschwelle /\r\nResponse threshold:"), "", false,
       "90"},
      {"CBLoopHysteresis", P::LoopHysteresis, QT_TRANSLATE_NOOP("EditorRules", "Looping"),
       QT_TRANSLATE_NOOP("EditorRules", "Hysteresis"), "", false, "60"},
      {"CBNickRollMitkopplung", P::NickRollMitkopplung, QT_TRANSLATE_NOOP("EditorRules", "Coupling"),
       QT_TRANSLATE_NOOP("EditorRules", "Gier / yaw\r\npos. feedback"), "", true, "100"},
      {"CBNickRollGegenkopplung", P::NickRollGegenkopplung,
       QT_TRANSLATE_NOOP("EditorRules", "Coupling"),
       QT_TRANSLATE_NOOP("EditorRules", "Gier / yaw\r\nneg. feedback"), "", true, "100"},
      {"CBTurnOverNick", P::TurnOverNick, QT_TRANSLATE_NOOP("EditorRules", "Looping"),
       QT_TRANSLATE_NOOP("EditorRules", "TurnOver Nick"), "", false, "100"},
      {"CBTurnOverRoll", P::TurnOverRoll, QT_TRANSLATE_NOOP("EditorRules", "Looping"),
       QT_TRANSLATE_NOOP("EditorRules", "TurnOver Roll"), "", false, "100"},
      {"CBKoppel_ACC_Wirkung", P::Koppel_ACC_Wirkung, QT_TRANSLATE_NOOP("EditorRules", "Gyro"),
       QT_TRANSLATE_NOOP("EditorRules", "ACC / Gyro - Comp:"),
       QT_TRANSLATE_NOOP("EditorRules", "(1 / x)"), false, "8"},
      {"CBDriftkomp", P::Driftkomp, QT_TRANSLATE_NOOP("EditorRules", "Gyro"),
       QT_TRANSLATE_NOOP("EditorRules", "Drift-Compensation"), "", true, "10"},
  }};
  return fields;
}

EditorRules::Shown EditorRules::ShowValue(std::uint8_t& v, bool potiField) {
  // 255 is replaced in the caller's byte too, before the Poti branch could take it for a binding.
  if (v == 255) v = P::kMaxPlain;
  if (v <= P::kMaxPlain) return {QString::number(v), -1};
  // Poti values start at kPotiBase + 1, so that value gives entry 0; BuildValue() adds the same
  // offset back.
  if (potiField) return {texts::settings::PotiItems()[v - P::kPotiBase - 1], v - P::kPotiBase - 1};
  // A plain field cannot show a "Poti" binding.
  return {QStringLiteral("127"), -1};
}

// Reads a whole decimal int with an optional sign and blanks around it: " -12 " gives -12, while
// an empty text, a lone sign or "1 2" gives nothing.
std::optional<int> EditorRules::ParseDecimal(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    negative = t[i] == QLatin1Char('-');
    ++i;
  }
  if (i >= t.size()) return std::nullopt;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c - u'0');
    // Checked after each digit, so v stays far below the qint64 limit. The bound is one above the
    // largest int because -2147483648 is valid; the same magnitude without a minus is refused once
    // the sign has been applied.
    if (v > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

// Inverse of ShowValue(): a valid Poti index wins and text is then ignored; with another index,
// such as -1, the number in text decides.
std::optional<std::uint8_t> EditorRules::BuildValue(const QString& text, int poti) {
  if (poti >= 0 && poti < kPotis) return static_cast<std::uint8_t>(P::kPotiBase + 1 + poti);
  const auto v = ParseDecimal(text);
  if (!v) return std::nullopt;
  // Keeps the low byte, so 300 gives 44 and -1 gives 255; the range 0 to kMaxPlain is checked by
  // FieldNumber(), not here.
  return static_cast<std::uint8_t>(*v & 0xFF);
}

// Value means the text can be taken as it stands, Refused that it holds a character other than a
// digit, Incomplete that it is empty or all digits but gives no field number, as when it exceeds
// kMaxPlain.
EditorRules::Typing EditorRules::CheckTyped(const QString& text, bool offersPoti) {
  if (offersPoti && texts::settings::PotiItems().contains(text)) return Typing::Value;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Typing::Refused;
  return FieldNumber(text) ? Typing::Value : Typing::Incomplete;
}

// Unlike ParseDecimal() it takes no sign and no blanks, and nothing above kMaxPlain. Leading zeros
// pass: "007" gives 7.
std::optional<std::uint8_t> EditorRules::FieldNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  int v = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    v = v * 10 + (c.unicode() - u'0');
    if (v > P::kMaxPlain) return std::nullopt;
  }
  return static_cast<std::uint8_t>(v);
}

namespace {
// Takes a page still to be translated and a label already translated. Line breaks and runs of
// blanks become one blank, and a colon at the very end goes: "Gyro P-Anteil:" on the page "Gyro"
// gives "Gyro / Gyro P-Anteil", while the colon inside "SollHöhe: (Setpoint)" stays.
QString PageAndLabel(const char* page, const QString& label) {
  QString text = label;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text = text.simplified();
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return QCoreApplication::translate("EditorRules", page) + QStringLiteral(" / ") + text;
}
}  // namespace

QString EditorRules::FieldName(int index) {
  const ValueField& f = ValueFields()[std::size_t(index)];
  // A row without a label goes by its control name: CBAusrichtung becomes "Ausrichtung /
  // CBAusrichtung" when nothing is translated.
  return PageAndLabel(f.page, *f.label ? QCoreApplication::translate("EditorRules", f.label)
                                       : QString::fromUtf8(f.control));
}

// The order is that of the channel bytes: ByteName() uses the byte number itself as the index.
const std::array<const char*, 8>& EditorRules::ChannelLabels() {
  // Shown through translate("EditorRules", ...).
  static const std::array<const char*, 8> labels = {
      QT_TRANSLATE_NOOP("EditorRules", "NICK:"),  QT_TRANSLATE_NOOP("EditorRules", "ROLL:"),
      QT_TRANSLATE_NOOP("EditorRules", "GAS:"),   QT_TRANSLATE_NOOP("EditorRules", "GIER:"),
      QT_TRANSLATE_NOOP("EditorRules", "POTI1:"), QT_TRANSLATE_NOOP("EditorRules", "POTI2:"),
      QT_TRANSLATE_NOOP("EditorRules", "POTI3:"), QT_TRANSLATE_NOOP("EditorRules", "POTI4:")};
  return labels;
}

bool EditorRules::ShownInWindow(std::size_t byte) {
  return byte < P::Reserved || (byte >= P::Name && byte < P::NameEnd);
}

QString EditorRules::ByteName(std::size_t byte) {
  // Relies on the channel bytes being 0 to 7, one for each label.
  if (byte <= P::ChannelPoti4)
    return PageAndLabel(QT_TRANSLATE_NOOP("EditorRules", "Channels"),
                        QCoreApplication::translate("EditorRules", ChannelLabels()[byte]));
  if (byte == P::GlobalConfig)
    return PageAndLabel(QT_TRANSLATE_NOOP("EditorRules", "Configuration"),
                        texts::settings::GlobalConfigTitle());
  if (byte == P::LoopConfig) return PageAndLabel("Looping", texts::settings::LoopHint());
  if (byte == P::ServoNickInvert) return PageAndLabel("Camera", texts::settings::InvertText());
  if (byte >= P::Name && byte < P::NameEnd)
    return PageAndLabel("Configuration", QCoreApplication::translate("EditorRules", "Name:"));
  for (int i = 0; i < kValueFields; ++i)
    if (ValueFields()[std::size_t(i)].byte == byte) return FieldName(i);
  return QCoreApplication::translate("EditorRules", "Byte %1").arg(byte);
}

// value is a copy, so ShowValue()'s change of 255 does not reach the caller's set. Bytes outside
// the table show as plain numbers.
QString EditorRules::ShownText(std::size_t byte, std::uint8_t value) {
  for (const ValueField& f : ValueFields())
    if (f.byte == byte) return ShowValue(value, f.poti).text;
  return QString::number(value);
}

QString EditorRules::RefusedText(int index, const QString& text, const QString& kept) {
  const bool poti = ValueFields()[std::size_t(index)].poti;
  // All four texts go in with one arg() call: a sequence the user typed, such as "%4", stays as
  // typed and is not filled in by a later argument.
  return QCoreApplication::translate(
             "EditorRules",
             "Fehler in Wert / invalid value\n%1: \"%2\"\nErlaubt / allowed: 0..250%3\n"
             "Zurück auf / reset to: %4")
      .arg(FieldName(index), text, poti ? QStringLiteral(", Poti 1..4") : QString(), kept);
}

// Built anew on each call, so the texts follow the translator installed at that time.
std::array<EditorRules::Question, 2> EditorRules::Questions() {
  return {{
      {1, 0,
       QCoreApplication::translate("EditorRules",
                                   "'Höhenfunktion als Schalter' macht nur Sinn, wenn der 'Höhenregler' "
                                   "aktivert ist.\n\nHöhenregler aktiveren ?\n\nAlitude control not "
                                   "activated. Activate now?")},
      {4, 3,
       QCoreApplication::translate(
           "EditorRules",
           "'Kompass: Ausrichtung fest' macht nur Sinn, wenn der Kompass aktivert "
           "ist.\n\nKompass aktiveren ?\n\nCompass not activated. Activate now ?")},
  }};
}

// Number and name are filled in together, so a set name containing "%2" or the like stays as it
// is.
QString EditorRules::Caption(int setNumber, const QString& name) {
  return QCoreApplication::translate("EditorRules", "Parametersatz %1 : %2")
      .arg(QString::number(setNumber), name);
}

// Changes the set in place to the values its fields can show; bytes not touched below keep theirs.
void EditorRules::NormalizeAsEditor(ParameterSet& set) {
  set.setName(set.name());
  // Channel numbers are held to 1 to 8: 0 becomes 1 and 12 becomes 8.
  for (std::size_t b = P::ChannelNick; b <= P::ChannelPoti4; ++b)
    set[b] = std::clamp<std::uint8_t>(set[b], 1, 8);
  // The upper four bits are dropped: 0xF3 becomes 0x03.
  set[P::LoopConfig] &= 0x0F;
  set[P::ServoNickInvert] = set[P::ServoNickInvert] != 0 ? 1 : 0;
  for (const ValueField& f : ValueFields()) {
    // Shows and reads back each field: 255 ends as kMaxPlain, and a Poti binding in a field that
    // offers none ends as 127.
    const Shown shown = ShowValue(set[f.byte], f.poti);
    // Dereferenced without a test because ShowValue() returns a Poti index or else a decimal text.
    set[f.byte] = *BuildValue(shown.text, shown.poti);
  }
}

}  // namespace fk
