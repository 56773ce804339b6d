#pragma once
// Intel HEX files (record types 00, 01, 02) and .hcx files read into the flash image.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/UserFile.h"
#include "firmware/HcxKeys.h"

namespace fk {

class TerminalSink;

inline constexpr std::size_t kFlashImageSize = 81920;

// Byte k is the byte for flash address k. Zero at start, never cleared: a read overwrites only
// the bytes its data records name.
using FlashImage = std::array<std::uint8_t, kFlashImageSize>;

// Owned once by the program and passed by reference (80 KiB: keep it off the stack).
struct FirmwareImage {
  FlashImage flash{};
  // One past the highest address written by a data record of the last file read; never
  // above kFlashImageSize.
  std::uint32_t ProgramSize = 0;
  // The last file read had an end-of-file record (type 01); a file without one may be cut off.
  bool EndRecordSeen = false;
};

// Whether a path selects deciphering: ".hcx" or ".HCX" anywhere in it.
bool IsHcxPath(const QString& path);

// HEX text of at most 64 MiB: far beyond any file for an 80 KiB flash. One to be replaced
// starts with a record.
UserFileKind HexFileKind();
// Base64 text of at most 64 MiB.
UserFileKind HcxFileKind();

// The whole content of a regular file of HexFileKind. Anything else (missing, a folder, a
// device, a FIFO, no permission, too large, changed while read) gives nullopt and, in why, a
// German/English reason naming the file.
std::optional<QByteArray> ReadFirmwareFile(const QString& path, QString* why);

// Intel HEX text (already deciphered) into image, with the same messages and checks as
// ReadHexFile; sets ProgramSize and EndRecordSeen. True when every line was read.
bool ReadHexText(const QByteArray& text, FirmwareImage& image, TerminalSink& terminal);

// Reads the file at path into image, deciphering it first when the path contains ".hcx" or
// ".HCX". Writes its progress and errors to terminal; the final "OK" only when portOpen.
// True when every line was read.
bool ReadHexFile(const QString& path, FirmwareImage& image, TerminalSink& terminal, bool portOpen,
                 const HcxKeys& keys);

}  // namespace fk
