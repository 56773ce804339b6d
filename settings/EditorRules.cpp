#include "EditorRules.h"
#include "settings/SettingsTexts.h"

#include <algorithm>
#include <limits>

namespace fk {
namespace {
using P = ParameterSet;
constexpr const char* kAltitudePage = "Höhe (Altitude)";
}  // namespace

const std::array<EditorRules::ValueField, EditorRules::kValueFields>& EditorRules::ValueFields() {
  static const std::array<ValueField, kValueFields> fields = {{
      {"CBHoeheMinSchub", P::HoeheMinSchub, kAltitudePage, "Min. Gas:", "", false, "4"},
      {"CBLuftdruck_P", P::Luftdruck_P, kAltitudePage, "Luftdruck D-Anteil:\r\n(Barometric D)", "", true, "1"},
      {"CBMaxHoehe", P::MaxHoehe, kAltitudePage, "SollHöhe:\r\n(Setpoint)", "", true, "4"},
      {"CBHoehe_P", P::Hoehe_P, kAltitudePage, "Höhe P-Anteil:\r\n(Altitude P)", "", true, "1"},
      {"CBHoeheGain", P::HoeheGain, kAltitudePage, "Verstärkung \r\n(gain):", "", false, "1"},
      {"CBAccWirkung", P::AccWirkung, kAltitudePage, "Z-ACC Wirkung:", "", true, "1"},
      {"CBStick_P", P::Stick_P, "Stick", "Nick/Roll P-Anteil:", "", false, "4"},
      {"CBStick_D", P::Stick_D, "Stick", "Nick/Roll D-Anteil:", "", false, "1"},
      {"CBGier_P", P::Gier_P, "Stick", "Gier P-Anteil:", "", true, "1"},
      {"CBSchubMin", P::SchubMin, "Sonstiges", "Min. Gas:", "", false, "5"},
      {"CBSchubMax", P::SchubMax, "Sonstiges", "Max. Gas:", "", false, "200"},
      {"CBACC_Gyro_Faktor", P::ACC_Gyro_Faktor, "Gyro", "ACC / Gyro - Faktor:", "", false, "1"},
      {"CBKompassWirkung", P::KompassWirkung, "Sonstiges", "Kompass-Wirkung:\r\nCompass effect", "", true, "4"},
      {"CBGyro_P", P::Gyro_P, "Gyro", "Gyro P-Anteil:", "", true, "4"},
      {"CBGyro_D", P::Gyro_D, "Gyro", "Gyro I-Anteil:", "(Winkelstabilität)", true, "1"},
      {"CBUnterSpannung", P::UnterSpannung, "Sonstiges", "Unterspannung [0.1V]:\r\n(under voltage)", "", false, "90"},
      {"CBNotSchub", P::NotSchub, "Sonstiges", "Not-Gas:", "", false, "50"},
      {"CBRxTimeout", P::RxTimeout, "Sonstiges", "Not-Gas Zeit [0.1s]:", "", false, "100"},
      {"CBAusrichtung", P::Ausrichtung, "Ausrichtung", "", "", false, "0"},
      {"CB_I_Faktor", P::I_Faktor, "Gyro", "Hauptregler I-Anteil:\r\n(Main I)", "", true, "10"},
      {"CBUserParam1", P::UserParam1, "User", "Parameter 1:", "", true, "0"},
      {"CBUserParam2", P::UserParam2, "User", "Parameter 2:", "", true, "0"},
      {"CBUserParam3", P::UserParam3, "User", "Parameter 3:", "", true, "0"},
      {"CBUserParam4", P::UserParam4, "User", "Parameter 4:", "", true, "0"},
      {"CBServoNickControl", P::ServoNickControl, "Camera", "Servo control:", "", true, "100"},
      {"CBServoNickComp", P::ServoNickComp, "Camera", "Nick compensation:", "", false, "100"},
      {"CBServoNickMin", P::ServoNickMin, "Camera", "Servo min:", "", false, "0"},
      {"CBServoNickMax", P::ServoNickMax, "Camera", "Servo max:", "", false, "250"},
      {"CBServoNickRefresh", P::ServoNickRefresh, "Camera", "Servo refresh rate:", "", false, "250"},
      {"CBLoopGasLimit", P::LoopGasLimit, "Looping", "Gas limit:", "", true, "70"},
      {"CBLoopThreshold", P::LoopThreshold, "Looping", "Ansprechschwelle /\r\nResponse threshold:", "", false, "90"},
      {"CBLoopHysteresis", P::LoopHysteresis, "Looping", "Hysteresis", "", false, "60"},
      {"CBNickRollMitkopplung", P::NickRollMitkopplung, "Coupling", "Gier / yaw\r\npos. feedback", "", true, "100"},
      {"CBNickRollGegenkopplung", P::NickRollGegenkopplung, "Coupling", "Gier / yaw\r\nneg. feedback", "", true, "100"},
      {"CBTurnOverNick", P::TurnOverNick, "Looping", "TurnOver Nick", "", false, "100"},
      {"CBTurnOverRoll", P::TurnOverRoll, "Looping", "TurnOver Roll", "", false, "100"},
      {"CBKoppel_ACC_Wirkung", P::Koppel_ACC_Wirkung, "Gyro", "ACC / Gyro - Comp:", "(1 / x)", false, "8"},
      {"CBDriftkomp", P::Driftkomp, "Gyro", "Drift-Compensation", "", true, "10"},
  }};
  return fields;
}

EditorRules::Shown EditorRules::ShowValue(std::uint8_t& v, bool potiField) {
  if (v == 255) v = P::kMaxPlain;
  if (v <= P::kMaxPlain) return {QString::number(v), -1};
  if (potiField) return {texts::settings::PotiItems()[v - P::kPotiBase - 1], v - P::kPotiBase - 1};
  // A plain field cannot show a "Poti" binding.
  return {QStringLiteral("127"), -1};
}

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
    if (v > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::uint8_t> EditorRules::BuildValue(const QString& text, int poti) {
  if (poti >= 0 && poti < kPotis) return static_cast<std::uint8_t>(P::kPotiBase + 1 + poti);
  const auto v = ParseDecimal(text);
  if (!v) return std::nullopt;
  return static_cast<std::uint8_t>(*v & 0xFF);
}

EditorRules::Typing EditorRules::CheckTyped(const QString& text, bool offersPoti) {
  if (offersPoti && texts::settings::PotiItems().contains(text)) return Typing::Value;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Typing::Refused;
  return FieldNumber(text) ? Typing::Value : Typing::Incomplete;
}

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
QString PageAndLabel(const char* page, const QString& label) {
  QString text = label;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text = text.simplified();
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return QString::fromUtf8(page) + QStringLiteral(" / ") + text;
}
}  // namespace

QString EditorRules::FieldName(int index) {
  const ValueField& f = ValueFields()[std::size_t(index)];
  return PageAndLabel(f.page, QString::fromUtf8(*f.label ? f.label : f.control));
}

const std::array<const char*, 8>& EditorRules::ChannelLabels() {
  static const std::array<const char*, 8> labels = {"NICK:",  "ROLL:",  "GAS:",   "GIER:",
                                                    "POTI1:", "POTI2:", "POTI3:", "POTI4:"};
  return labels;
}

bool EditorRules::ShownInWindow(std::size_t byte) {
  return byte < P::Reserved || (byte >= P::Name && byte < P::NameEnd);
}

QString EditorRules::ByteName(std::size_t byte) {
  if (byte <= P::ChannelPoti4) return PageAndLabel("Channels", QLatin1String(ChannelLabels()[byte]));
  if (byte == P::GlobalConfig)
    return PageAndLabel("Configuration", texts::settings::GlobalConfigTitle());
  if (byte == P::LoopConfig) return PageAndLabel("Looping", texts::settings::LoopHint());
  if (byte == P::ServoNickInvert) return PageAndLabel("Camera", texts::settings::InvertText());
  if (byte >= P::Name && byte < P::NameEnd) return PageAndLabel("Configuration", QStringLiteral("Name:"));
  for (int i = 0; i < kValueFields; ++i)
    if (ValueFields()[std::size_t(i)].byte == byte) return FieldName(i);
  return QStringLiteral("Byte %1").arg(byte);
}

QString EditorRules::ShownText(std::size_t byte, std::uint8_t value) {
  for (const ValueField& f : ValueFields())
    if (f.byte == byte) return ShowValue(value, f.poti).text;
  return QString::number(value);
}

QString EditorRules::RefusedText(int index, const QString& text, const QString& kept) {
  const bool poti = ValueFields()[std::size_t(index)].poti;
  return QStringLiteral("Fehler in Wert / invalid value\n%1: \"%2\"\nErlaubt / allowed: 0..250%3\n"
                        "Zurück auf / reset to: %4")
      .arg(FieldName(index), text, poti ? QStringLiteral(", Poti 1..4") : QString(), kept);
}

const std::array<EditorRules::Question, 2>& EditorRules::Questions() {
  static const std::array<Question, 2> questions = {{
      {1, 0,
       QStringLiteral("'Höhenfunktion als Schalter' macht nur Sinn, wenn der 'Höhenregler' "
                      "aktivert ist.\n\nHöhenregler aktiveren ?\n\nAlitude control not "
                      "activated. Activate now?")},
      {4, 3,
       QStringLiteral("'Kompass: Ausrichtung fest' macht nur Sinn, wenn der Kompass aktivert "
                      "ist.\n\nKompass aktiveren ?\n\nCompass not activated. Activate now ?")},
  }};
  return questions;
}

QString EditorRules::Caption(int setNumber, const QString& name) {
  return QStringLiteral("Parametersatz ") + QString::number(setNumber) + QStringLiteral(" : ") + name;
}

void EditorRules::NormalizeAsEditor(ParameterSet& set) {
  set.setName(set.name());
  for (std::size_t b = P::ChannelNick; b <= P::ChannelPoti4; ++b)
    set[b] = std::clamp<std::uint8_t>(set[b], 1, 8);
  set[P::LoopConfig] &= 0x0F;
  set[P::ServoNickInvert] = set[P::ServoNickInvert] != 0 ? 1 : 0;
  for (const ValueField& f : ValueFields()) {
    const Shown shown = ShowValue(set[f.byte], f.poti);
    set[f.byte] = *BuildValue(shown.text, shown.poti);
  }
}

}  // namespace fk
