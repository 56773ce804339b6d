#pragma once
// One entry of the port list as the system describes it, and the choices made from the
// list: its order, the port used when none is stored, and an adapter just plugged in.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace fk {

struct PortEntry {
  QString name;                           // what the port is opened with: "ttyUSB0", "COM3", "SIM"
  QString description;                    // "FT232R USB UART"
  QString manufacturer;                   // "FTDI"
  QString serialNumber;                   // "A50285BI"
  std::optional<std::uint16_t> vendorId;  // none: not a USB adapter
  std::optional<std::uint16_t> productId;
  bool ownLine = false;  // a line of the program's own (the simulated board), no port of the machine

  bool usb() const { return vendorId.has_value() && !ownLine; }
  // Entries that know nothing but their names.
  static QList<PortEntry> FromNames(const QStringList& names, bool ownLine = false);
};

// The list as offered: USB adapters first, then the machine's other ports, then the
// program's own lines, each group in the order the system gave.
QList<PortEntry> OrderForList(QList<PortEntry> entries);

// How the list shows an entry: its name, then what the adapter says it is
// ("ttyUSB0 - FT232R USB UART, FTDI, SN A50285BI").
QString EntryText(const PortEntry& entry);

// The port used when none is stored: the first USB adapter; without one "COM1" on
// Windows, elsewhere the machine's first port, else "ttyS0". Never one of the program's
// own lines.
QString DefaultPortName(const QList<PortEntry>& entries);

// The first USB adapter of now that before did not have (plugged in between two looks).
std::optional<PortEntry> NewAdapter(const QList<PortEntry>& before, const QList<PortEntry>& now);

}  // namespace fk
