#pragma once
// Reads a command line against a program's table of options: which argument is which
// option, its values, and what does not fit. What a program then says about a misfit, and
// what an option means, stays the program's own.
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace fk {

// How one option of a table is written.
struct OptionForm {
  // "--port". A name with one dash ("-platform") is also read with two.
  std::string_view name;
  char shortName = 0;  // 'p': -p
  int values = 0;      // arguments that follow it
};

struct OptionSyntax {
  // "-bc m8", "-cm8", "-c=m8": short options written together, the first that takes a value
  // takes the rest of the argument (or the next one), as getopt reads them.
  bool clusters = false;
  // A "--" ends the options: every argument after it is a plain one.
  bool doubleDashEnds = false;
};

// One argument of the command line as read, in the order given.
struct ReadArgument {
  enum class Kind {
    Option,           // a row of the table, with its values
    Plain,            // not an option: "SIM", "/no_fk", "-"
    Unknown,          // looks like an option, is none of the table's
    MissingValue,     // a row whose values the arguments ran out before
    UnexpectedValue,  // a row without values, given one after "="
  };
  Kind kind = Kind::Plain;
  int row = -1;        // the table's row for Option, MissingValue and UnexpectedValue
  QString written;     // as given: "-p", "--port", "SIM"; the name left of "="; a whole cluster
  QStringList values;  // as given, whatever they look like (those there were, when missing)
};

// A value is the text after "=" in the same argument, else the argument after it, whatever
// it looks like. Reading goes on past a misfit: the caller decides which one it reports.
std::vector<ReadArgument> ReadArguments(std::span<const OptionForm> table,
                                        const QStringList& arguments, OptionSyntax syntax = {});

// The forms of a program's own table, row for row (row i of the result is row i of rows).
template <typename Row, std::size_t N, typename FormOf>
constexpr std::array<OptionForm, N> FormsOf(const Row (&rows)[N], FormOf formOf) {
  std::array<OptionForm, N> forms{};
  for (std::size_t i = 0; i < N; ++i) forms[i] = formOf(rows[i]);
  return forms;
}

}  // namespace fk
