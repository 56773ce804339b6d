/*
 * Reads a set back after writing and lists the bytes that differ. Check fetches the set through
 * the transfer and hands it to Compare, which works on memory alone; the remaining functions word
 * the result. Reading replaces the transfer's working record, so written must be a separate copy,
 * or the set would be compared with itself.
 */
#include "ParameterReadBack.h"

#include <QCoreApplication>

#include "settings/EditorRules.h"
#include "settings/ParameterTransfer.h"

namespace fk {

ParameterReadBack::Result ParameterReadBack::Check(ParameterTransfer& transfer, int number,
                                                   const ParameterSet& written, int attempts) {
  Result result;
  bool got = false;
  for (int i = 0; i < attempts && !got && transfer.portLostReason().isEmpty(); ++i)
    got = transfer.readSet(number);
  // Returned with an empty list of differences too, so outcome has to be checked, not the list.
  if (!got) return result;
  result.back = transfer.working();
  result.differences = Compare(written, result.back);
  result.outcome = result.differences.empty() ? Outcome::Same : Outcome::Differs;
  return result;
}

std::vector<ReadBackDifference> ParameterReadBack::Compare(const ParameterSet& written,
                                                           const ParameterSet& back) {
  std::vector<ReadBackDifference> out;
  // Raw bytes over the whole record, without the editor's rules: a byte no file key covers counts
  // as well.
  for (std::size_t i = 0; i < ParameterSet::kSize; ++i)
    if (written[i] != back[i]) out.push_back({i, written[i], back[i]});
  return out;
}

QString ParameterReadBack::SameText(int number) {
  return QCoreApplication::translate("ParameterReadBack",
                                     "Parametersatz %1 geschrieben und verglichen: OK")
      .arg(number);
}

QString ParameterReadBack::DiffersText(int number) {
  return QCoreApplication::translate("ParameterReadBack",
                                     "FEHLER: Parametersatz %1 weicht ab / read-back differs")
      .arg(number);
}

QString ParameterReadBack::Line(const ReadBackDifference& d, bool byteIndex) {
  QString name = EditorRules::ByteName(d.byte);
  // Bytes the window does not show keep their plain ByteName even when an index is asked for.
  if (byteIndex && EditorRules::ShownInWindow(d.byte))
    name = QCoreApplication::translate("ParameterReadBack", "Byte %1 (%2)").arg(d.byte).arg(name);
  return QCoreApplication::translate("ParameterReadBack",
                                     "%1: geschrieben / written %2, gelesen / read %3")
      .arg(name)
      .arg(d.written)
      .arg(d.read);
}

}  // namespace fk
