// avrdude's error output cut into lines and its error lines recognised. The transcripts are
// what Debian's avrdude 7.1 wrote here against boardsim and against missing ports.
#include <gtest/gtest.h>

#include "isp/AvrdudeOutput.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fk {
inline void PrintTo(const AvrdudeOutput::Span& s, std::ostream* os) {
  *os << (s.error ? "error:" : "") << '"' << s.text.toStdString() << '"';
}
}  // namespace fk

namespace fk::test {
namespace {

using Span = AvrdudeOutput::Span;

struct Line {
  const char* text;
  bool error;
};

// One line each of avrdude 7.1's runs: port missing, not a tty, no answer, wrong controller,
// fuses it cannot write, read-back different, broken files, a good run.
const Line kLines[] = {
    {"avrdude OS error: /dev/SIM: No such file or directory", true},
    {"avrdude error: unable to open programmer ponyser on port /dev/SIM", true},
    {"avrdude OS error: /dev/null, tcgetattr(): Inappropriate ioctl for device", true},
    {"avrdude OS error: ioctl(\"TIOCMGET\"): Inappropriate ioctl for device", true},
    {"avrdude error: cannot find programmer id nosuch", true},
    {"avrdude error: programmer is not responding", true},
    {"avrdude error: initialization failed, rc=-1", true},
    {"avrdude error: programmer did not respond to command: exit bootloader", true},
    {"avrdude error: expected signature for ATmega644 is 1E 96 09", true},
    {"avrdude error: \"safemode\" feature no longer supported", true},
    {" ***failed;", true},
    {"avrdude warning: verification mismatch", true},
    {"        device 0xda != input 0xdf at addr 0x0000 (error)", true},
    {"avrdude error: verification mismatch", true},
    {"avrdude error: invalid file format 'b.hex' in update specifier", true},
    {"avrdude error: unable to parse update operation 'flash:w:a:b.hex'", true},
    {"avrdude OS error: file nofile.hex is not readable: No such file or directory", true},
    {"avrdude error: invalid record at line 1 of bad.hex", true},
    {"avrdude error: checksum mismatch at line 1 of cs.hex", true},
    {"avrdude error: read from file cs.hex failed", true},
    {"avrdude: AVR device initialized and ready to accept instructions", false},
    {"avrdude: device signature = 0x1e9609 (probably m644)", false},
    {"avrdude: Note: flash memory has been specified, an erase cycle will be performed.", false},
    {"         To disable this feature, specify the -D option.", false},
    {"avrdude: erasing chip", false},
    {"avrdude: reading input file a:b.hex for flash", false},
    {"         with 3000 bytes in 1 section within [0, 0xbb7]", false},
    {"avrdude: writing 3000 bytes flash ...", false},
    {"Writing | ################################################## | 100% 0.03s", false},
    {"avrdude: 3000 bytes of flash verified", false},
    {"avrdude: 1 byte of lfuse written", false},
    {"  avr109             = Atmel for bootloader using AppNote AVR109", false},
    {"avrdude done.  Thank you.", false},
};

TEST(AvrdudeOutputLines, errorLinesAreTheOnesThatReportAnError) {
  for (const Line& l : kLines)
    EXPECT_EQ(AvrdudeOutput::ReportsError(QString::fromUtf8(l.text)), l.error) << l.text;
}

// The wrong controller: the error and its indented second line, then the closing words.
const QByteArray kSignatureRun =
    "avrdude: AVR device initialized and ready to accept instructions\n"
    "avrdude: device signature = 0x1e9502 (probably m32)\n"
    "avrdude error: expected signature for ATmega644 is 1E 96 09\n"
    "        double check chip or use -F to override this check\n"
    "\n"
    "avrdude done.  Thank you.\n"
    "\n";

const std::vector<Span> kSignatureSpans = {
    {"avrdude: AVR device initialized and ready to accept instructions\n"
     "avrdude: device signature = 0x1e9502 (probably m32)\n",
     false},
    {"avrdude error: expected signature for ATmega644 is 1E 96 09\n"
     "        double check chip or use -F to override this check\n",
     true},
    {"\navrdude done.  Thank you.\n\n", false},
};

std::vector<Span> Joined(const std::vector<Span>& spans) {
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (!out.empty() && out.back().error == s.error) out.back().text += s.text;
    else out.push_back(s);
  }
  return out;
}

TEST(AvrdudeOutputLines, anErrorAndItsIndentedLinesAreMarkedHoweverThePiecesFall) {
  for (const qsizetype size : {qsizetype(1), qsizetype(7), qsizetype(255)}) {
    SCOPED_TRACE(size);
    AvrdudeOutput output;
    std::vector<Span> all;
    for (qsizetype at = 0; at < kSignatureRun.size(); at += size) {
      QByteArray piece = kSignatureRun.mid(at, size);
      // Windows' line ends too.
      piece.replace("\n", "\r\n");
      for (const Span& s : output.take(piece)) all.push_back(s);
      // Between pieces only whole lines are handed on.
      EXPECT_TRUE(output.atLineStart());
    }
    EXPECT_FALSE(output.holding());
    EXPECT_EQ(Joined(all), kSignatureSpans);
  }
}

TEST(AvrdudeOutputLines, aProgressBarShowsAsItGrowsAndAWaitingLineWhenFlushed) {
  AvrdudeOutput output;
  EXPECT_EQ(output.take("avrdude: writing 3000 bytes flash ...\n\nWriting | "),
            (std::vector<Span>{{"avrdude: writing 3000 bytes flash ...\n\nWriting | ", false}}));
  EXPECT_EQ(output.take("####"), (std::vector<Span>{{"####", false}}));
  EXPECT_EQ(output.take("# | 100% 0.03s\n"), (std::vector<Span>{{"# | 100% 0.03s\n", false}}));

  // A line without its end (avrdude waits for the programmer) is held, then shown as far as
  // it has come; the rest of it is marked by what it says.
  EXPECT_TRUE(output.take("avrdude: writing 1 byte lfuse ...").empty());
  EXPECT_TRUE(output.holding());
  EXPECT_EQ(output.flush(), (std::vector<Span>{{"avrdude: writing 1 byte lfuse ...", false}}));
  EXPECT_FALSE(output.atLineStart());
  EXPECT_EQ(output.take("\n ***failed;\n"),
            (std::vector<Span>{{"\n", false}, {" ***failed;\n", true}}));
  EXPECT_TRUE(output.atLineStart());
  EXPECT_TRUE(output.flush().empty());
}

}  // namespace
}  // namespace fk::test
