#pragma once
// Building Intel HEX text for tests and benchmarks: single records with a correct or a
// wrong checksum, and whole files from an image with segment records.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace fk::test {

inline QByteArray HexRecord(std::uint8_t type, std::uint16_t address,
                            const std::vector<std::uint8_t>& data, int checksumError = 0) {
  QByteArray bytes;
  bytes.append(static_cast<char>(data.size()));
  bytes.append(static_cast<char>(address >> 8));
  bytes.append(static_cast<char>(address & 0xFF));
  bytes.append(static_cast<char>(type));
  for (std::uint8_t b : data) bytes.append(static_cast<char>(b));
  unsigned sum = 0;
  for (char c : bytes) sum += static_cast<std::uint8_t>(c);
  bytes.append(static_cast<char>((256 - sum % 256 + checksumError) % 256));
  return ':' + bytes.toHex().toUpper();
}

inline QByteArray SegmentRecord(std::uint16_t segment) {
  return HexRecord(0x02, 0,
                   {static_cast<std::uint8_t>(segment >> 8),
                    static_cast<std::uint8_t>(segment & 0xFF)});
}

inline QByteArray EndRecord() { return HexRecord(0x01, 0, {}); }

// One piece of data at an absolute address.
struct HexChunk {
  std::uint32_t address;
  std::vector<std::uint8_t> data;
};

// Records of at most recordLength bytes; a segment record (segment = 64 KiB page * 0x1000)
// whenever a record lies in another 64 KiB page than the one before. Lines end in CR LF.
inline QByteArray HexFileText(const std::vector<HexChunk>& chunks, std::size_t recordLength = 16) {
  QByteArray text;
  std::int64_t page = 0;
  for (const HexChunk& chunk : chunks) {
    std::size_t done = 0;
    while (done < chunk.data.size()) {
      const std::uint32_t at = chunk.address + static_cast<std::uint32_t>(done);
      std::size_t n = std::min(recordLength, chunk.data.size() - done);
      n = std::min<std::size_t>(n, 0x10000 - (at & 0xFFFF));  // never across a page
      if ((at >> 16) != page) {
        page = at >> 16;
        text += SegmentRecord(static_cast<std::uint16_t>(page * 0x1000)) + "\r\n";
      }
      const std::vector<std::uint8_t> piece(chunk.data.begin() + static_cast<std::ptrdiff_t>(done),
                                            chunk.data.begin() +
                                                static_cast<std::ptrdiff_t>(done + n));
      text += HexRecord(0x00, static_cast<std::uint16_t>(at & 0xFFFF), piece) + "\r\n";
      done += n;
    }
  }
  return text + EndRecord() + "\r\n";
}

// An image at address 0, 16 bytes a record.
inline QByteArray HexText(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return HexFileText({{0, std::vector<std::uint8_t>(data, data + bytes.size())}});
}

// Deterministic filler bytes.
inline std::vector<std::uint8_t> PatternBytes(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return out;
}

}  // namespace fk::test
