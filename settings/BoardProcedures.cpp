/*
 * Builds the bootloader link and the firmware update on one shared image and hooks the parameter
 * backup in before a reset. The setup decides what a refused backup does and whether a lost port
 * is reopened.
 */
#include "BoardProcedures.h"

#include "link/BoardPort.h"
#include "link/PortReconnect.h"
#include "settings/DebugPollingHook.h"
#include "settings/ParameterBackup.h"

namespace fk {

BoardProcedures::BoardProcedures(Services& services, BootloaderHost& host, const Setup& setup)
    : s_(services),
      backup_(setup.backup),
      image_(std::make_unique<FirmwareImage>()),
      link_(services, host, image_->flash),
      update_(services, link_, *image_) {
  // EEPROM reset and firmware update both pass here: the sets are saved first.
  if (backup_ != Backup::None) link_.setBeforeReset([this] { return backUpParameters(); });
  if (setup.reconnect) reconnect_ = std::make_unique<PortReconnect>(services.port, services.clock);
}

// Defined here, where PortReconnect is a complete type; the header only declares it, and
// unique_ptr needs it whole to delete.
BoardProcedures::~BoardProcedures() = default;

bool BoardProcedures::backUpParameters() {
  // No backup wanted counts as success, so the work goes ahead.
  if (backup_ == Backup::None) return true;
  const auto policy = backup_ == Backup::AskWhenRefused ? ParameterBackup::WhenDiskRefuses::Ask
                                                        : ParameterBackup::WhenDiskRefuses::Stop;
  return ParameterBackup(s_).runBeforeRisk(policy);
}

std::unique_ptr<PollingHook> BoardProcedures::PollingOf(DebugSession& session) {
  return std::make_unique<DebugPollingHook>(session);
}

}  // namespace fk
