/*
 * Asks for confirmation, makes one bootloader visit that writes and reads back the EEPROM block,
 * and turns how far it got into an EepromInitResult. Once the visit exists, every way out passes
 * through LeaveBootloader, by the explicit leave or by the destructor.
 */
#include "EepromInit.h"

#include <QCoreApplication>

#include "bootloader/BootloaderVisit.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"

namespace fk {

EepromInitResult InitEeprom(Services& s, BootloaderLink& link) {
  const DlgAnswer answer = s.dialogs.message(
      QCoreApplication::translate("EepromInit", "EEPROM initalisieren..."),
      QCoreApplication::translate("EepromInit",
                                  "Wollen Sie wirklich das EEPROM neu initalisieren ?\n\n"
                                  "Alle Parameter werden auf Defaultwerte zurückgesetzt !"),
      DlgIcon::Question, DlgButtons::YesNoDefaultNo);
  if (answer != DlgAnswer::Yes) return EepromInitResult::Declined;

  s.terminal.clear();
  s.terminal.setColor(TermColor::LightRed);
  if (s.port.isOpen())
    s.terminal.writeText(QCoreApplication::translate("EepromInit", "EEPROM neu initalisieren:"));
  s.terminal.setColor(TermColor::White);

  // Created only after the Yes: its destructor calls LeaveBootloader even if connect was never
  // tried, so after a No it could send the exit command to the running application.
  BootloaderVisit visit(link);
  EepromInitResult result = EepromInitResult::NotConnected;
  if (visit.connect()) {
    if (link.WriteEepromInitBlock()) {
      WriteColored(s.terminal, TermColor::Yellow, QStringLiteral("OK"));
      result = EepromInitResult::Done;
    } else {
      result = s.port.isOpen() ? EepromInitResult::Failed : EepromInitResult::PortLost;
      link.ReportStepFailure();
    }
  } else if (link.StoppedBeforeReset()) {
    return EepromInitResult::BackupRefused;  // the visit gives the buttons back, sends nothing
  } else {
    // The loss is the reason the connection failed: told once, the step stays the connection.
    link.ReportPortLost();
  }
  WriteColored(s.terminal, TermColor::Green,
               QCoreApplication::translate("EepromInit", "\n\rReset..."));
  // Leaves once the text is out, also after a failed connection; the destructor then finds nothing
  // left to do.
  visit.leave();
  return result;
}

}  // namespace fk
