#include "AvrControllers.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fk {
namespace {
// Boot sections as the high fuse 0xDA sets them (BOOTSZ = 01, reset into the bootloader).
constexpr AvrControllerInfo kControllers[] = {
    {AvrController::Mega644, "m644", "MEGA644", 0x74, {0x1E, 0x96, 0x09}, 65536, 256, 4096, 2048,
     3400, 0xFF, 0xDA, 0xFD, 0xEF},
    {AvrController::Mega32, "m32", "MEGA32", 0x72, {0x1E, 0x95, 0x02}, 32768, 128, 2048, 1024,
     8500, 0xFF, 0xDA, 0xFF, 0xEF},
    {AvrController::Mega8, "m8", "MEGA8", 0x76, {0x1E, 0x93, 0x07}, 8192, 64, 1024, 512, 8500,
     0xFF, 0xDA, 0xFF, 0xEF},
};
}  // namespace

const AvrControllerInfo& InfoOf(AvrController kind) {
  for (const AvrControllerInfo& info : kControllers)
    if (info.kind == kind) return info;
  return kControllers[0];
}

const AvrControllerInfo* FindByDeviceCode(std::uint8_t code) {
  for (const AvrControllerInfo& info : kControllers)
    if (info.deviceCode == code) return &info;
  return nullptr;
}

std::optional<AvrController> ParseController(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* prefix : {"atmega", "mega", "m"}) {
    const std::string p(prefix);
    if (n.rfind(p, 0) == 0) {
      n = n.substr(p.size());
      break;
    }
  }
  if (n == "644" || n == "644p") return AvrController::Mega644;
  if (n == "32") return AvrController::Mega32;
  if (n == "8") return AvrController::Mega8;
  return std::nullopt;
}

}  // namespace fk
