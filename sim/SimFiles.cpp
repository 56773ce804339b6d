/*
 * Turns a memory image into Intel HEX or raw bytes, writes the board's parameter sets as text
 * lines and reads such text back. The conversions work on byte arrays alone, and the functions
 * that take a path put userfile::Write or userfile::Read around them. The sets use the same file
 * kind in both directions, so one size limit and text check covers writing and reading. Failure is
 * a false result, with the reason in *error if the caller passed a pointer.
 */
#include "SimFiles.h"

#include "core/UserFile.h"

namespace fk::sim {
namespace {
// Appends one record: count, address, type, data, checksum. The count field has two digits and
// padding never shortens a number, so n must stay at or below 255.
void AppendRecord(QByteArray& out, std::uint16_t address, std::uint8_t type,
                  const std::uint8_t* data, int n) {
  unsigned sum = unsigned(n) + (address >> 8) + (address & 0xFF) + type;
  QByteArray line = ":" + QByteArray::number(n, 16).rightJustified(2, '0') +
                    QByteArray::number(address, 16).rightJustified(4, '0') +
                    QByteArray::number(type, 16).rightJustified(2, '0');
  for (int i = 0; i < n; ++i) {
    line += QByteArray::number(data[i], 16).rightJustified(2, '0');
    sum += data[i];
  }
  // The checksum brings the sum of all record bytes to 0 modulo 256. The end record sums to 1 and
  // gets FF, making ":00000001FF". The outer mask turns 0x100 into 00 when the low byte of the sum
  // is already 0.
  line += QByteArray::number((0x100 - (sum & 0xFF)) & 0xFF, 16).rightJustified(2, '0');
  out += line.toUpper() + "\r\n";
}

// The memory as written last time (HEX or raw bytes), or the sets' text.
const UserFileKind kMemory{QStringLiteral("ist keine Speicherdatei / is not a memory file"),
                           qint64(1) << 24, nullptr};
const UserFileKind kSets{QStringLiteral("ist keine Textdatei / is not a text file"), 1024 * 1024,
                         &userfile::IsText};

bool Save(const QString& path, const QByteArray& bytes, const UserFileKind& kind, QString* error) {
  FileError problem;
  if (userfile::Write(path, bytes, kind, &problem)) return true;
  if (error) *error = problem.text;
  return false;
}
}  // namespace

QByteArray ToIntelHex(const std::vector<std::uint8_t>& memory) {
  QByteArray out;
  std::uint32_t upper = 0;
  for (std::uint32_t at = 0; at < memory.size(); at += 16) {
    // The last row is shorter when the size is not a multiple of 16.
    const int n = static_cast<int>(std::min<std::size_t>(16, memory.size() - at));
    bool erased = true;
    for (int i = 0; i < n; ++i) erased = erased && memory[at + i] == 0xFF;
    if (erased) continue;
    // A data record holds only 16 address bits, so a type 04 record gives the upper half whenever
    // it changes. Readers start at 0, so the first 64 KiB needs none. At 0x10000 the bytes are 00
    // 01 and the line is ":020000040001F9". Rows start at multiples of 16 and thus never straddle
    // such a boundary.
    if ((at >> 16) != upper) {
      upper = at >> 16;
      const std::uint8_t ext[2] = {static_cast<std::uint8_t>(upper >> 8),
                                   static_cast<std::uint8_t>(upper)};
      AppendRecord(out, 0, 0x04, ext, 2);
    }
    AppendRecord(out, static_cast<std::uint16_t>(at & 0xFFFF), 0x00, memory.data() + at, n);
  }
  // Written even when the memory is empty or fully erased, so the result is still a complete HEX
  // file.
  AppendRecord(out, 0, 0x01, nullptr, 0);
  return out;
}

bool WriteMemoryFile(const QString& path, const std::vector<std::uint8_t>& memory, QString* error) {
  if (path.endsWith(QStringLiteral(".hex"), Qt::CaseInsensitive))
    return Save(path, ToIntelHex(memory), kMemory, error);
  return Save(path,
              QByteArray(reinterpret_cast<const char*>(memory.data()), qsizetype(memory.size())),
              kMemory, error);
}

QByteArray ParameterSetsText(const SimBoard& board) {
  // The "#" makes the parser skip this line, so the current set number is information for the
  // reader and is not restored.
  QByteArray out = "# parameter sets of the simulated board; current set " +
                   QByteArray::number(board.currentSet()) + "\n";
  for (int n = 1; n <= kParameterSets; ++n) {
    const ParameterSet s = board.parameterSet(n);
    out += QByteArray::number(n) + ' ' +
           QByteArray(reinterpret_cast<const char*>(s.data()), qsizetype(s.size())).toHex() + '\n';
  }
  return out;
}

bool WriteParameterSetsFile(const QString& path, const SimBoard& board, QString* error) {
  return Save(path, ParameterSetsText(board), kSets, error);
}

// Appends to sets without clearing it. Sets from lines before a bad one stay in the vector when
// this returns false, and a number given twice yields two entries in file order.
bool ParseParameterSetsText(const QByteArray& text, std::vector<NumberedSet>& sets, QString* error) {
  int lineNumber = 0;
  for (const QByteArray& raw : text.split('\n')) {
    ++lineNumber;
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QList<QByteArray> parts = line.simplified().split(' ');
    bool numberOk = false;
    const int number = parts.size() == 2 ? parts[0].toInt(&numberOk) : 0;
    const QByteArray hex = parts.size() == 2 ? parts[1] : QByteArray();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hexadecimal, so the length alone proves nothing.
    // Encoding the bytes again and comparing exposes them: 130 characters with "zz" among them
    // decode to 64 bytes, which give back only 128 digits. Passing also guarantees that the copy
    // below has exactly kParameterSetSize bytes.
    const bool hexOk =
        hex.size() == 2 * qsizetype(kParameterSetSize) && bytes.toHex() == hex.toLower();
    if (!numberOk || number < 1 || number > kParameterSets || !hexOk) {
      if (error)
        *error = QStringLiteral("line %1: expected a set number 1-%2 and %3 hexadecimal digits")
                     .arg(lineNumber)
                     .arg(kParameterSets)
                     .arg(2 * kParameterSetSize);
      return false;
    }
    NumberedSet n{number, {}};
    std::copy(bytes.begin(), bytes.end(), n.set.begin());
    sets.push_back(n);
  }
  return true;
}

bool ReadParameterSetsFile(const QString& path, std::vector<NumberedSet>& sets, QString* error) {
  FileError problem;
  const std::optional<QByteArray> text = userfile::Read(path, kSets, &problem);
  if (!text) {
    if (error) *error = problem.text;
    return false;
  }
  QString reason;
  if (!ParseParameterSetsText(*text, sets, &reason)) {
    if (error) *error = path + QStringLiteral(": ") + reason;
    return false;
  }
  return true;
}

}  // namespace fk::sim
