#pragma once
// The settings editor's rules without any widget: the 38 value fields, how a byte is shown
// and read back, what a value field takes as typed and when it is left, the dependent-option
// questions and the caption.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "settings/ParameterSet.h"

namespace fk {

class EditorRules {
 public:
  struct ValueField {
    const char* control;
    std::size_t byte;
    const char* page;   // the page's tab text
    const char* label;  // empty for none
    const char* note;   // a second label under the first, or empty
    bool poti;          // offers "Poti 1" ... "Poti 4"
    const char* start;  // start text
  };
  static constexpr int kValueFields = 38;
  static constexpr int kPotis = 4;
  static const std::array<ValueField, kValueFields>& ValueFields();

  // How a value byte is shown: a "Poti" entry (0-3) or a text. A 255 becomes 250, in the
  // record too.
  struct Shown {
    QString text;
    int poti = -1;
  };
  static Shown ShowValue(std::uint8_t& v, bool potiField);
  // The byte a field gives back; nothing when its text is not an integer.
  static std::optional<std::uint8_t> BuildValue(const QString& text, int poti);
  static std::optional<int> ParseDecimal(const QString& text);
  // What a value field takes as it is typed, pasted or dropped: decimal digits only, or the
  // whole name of a "Poti" entry the field offers. Digits above 250 (or none) may stand while
  // typing; leaving the field refuses them.
  enum class Typing { Refused, Incomplete, Value };
  static Typing CheckTyped(const QString& text, bool offersPoti);
  // The number a value field may keep when it is left: 0 to 250 in decimal digits, nothing else.
  static std::optional<std::uint8_t> FieldNumber(const QString& text);
  // Page and label, e.g. "Sonstiges / Min. Gas" (two fields share that label).
  static QString FieldName(int index);
  // The same for any record byte the window shows ("Channels / NICK", "Configuration / Name"
  // for 53-63); "Byte N" for those it does not (49-52, 64).
  static QString ByteName(std::size_t byte);
  static bool ShownInWindow(std::size_t byte);
  // How the window shows a byte as the editor leaves it (NormalizeAsEditor): a value
  // field's number or "Poti" entry, any other byte in decimal.
  static QString ShownText(std::size_t byte, std::uint8_t value);
  // Labels of the channel fields, by record byte 0-7 ("NICK:", "ROLL:", "GAS:", ...).
  static const std::array<const char*, 8>& ChannelLabels();
  // The box for a text refused when its field was left; kept is what the field went back to.
  static QString RefusedText(int index, const QString& text, const QString& kept);

  // A switch that only makes sense with another one.
  struct Question {
    int dependent;  // item of CBGlobalConfig
    int required;
    QString text;
  };
  static std::array<Question, 2> Questions();

  static QString Caption(int setNumber, const QString& name);

  // What showing the record and building it again does to its bytes, without the questions;
  // for the headless write.
  static void NormalizeAsEditor(ParameterSet& set);
};

}  // namespace fk
