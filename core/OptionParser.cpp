/*
 * Turns a list of arguments into ReadArgument records by matching them against a table of
 * OptionForm rows. ReadArguments walks the list with one index and passes it by reference to
 * ReadCluster and TakeValues, which move it over the values they consume, so a value is not read
 * again as an option.
 */
#include "core/OptionParser.h"

namespace fk {

namespace {

using Kind = ReadArgument::Kind;

// The row "-platform" also matches "--platform": one character longer, and equal once its first
// dash is cut. The row "--port" does not match "-port".
bool LongNameIs(const OptionForm& form, QStringView name) {
  const QLatin1String own(form.name.data(), qsizetype(form.name.size()));
  if (name == own) return true;
  const bool oneDash = form.name.size() > 1 && form.name[0] == '-' && form.name[1] != '-';
  return oneDash && name.size() == own.size() + 1 && name.startsWith(u'-') && name.mid(1) == own;
}

int FindLong(std::span<const OptionForm> table, QStringView name) {
  for (std::size_t row = 0; row < table.size(); ++row)
    if (LongNameIs(table[row], name)) return int(row);
  return -1;
}

int FindShort(std::span<const OptionForm> table, QChar c) {
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].shortName != 0 && c == QLatin1Char(table[row].shortName)) return int(row);
  return -1;
}

// Takes the values still owed from the arguments after i; MissingValue when they run out.
void TakeValues(const OptionForm& form, const QStringList& arguments, qsizetype& i,
                ReadArgument& read) {
  // A value already taken from the same argument counts: with two values and one given after "=",
  // one more is taken here.
  while (read.values.size() < form.values && i + 1 < arguments.size())
    read.values << arguments[++i];
  if (read.values.size() < form.values) read.kind = Kind::MissingValue;
}

// "-bc m8", "-cm8": one short option after the other, until one takes the rest as its value.
void ReadCluster(std::span<const OptionForm> table, const QStringList& arguments, qsizetype& i,
                 std::vector<ReadArgument>& out) {
  const QString& a = arguments[i];
  for (qsizetype k = 1; k < a.size(); ++k) {
    const QString written = QStringLiteral("-") + a[k];
    const int row = FindShort(table, a[k]);
    if (row < 0) {
      // The letters after an unknown one are still read, so one cluster can give several records.
      out.push_back({Kind::Unknown, -1, written, {}});
      continue;
    }
    const OptionForm& form = table[std::size_t(row)];
    if (form.values == 0) {
      if (k + 1 < a.size() && a[k + 1] == u'=') {
        out.push_back({Kind::UnexpectedValue, row, written, {}});
        return;
      }
      out.push_back({Kind::Option, row, written, {}});
      continue;
    }
    ReadArgument read{Kind::Option, row, written, {}};
    // "-cm8" takes from index 2 and "-c=m8" from index 3, both giving "m8". "-c=" gives an empty
    // string, which still counts as a value.
    if (k + 1 < a.size()) read.values << a.mid(a[k + 1] == u'=' ? k + 2 : k + 1);
    TakeValues(form, arguments, i, read);
    if (read.kind == Kind::MissingValue) read.written = a;
    out.push_back(read);
    return;
  }
}

}  // namespace

std::vector<ReadArgument> ReadArguments(std::span<const OptionForm> table,
                                        const QStringList& arguments, OptionSyntax syntax) {
  std::vector<ReadArgument> out;
  bool optionsEnded = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (optionsEnded || a.size() < 2 || !a.startsWith(u'-')) {
      out.push_back({Kind::Plain, -1, a, {}});
      continue;
    }
    if (syntax.doubleDashEnds && a == QLatin1String("--")) {
      optionsEnded = true;
      continue;
    }
    // With clusters on, an argument with one dash never reaches the long names: "-platform" is
    // read letter by letter, and only "--platform" finds that row.
    if (syntax.clusters && !a.startsWith(QLatin1String("--"))) {
      ReadCluster(table, arguments, i, out);
      continue;
    }
    // Split at the first "=", so "--port=a=b" has the value "a=b".
    const qsizetype eq = a.indexOf(u'=');
    const QString name = eq < 0 ? a : a.left(eq);
    int row = FindLong(table, name);
    // Long names go first; only then is a name such as "-p", also when cut from "-p=5", looked up
    // by its letter.
    if (row < 0 && name.size() == 2 && name[1] != u'-') row = FindShort(table, name[1]);
    if (row < 0) {
      out.push_back({Kind::Unknown, -1, name, {}});
      continue;
    }
    const OptionForm& form = table[std::size_t(row)];
    ReadArgument read{Kind::Option, row, name, {}};
    if (eq >= 0) {
      if (form.values == 0) {
        out.push_back({Kind::UnexpectedValue, row, name, {}});
        continue;
      }
      read.values << a.mid(eq + 1);
    }
    TakeValues(form, arguments, i, read);
    out.push_back(read);
  }
  return out;
}

}  // namespace fk
