// Reading the firmware of a 64 KiB image from a HEX file and from an .hcx file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "HexText.h"
#include "core/TerminalSink.h"
#include "firmware/HcxCodec.h"
#include "firmware/HexFile.h"

namespace {

// Discards all output, so the measured time holds no terminal work.
class NullTerminal : public fk::TerminalSink {
 public:
  void feedReceived(const char*, std::size_t) override {}
  void writeText(const QString&) override {}
  void setColor(fk::TermColor) override {}
  void clear() override {}
};

// Built on the first call and then shared, so both benchmarks read the same 65536 bytes placed
// from address 0.
const QByteArray& Image64KiBHex() {
  static const QByteArray text = fk::test::HexFileText({{0, fk::test::PatternBytes(65536, 1)}});
  return text;
}

// Writes the file once and then times only ReadHexFile. The image, terminal and keys are made
// before the loop and reused by each pass.
void ReadFile(benchmark::State& state, const QString& name, const QByteArray& content) {
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the file");
  f.write(content);
  // Closing flushes the buffered text, without which the first read could find an incomplete file.
  f.close();
  auto image = std::make_unique<fk::FirmwareImage>();
  NullTerminal terminal;
  const fk::HcxKeys keys = fk::HcxKeys::BuildDefaults();
  for (auto _ : state) {
    if (!fk::ReadHexFile(path, *image, terminal, true, keys)) state.SkipWithError("read failed");
    // Keeps the compiler from treating the loaded flash as unused.
    benchmark::DoNotOptimize(image->flash.data());
  }
  // The rate counts bytes of file text, not the 65536 bytes of flash, so each format is measured
  // against its own file length.
  state.SetBytesProcessed(state.iterations() * content.size());
  state.counters["file_bytes"] = static_cast<double>(content.size());
}

void BM_ReadHexFile64KiB(benchmark::State& state) {
  ReadFile(state, QStringLiteral("fw.hex"), Image64KiBHex());
}

void BM_ReadHcxFile64KiB(benchmark::State& state) {
  // The encoding is finished before ReadFile starts, so only the decoding is timed. It uses the
  // same default keys as the reader.
  ReadFile(state, QStringLiteral("fw.hcx"),
           *fk::EncodeHcxText(Image64KiBHex(), fk::HcxKeys::BuildDefaults()));
}

BENCHMARK(BM_ReadHexFile64KiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHcxFile64KiB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
