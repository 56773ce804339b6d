/*
 * Makes the choices around the port list: its order, the text of an entry, the default port and
 * the adapter that has just appeared. The functions keep no state and work only on the lists they
 * are given, so NewAdapter needs the caller to keep the earlier list.
 */
#include "PortEntry.h"

#include <QStringList>
#include <algorithm>

namespace fk {

QList<PortEntry> PortEntry::FromNames(const QStringList& names, bool ownLine) {
  QList<PortEntry> entries;
  for (const QString& n : names) {
    PortEntry e;
    e.name = n;
    e.ownLine = ownLine;
    entries << e;
  }
  return entries;
}

QList<PortEntry> OrderForList(QList<PortEntry> entries) {
  // The lower rank comes first; the sort must be stable to keep the system's order within a rank.
  const auto rank = [](const PortEntry& e) { return e.ownLine ? 2 : e.usb() ? 0 : 1; };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const PortEntry& a, const PortEntry& b) { return rank(a) < rank(b); });
  return entries;
}

QString EntryText(const PortEntry& e) {
  QStringList about;
  // Some drivers repeat the maker as the description; once is enough.
  if (!e.description.isEmpty()) about << e.description;
  if (!e.manufacturer.isEmpty() && e.manufacturer != e.description) about << e.manufacturer;
  if (!e.serialNumber.isEmpty()) about << QStringLiteral("SN ") + e.serialNumber;
  // The ids stand in only when the adapter gave no text at all, as in "ttyUSB0 - USB 0403:6001".
  if (about.isEmpty() && e.usb()) {
    QString ids = QStringLiteral("USB %1").arg(*e.vendorId, 4, 16, QLatin1Char('0'));
    if (e.productId) ids += QStringLiteral(":%1").arg(*e.productId, 4, 16, QLatin1Char('0'));
    about << ids;
  }
  if (about.isEmpty()) return e.name;
  return e.name + QStringLiteral(" - ") + about.join(QStringLiteral(", "));
}

QString DefaultPortName(const QList<PortEntry>& entries) {
  for (const PortEntry& e : entries)
    if (e.usb()) return e.name;
#ifdef Q_OS_WIN
  // The other entries are not looked at here, so COM1 is returned even if the list lacks it.
  return QStringLiteral("COM1");
#else
  for (const PortEntry& e : entries)
    if (!e.ownLine) return e.name;
  return QStringLiteral("ttyS0");
#endif
}

// Name and serial number must both match to count as known. An adapter that comes back under
// another name is therefore new, and so is a different one under the old name if its serial number
// differs.
std::optional<PortEntry> NewAdapter(const QList<PortEntry>& before, const QList<PortEntry>& now) {
  for (const PortEntry& e : now) {
    if (!e.usb()) continue;
    const bool known = std::any_of(before.begin(), before.end(), [&](const PortEntry& b) {
      return b.name == e.name && b.serialNumber == e.serialNumber;
    });
    if (!known) return e;
  }
  return std::nullopt;
}

}  // namespace fk
