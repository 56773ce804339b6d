// The flash image must match what independent readers make of the same file.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "HexText.h"
#include "Recorders.h"
#include "firmware/HexFile.h"

using namespace fk;

namespace {

// The program must write the binary image to standard output, from address 0 and with holes filled
// with zeros, so that it can be compared byte for byte with the flash array.
struct Reader {
  const char* name;
  QString program;
  QStringList arguments;  // "%1" stands for the file's path
};

std::vector<Reader> AvailableReaders() {
  std::vector<Reader> readers;
  // Debian's intelhex module is seen by the system Python only.
  const QString python = QStringLiteral("/usr/bin/python3");
  // Running the import shows whether the module is really there; an interpreter without it exits
  // with a nonzero code and is left out.
  if (QFile::exists(python) &&
      QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import intelhex")}) == 0) {
    readers.push_back({"intelhex",
                       python,
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, intelhex\n"
                                       "ih = intelhex.IntelHex(sys.argv[1]); ih.padding = 0\n"
                                       "sys.stdout.buffer.write(ih.tobinstr(start=0, size=81920))"),
                        QStringLiteral("%1")}});
  }
  const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
  if (!srecCat.isEmpty()) {
    // The fill range ends before 0x14000, which is 81920, the same size the Python reader writes.
    readers.push_back(
        {"srec_cat", srecCat,
         QStringList{QStringLiteral("%1"), QStringLiteral("-intel"), QStringLiteral("-fill"),
                     QStringLiteral("0x00"), QStringLiteral("0"), QStringLiteral("0x14000"),
                     QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-binary")}});
  }
  return readers;
}

QByteArray ReadWith(const Reader& reader, const QString& path) {
  QStringList arguments = reader.arguments;
  // Works on a copy, so the reader can be used again for the next file.
  arguments.replaceInStrings(QStringLiteral("%1"), path);
  QProcess p;
  p.start(reader.program, arguments);
  // The wait also fails if the program did not start or runs longer than 60 seconds. The exit code
  // means something only after a normal exit, hence the order of the tests.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << reader.name << " failed: " << p.readAllStandardError().constData();
    return {};
  }
  return p.readAllStandardOutput();
}

struct GeneratedFile {
  const char* name;
  QByteArray text;
  // One past the highest address written, holes included, and not the number of data bytes.
  std::uint32_t programSize;
};

std::vector<GeneratedFile> Files() {
  using test::HexChunk;
  using test::PatternBytes;
  std::vector<GeneratedFile> files;

  // 64 KiB from 0x2000 to 0x12000, across the 64 KiB page with a segment record 0x1000.
  std::vector<HexChunk> big;
  // Eight chunks, the last at 0x10000. Each is seeded with its own address, so a chunk put in the
  // wrong place differs from what belongs there.
  for (std::uint32_t at = 0x2000; at < 0x12000; at += 0x2000)
    big.push_back({at, PatternBytes(0x2000, at)});
  files.push_back({"64KiB", test::HexFileText(big, 16), 0x12000});

  // Long and odd record lengths with holes between them, written with LF only.
  QByteArray odd = test::HexFileText({{0x0003, PatternBytes(1000, 7)},
                                      {0x0800, PatternBytes(1, 8)},
                                      {0x0A01, PatternBytes(77, 9)},
                                      {0x10FFF, PatternBytes(300, 10)}},
                                     255);
  odd.replace("\r\n", "\n");
  // The last chunk ends at 0x1112B. The first ends at 0x3EB, which leaves a hole up to 0x0800.
  files.push_back({"OddLengths", odd, 0x10FFF + 300});

  // Segments that are not on a 64 KiB page, records out of address order.
  QByteArray seg;
  seg += test::SegmentRecord(0x0FFF) + "\r\n";  // base 0xFFF0
  // 0xFFF0 + 0x0010 puts these 32 bytes at 0x10000, just past the 64 KiB boundary.
  seg += test::HexRecord(0x00, 0x0010, PatternBytes(32, 11)) + "\r\n";
  seg += test::SegmentRecord(0x0123) + "\r\n";  // base 0x1230
  seg += test::HexRecord(0x00, 0x0000, PatternBytes(16, 12)) + "\r\n";
  // Returns the base to 0; without it the next record would land at 0x1330 instead of 0x0100.
  seg += test::SegmentRecord(0x0000) + "\r\n";
  seg += test::HexRecord(0x00, 0x0100, PatternBytes(20, 13)) + "\r\n";
  seg += test::EndRecord() + "\r\n";
  // 0x10020, set by the first data record. The later ones lie lower, so the size must follow the
  // highest address and not the last record.
  files.push_back({"Segments", seg, 0xFFF0 + 0x10 + 32});
  return files;
}

}  // namespace

TEST(HexCrossCheck, flashImageEqualsIndependentReaders) {
  const std::vector<Reader> readers = AvailableReaders();
  if (readers.empty()) GTEST_SKIP() << "neither Python's intelhex nor srec_cat is installed";
  QTemporaryDir dir;
  for (const GeneratedFile& file : Files()) {
    SCOPED_TRACE(file.name);
    const QString path = dir.filePath(QString::fromLatin1(file.name) + QStringLiteral(".hex"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file.text);
    // Closing flushes the text to disk before ReadHexFile and the other programs open it by path.
    f.close();

    // A new image for each file, so bytes from the previous one cannot show up in the holes.
    auto image = std::make_unique<FirmwareImage>();
    test::RecordingTerminal terminal;
    ASSERT_TRUE(ReadHexFile(path, *image, terminal, true, HcxKeys{}))
        << terminal.text().toStdString();
    const QByteArray ours(reinterpret_cast<const char*>(image->flash.data()),
                          static_cast<qsizetype>(image->flash.size()));
    for (const Reader& reader : readers) {
      SCOPED_TRACE(reader.name);
      const QByteArray theirs = ReadWith(reader, path);
      ASSERT_EQ(theirs.size(), ours.size());
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 80 KiB images.
      EXPECT_TRUE(theirs == ours);
    }
    // The readers' output has a fixed size and says nothing about where the program ends, so this
    // is checked against the table.
    EXPECT_EQ(image->ProgramSize, file.programSize);
  }
}
