/*
 * Builds the terminal's line about a USB adapter from what was found at opening, leaving out each
 * part the system did not tell.
 */
#include "PortAdapter.h"

#include <QCoreApplication>
#include <QStringList>

namespace fk {

QString AdapterNote(const PortAdapter& a) {
  if (!a.usb()) return {};
  QStringList about;
  if (!a.manufacturer.isEmpty()) about << a.manufacturer;
  // Four hex digits with leading zeros: vendor 0x0403 and product 0x6001 give "0403:6001".
  QString ids = QStringLiteral("%1").arg(*a.vendorId, 4, 16, QLatin1Char('0'));
  if (a.productId) ids += QStringLiteral(":%1").arg(*a.productId, 4, 16, QLatin1Char('0'));
  about << ids;
  QString text = QCoreApplication::translate("PortAdapter", "USB-Adapter %1: ").arg(a.portName);
  if (!a.description.isEmpty()) text += a.description + QLatin1Char(' ');
  text += QLatin1Char('(') + about.join(QStringLiteral(", ")) + QLatin1Char(')');

  // Narrower than lowLatency(), which also accepts a timer of 0 or 1 ms: an adapter with such a
  // timer but no flag gets the plain timer text below.
  const bool flagLow =
      a.latency == LowLatency::State::AlreadyLow || a.latency == LowLatency::State::Lowered;
  if (flagLow) {
    text += QCoreApplication::translate("PortAdapter", " - niedrige Latenz / low latency");
    if (a.timerMs >= 0)
      text += QCoreApplication::translate("PortAdapter", " (Latenz-Timer %1 ms)").arg(a.timerMs);
  } else if (a.timerMs >= 0) {
    text += QCoreApplication::translate("PortAdapter", " - Latenz-Timer / latency timer %1 ms")
                .arg(a.timerMs);
  }
  return text;
}

}  // namespace fk
