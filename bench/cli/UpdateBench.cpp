// Time of a firmware update with verification of a 60 KiB image, with the board reached
// directly and through USB serial adapters with a latency timer of 1 and 16 ms.
//
//   bench_bootloader_update                       virtual time, paced simulated line
//   bench_bootloader_update --real BOARDSIM       also real time against boardsim on a pty
//                                                 (--usb-latency-ms), and avrdude -c avr109
//                                                 on the same image
//   --usb-latency-ms N                            only this latency (0: no adapter)
//
// The floor is what the dialogue cannot go below: the bytes on the wire at 57600 baud, the
// pauses the protocol prescribes, and the board's own flash erase and page write times.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

#include "HexText.h"
#include "bootloader/BootloaderLink.h"
#include "cli/BoardCommands.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"
#include "core/VirtualClock.h"
#include "firmware/FirmwareUpdate.h"
#include "link/BoardConnection.h"
#include "sim/SimPortBackend.h"

namespace {

// 61440 bytes. The same constant sizes the image and gives the number of pages written in
// VirtualRun, so the floor follows when it changes.
constexpr int kImageBytes = 60 * 1024;

// Adds up each requested pause, then passes it on to the virtual clock so that time still
// advances. VirtualRun takes the sum as the pause part of the floor.
class PauseCountingClock : public fk::VirtualClock {
 public:
  void pause(int ms) override {
    pausedMs += ms;
    VirtualClock::pause(ms);
  }
  std::int64_t pausedMs = 0;
};

// Drops the received bytes but keeps the written text, because VirtualRun searches it afterwards
// for the latency hint.
class SilentTerminal : public fk::TerminalSink {
 public:
  void feedReceived(const char*, std::size_t) override {}
  void writeText(const QString& t) override { text += t; }
  void setColor(fk::TermColor) override {}
  void clear() override { text.clear(); }
  QString text;
};

// Answers each box with Ok at once, so an update never waits for a person. The box text goes to
// stderr, which keeps the figures on stdout clear of it. The file dialogs return an empty name.
class OkDialogs : public fk::Dialogs {
 public:
  fk::DlgAnswer message(const QString& c, const QString& t, fk::DlgIcon, fk::DlgButtons) override {
    std::fprintf(stderr, "box %s: %s\n", qPrintable(c), qPrintable(t));
    return fk::DlgAnswer::Ok;
  }
  QString openFile(const QString&, QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, QString&, const QString&, fk::DlgSave, const QString&) override {
    return {};
  }
};

// The fixed seed gives the same bytes on each run, so the figures of two runs can be compared.
// Only the low 8 bits of each random number are used.
QByteArray Image() {
  std::mt19937 rng(11);
  QByteArray out(kImageBytes, Qt::Uninitialized);
  for (char& c : out) c = char(rng() & 0xFF);
  return out;
}

// One latency's result in virtual time. floorSeconds is the sum of wireSeconds, pauseSeconds and
// boardSeconds, and main divides seconds by it.
struct Figures {
  int latencyMs = 0;
  bool hint = false;  // the update told how to lower the adapter's timer
  double seconds = 0;
  double floorSeconds = 0;
  double wireSeconds = 0;
  double pauseSeconds = 0;
  double boardSeconds = 0;
};

// The whole update on the paced simulated line in virtual time.
Figures VirtualRun(const QString& hexPath, const QByteArray& image, int latencyMs) {
  PauseCountingClock clock;
  fk::sim::SimOptions options;
  options.usbLatencyMs = latencyMs;
  fk::sim::SimPortBackend sim(clock, options);
  OkDialogs dialogs;
  SilentTerminal terminal;
  fk::BoardConnection connection(sim, clock, dialogs, terminal);
  fk::BoardPort& port = connection.port();
  port.setPortName(QStringLiteral("SIM"));
  port.open();
  fk::Services& services = connection.services();
  fk::NullBootloaderHost host;
  fk::BootloaderLink link(services, host);
  auto firmware = std::make_unique<fk::FirmwareImage>();
  fk::FirmwareUpdate update(services, link, *firmware);

  // Only updateFromFile lies between the two readings. Setting up the connection and opening the
  // port stay outside the measured time.
  const std::int64_t t0 = clock.nowUs();
  const auto result = update.updateFromFile(hexPath);
  const std::int64_t t1 = clock.nowUs();
  // Done alone is not enough: the simulated flash must also begin with the image. The cast matters
  // where char is signed, as a byte 0xFF would otherwise compare as -1 against 255. A failed run
  // ends the program, since its times would mean nothing.
  if (result != fk::FirmwareUpdateResult::Done ||
      !std::equal(image.begin(), image.end(), sim.board().flash().begin(),
                  [](char a, std::uint8_t b) { return std::uint8_t(a) == b; })) {
    std::fprintf(stderr, "virtual run failed (result %d)\n", int(result));
    std::exit(1);
  }

  const auto& info = sim.board().controller();
  // Both directions are added together, so the floor assumes that no two bytes overlap on the
  // line.
  const std::int64_t wireBytes =
      std::int64_t(sim.board().inputLog().size() + sim.board().outputLog().size());
  // The erase covers the flash outside the boot section, however small the image is. With 65536
  // bytes of flash, a 2048-byte boot section and 256-byte pages that is 63488 / 256 = 248 pages.
  const std::int64_t erasePages = (info.flashSize - info.bootSize) / info.pageSize;
  // Rounded up, because a partly filled last page costs a whole page write. With 256-byte pages
  // the image takes 61440 / 256 = 240.
  const std::int64_t writePages = (kImageBytes + info.pageSize - 1) / info.pageSize;
  Figures f;
  f.latencyMs = latencyMs;
  // Found by its wording in the terminal text: if the message changes, this search must change
  // with it, or the hint is reported as not told.
  f.hint = terminal.text.contains(QStringLiteral("Latenz-Timer"));
  f.seconds = double(t1 - t0) / 1e6;
  f.wireSeconds = double(fk::sim::SimBoard::LineTimeUs(wireBytes)) / 1e6;
  f.pauseSeconds = double(clock.pausedMs) / 1e3;
  f.boardSeconds = double((erasePages + writePages) * sim.board().options().pageTimeUs) / 1e6;
  f.floorSeconds = f.wireSeconds + f.pauseSeconds + f.boardSeconds;
  return f;
}

// boardsim on a pty; returns its path, or empty.
QString StartBoardsim(QProcess& p, const QString& program, QStringList args) {
  p.setProgram(program);
  p.setArguments(args);
  // Errors of boardsim go straight to our stderr, while its stdout stays readable here for the
  // path.
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start();
  if (!p.waitForStarted(5000) || !p.waitForReadyRead(5000)) return {};
  // The first output may be only part of the line, so wait for its end. Reading stops when nothing
  // more arrives for 2 s, and readLine then returns what there is.
  while (!p.canReadLine() && p.waitForReadyRead(2000)) {
  }
  return QString::fromLocal8Bit(p.readLine()).trimmed();
}

// The flash file is read only after the board process was asked to stop and had up to 10 s to end.
// Bytes beyond the image are ignored, while a file shorter than the image compares as different.
bool StopAndCompare(QProcess& p, const QString& flashOut, const QByteArray& image) {
  p.terminate();
  p.waitForFinished(10000);
  QFile f(flashOut);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.readAll().left(image.size()) == image;
}

// Wall-clock seconds of both programs at one latency. ok starts as false, so an early return from
// RealRun counts as a failure.
struct RealFigures {
  double ours = 0;
  double theirs = 0;
  bool ok = false;
};

// Runs the two programs one after the other, each against its own boardsim process with its own
// flash file, so neither comparison can pass on what the other program wrote.
RealFigures RealRun(const QString& boardsim, const QString& hexPath, const QByteArray& image,
                    int latencyMs, const QTemporaryDir& dir) {
  const QStringList latency = {QStringLiteral("--usb-latency-ms"), QString::number(latencyMs)};
  RealFigures r;
  // Ours: the headless command on the same libraries as the window.
  const QString ourFlash = dir.filePath(QStringLiteral("ours.bin"));
  QProcess board;
  const QString pty = StartBoardsim(board, boardsim,
                                    QStringList{QStringLiteral("--flash-out"), ourFlash} + latency);
  if (pty.isEmpty()) {
    std::fprintf(stderr, "boardsim did not start\n");
    return r;
  }
  // Started once boardsim has printed its path, so its start-up is not charged to the update.
  QElapsedTimer t;
  t.start();
  const int code =
      fk::cli::RunBoardCommand({QStringLiteral("--flash"), hexPath, QStringLiteral("--port"), pty});
  // Taken before StopAndCompare, which may wait seconds for the board process to end.
  r.ours = double(t.nsecsElapsed()) / 1e9;
  const bool oursOk = StopAndCompare(board, ourFlash, image);
  std::printf("\n");

  // avrdude against the bootloader directly (it knows no reset frame and no probe).
  const QString theirFlash = dir.filePath(QStringLiteral("avrdude.bin"));
  QProcess board2;
  const QString pty2 = StartBoardsim(board2, boardsim,
                                     QStringList{QStringLiteral("--bootloader"),
                                                 QStringLiteral("--flash-out"), theirFlash} +
                                         latency);
  QProcess avrdude;
  // Both output channels are merged so that a failure can print all of avrdude's messages
  // together.
  avrdude.setProcessChannelMode(QProcess::MergedChannels);
  t.restart();
  avrdude.start(QStringLiteral("avrdude"),
                {QStringLiteral("-c"), QStringLiteral("avr109"), QStringLiteral("-p"),
                 QStringLiteral("m644"), QStringLiteral("-P"), pty2, QStringLiteral("-b"),
                 QStringLiteral("57600"), QStringLiteral("-U"),
                 QStringLiteral("flash:w:%1:i").arg(hexPath)});
  const bool started = avrdude.waitForStarted(5000) && avrdude.waitForFinished(300000);
  r.theirs = double(t.nsecsElapsed()) / 1e9;
  // The flash is compared only if avrdude ended in time with exit code 0. Otherwise the QProcess
  // destructor ends the second board.
  const bool theirsOk =
      started && avrdude.exitCode() == 0 && StopAndCompare(board2, theirFlash, image);
  if (!theirsOk) std::fprintf(stderr, "%s\n", avrdude.readAll().constData());
  if (code != 0 || !oursOk)
    std::fprintf(stderr, "ours: exit %d, flash %s\n", code, oursOk ? "equal" : "DIFFERENT");
  r.ok = code == 0 && oursOk && theirsOk;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QByteArray image = Image();
  const QString hexPath = dir.filePath(QStringLiteral("image60k.hex"));
  {
    // The inner scope closes the file, so the whole text is on disk before an update reads it.
    QFile f(hexPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(fk::test::HexText(image)) < 0) return 1;
  }
  const QStringList args = QCoreApplication::arguments();
  std::vector<int> latencies = {0, 1, 16};
  const qsizetype only = args.indexOf(QStringLiteral("--usb-latency-ms"));
  // One value replaces the whole list. Text that is not a number becomes 0, which means no
  // adapter.
  if (only >= 0 && only + 1 < args.size()) latencies = {args[only + 1].toInt()};

  std::vector<Figures> virt;
  for (int ms : latencies) virt.push_back(VirtualRun(hexPath, image, ms));
  std::printf("virtual time, paced simulated line, 60 KiB with verification:\n");
  bool floorOk = true;
  for (const Figures& v : virt) {
    std::printf(
        "  USB latency %2d ms: update %.3f s, %.4f of the floor %.3f s (wire %.3f + pauses "
        "%.3f + board flash times %.3f)%s\n",
        v.latencyMs, v.seconds, v.seconds / v.floorSeconds, v.floorSeconds, v.wireSeconds,
        v.pauseSeconds, v.boardSeconds, v.hint ? "; latency hint told" : "");
    // Only the run without an adapter is held to the floor, with 3 % to spare: a floor of 20 s
    // allows 20.6 s. If latency 0 is not in the list, floorOk stays true.
    if (v.latencyMs == 0) floorOk = v.seconds <= v.floorSeconds * 1.03;
  }

  const qsizetype real = args.indexOf(QStringLiteral("--real"));
  // Without --real, or with no program named after it, the exit status is that of the floor check.
  if (real < 0 || real + 1 >= args.size()) return floorOk ? 0 : 1;
  bool ok = true;
  std::vector<RealFigures> runs;
  for (int ms : latencies) {
    runs.push_back(RealRun(args[real + 1], hexPath, image, ms, dir));
    ok = ok && runs.back().ok;
  }
  std::printf("real time, boardsim on a pty, 60 KiB with verification:\n");
  // latencies, virt and runs were filled in the same order, so one index joins them. The real time
  // is set against the virtual floor of the same latency.
  for (std::size_t i = 0; i < runs.size(); ++i)
    std::printf(
        "  USB latency %2d ms: flugkreisel-tool --flash %.3f s (%.4f of the floor), "
        "avrdude -c avr109 %.3f s, ours / avrdude %.4f%s\n",
        latencies[i], runs[i].ours, runs[i].ours / virt[i].floorSeconds, runs[i].theirs,
        runs[i].ours / runs[i].theirs, runs[i].ok ? "" : " (FAILED)");
  return ok ? 0 : 1;
}
