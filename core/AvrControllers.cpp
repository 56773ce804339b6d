/*
 * Looks up a controller in one constant table by enum value, by bootloader device code or by name.
 * The first two lookups hand out the table row itself, which lives for the whole run, so callers
 * must not free it. The name lookup yields just the enum value, which InfoOf turns into the row.
 */
#include "AvrControllers.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fk {
namespace {
// Boot sections as the high fuse 0xDA sets them (BOOTSZ = 01, reset into the bootloader).
constexpr AvrControllerInfo kControllers[] = {
    {.kind = AvrController::Mega644,
     .name = "m644",
     .title = "MEGA644",
     .partNumbers = {"644", "644p"},
     .deviceCode = 0x74,
     .signature = {0x1E, 0x96, 0x09},
     .flashSize = 65536,
     .pageSize = 256,
     .bootSize = 4096,
     .eepromSize = 2048,
     .eepromByteUs = 3400,
     .lowFuse = 0xFF,
     .highFuse = 0xDA,
     .extFuse = 0xFD,
     .lockBits = 0xEF},
    {.kind = AvrController::Mega32,
     .name = "m32",
     .title = "MEGA32",
     .partNumbers = {"32"},
     .deviceCode = 0x72,
     .signature = {0x1E, 0x95, 0x02},
     .flashSize = 32768,
     .pageSize = 128,
     .bootSize = 2048,
     .eepromSize = 1024,
     .eepromByteUs = 8500,
     .lowFuse = 0xFF,
     .highFuse = 0xDA,
     .extFuse = 0xFF,
     .lockBits = 0xEF},
    {.kind = AvrController::Mega8,
     .name = "m8",
     .title = "MEGA8",
     .partNumbers = {"8"},
     .deviceCode = 0x76,
     .signature = {0x1E, 0x93, 0x07},
     .flashSize = 8192,
     .pageSize = 64,
     .bootSize = 1024,
     .eepromSize = 512,
     .eepromByteUs = 8500,
     .lowFuse = 0xFF,
     .highFuse = 0xDA,
     .extFuse = 0xFF,
     .lockBits = 0xEF},
};
}  // namespace

const AvrControllerInfo& InfoOf(AvrController kind) {
  for (const AvrControllerInfo& info : kControllers)
    if (info.kind == kind) return info;
  // A kind without a row gets the Mega644 data, so a new enum value needs its own row.
  return kControllers[0];
}

const AvrControllerInfo* FindByDeviceCode(std::uint8_t code) {
  for (const AvrControllerInfo& info : kControllers)
    if (info.deviceCode == code) return &info;
  return nullptr;
}

std::optional<AvrController> ParseController(std::string_view name) {
  std::string n(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string_view number(n);
  // Longer prefixes come first: with "m" ahead of "mega", "mega32" would become "ega32" and match
  // nothing. "ATmega644P" ends as "644p".
  for (std::string_view prefix : {"atmega", "mega", "m"}) {
    if (number.starts_with(prefix)) {
      number.remove_prefix(prefix.size());
      break;
    }
  }
  // Rows with one part number leave the second slot empty; skipping it keeps "" and a bare "m"
  // from matching.
  for (const AvrControllerInfo& info : kControllers)
    for (std::string_view part : info.partNumbers)
      if (!part.empty() && part == number) return info.kind;
  return std::nullopt;
}

}  // namespace fk
