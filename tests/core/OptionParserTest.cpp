/*
 * Checks how a command line is split into options, plain arguments and errors by a table of option
 * forms. Each case runs ReadArguments and turns its result into one line of text, which is
 * compared as a whole, so order, kind and values are checked together. The first test uses the
 * default syntax, the second the one with clusters and an ending "--".
 */
#include <gtest/gtest.h>

#include "core/OptionParser.h"

namespace fk {
namespace {

// Has a row for each shape: one value, two values, switches with and without a short name, and a
// long name with a single dash. values left out means a switch. Results refer to a row by its
// index.
constexpr OptionForm kTable[] = {
    {.name = "--port", .shortName = 'p', .values = 1},
    {.name = "--force"},
    {.name = "--bootloader", .shortName = 'b'},
    {.name = "--controller", .shortName = 'c', .values = 1},
    {.name = "--encode", .values = 2},
    {.name = "-style", .values = 1},
};

// Each argument as read: "O --port SIM", "P SIM", "U -Z", "M --encode a", "X --force".
std::string Shown(const QStringList& arguments, OptionSyntax syntax = {}) {
  std::string text;
  for (const ReadArgument& r : ReadArguments(kTable, arguments, syntax)) {
    // Indexed by the number of the kind, so the letters must stand in the order of the enum
    // ReadArgument::Kind.
    static constexpr char kKinds[] = {'O', 'P', 'U', 'M', 'X'};
    if (!text.empty()) text += " | ";
    text += kKinds[int(r.kind)];
    text += ' ';
    // An option is shown by the long name of its row, so "-p" and "--port" give the same text.
    // Anything else is shown as it was written.
    text += r.row >= 0 && r.kind == ReadArgument::Kind::Option ? std::string(kTable[r.row].name)
                                                               : r.written.toStdString();
    // Each value gets a space before it, even an empty one: "--port=" is shown as "O --port " with
    // the space at its end.
    for (const QString& v : r.values) text += ' ' + v.toStdString();
  }
  return text;
}

// Only the first '=' splits, so "-p=a=b" has the value "a=b". An option takes the next argument as
// its value even if that looks like an option. After an error reading goes on with the next
// argument.
TEST(OptionParser, readsEachFormAndSaysWhatDoesNotFit) {
  const struct {
    const char* name;
    QStringList in;
    std::string shown;
  } cases[] = {
      {"valueAfter", {"--port", "SIM"}, "O --port SIM"},
      {"valueAfterEquals", {"--port=SIM"}, "O --port SIM"},
      {"emptyValueAsGiven", {"--port="}, "O --port "},
      {"short", {"-p", "SIM"}, "O --port SIM"},
      {"shortWithEquals", {"-p=a=b"}, "O --port a=b"},
      {"valueWhateverItLooksLike", {"--port", "--force"}, "O --port --force"},
      {"twoValuesTheFirstAfterEquals", {"--encode=--a", "b"}, "O --encode --a b"},
      {"oneDashNameWithTwo", {"--style", "Fusion", "-style=x"}, "O -style Fusion | O -style x"},
      {"plainArguments", {"SIM", "-", "/no_fk"}, "P SIM | P - | P /no_fk"},
      {"repeatedInOrder", {"--port", "a", "-p", "b"}, "O --port a | O --port b"},
      {"unknownLong", {"--prot", "SIM"}, "U --prot | P SIM"},
      {"unknownShortAndItsEquals", {"-Z=1"}, "U -Z"},
      {"doubleDashIsUnknown", {"--", "--force"}, "U -- | O --force"},
      {"longNamesHaveTwoDashes", {"-port", "SIM"}, "U -port | P SIM"},
      {"noClusters", {"-bc", "m8"}, "U -bc | P m8"},
      {"missingValue", {"--force", "--port"}, "O --force | M --port"},
      {"missingSecondValue", {"--encode", "a"}, "M --encode a"},
      {"valueForASwitch", {"--force=yes", "--port=x"}, "X --force | O --port x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.in), c.shown);
  }
}

// As getopt reads them: short options together, and "--" before plain arguments.
TEST(OptionParser, clustersAndTheEndOfOptions) {
  // With clusters, letters are read one by one until one takes a value, and the rest of the
  // argument is that value: in "-bcm8" b is a switch and c gets "m8". For the same reason
  // "-controller" is c with the value "ontroller". An '=' right after the letter is dropped.
  const OptionSyntax posix{.clusters = true, .doubleDashEnds = true};
  const struct {
    const char* name;
    QStringList in;
    std::string shown;
  } cases[] = {
      {"switchThenValueAfter", {"-bc", "m8"}, "O --bootloader | O --controller m8"},
      {"valueInTheCluster", {"-bcm8"}, "O --bootloader | O --controller m8"},
      {"valueAfterEquals", {"-c=m8"}, "O --controller m8"},
      {"restIsTheValue", {"-cb"}, "O --controller b"},
      {"longNameOfOneDashIsACluster", {"-controller"}, "O --controller ontroller"},
      {"unknownInTheMiddle", {"-bZb"}, "O --bootloader | U -Z | O --bootloader"},
      {"missingValueNamesTheWholeCluster", {"-bc"}, "O --bootloader | M -bc"},
      {"valueForASwitchInACluster", {"-b=1"}, "X -b"},
      {"longFormsAsBefore", {"--controller=m32", "--force"}, "O --controller m32 | O --force"},
      {"doubleDashEndsOptions", {"--", "-b", "--force"}, "P -b | P --force"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.in, posix), c.shown);
  }
}

}  // namespace
}  // namespace fk
