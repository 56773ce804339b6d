// boardsim: the simulated board on a pseudo-terminal, for any serial program. Prints the
// terminal's path on its first line and serves until SIGINT or SIGTERM.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/OptionParser.h"
#include "core/RealClock.h"
#include "sim/SimBoard.h"
#include "sim/SimFiles.h"

namespace {
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

struct Args {
  fk::sim::SimOptions options;
  QString flashOut, eepromOut, setsOut;
  QString link;                            // --link
  std::vector<fk::sim::NumberedSet> sets;  // --sets-in
  bool trace = false;
};

// boardsim's options: its help, -c/--controller and the faults; a value's fallback is what
// an option not given stands for.
struct SimOption {
  fk::OptionForm form;
  const char* valueName = nullptr;  // shown in --help as <kind>
  const char* help = nullptr;       // nullptr: the help options, which --help words itself
  const char* fallback = "";
};

constexpr SimOption kSimOptions[] = {
    {.form = {.name = "--help", .shortName = 'h'}},
    {.form = {.name = "--help-all"}},
    {.form = {.name = "--controller", .shortName = 'c', .values = 1},
     .valueName = "kind",
     .help = "Controller: m644 (default), m32, m8.",
     .fallback = "m644"},
    {.form = {.name = "--bootloader", .shortName = 'b'},
     .help = "Start in the bootloader (for avrdude -c avr109)."},
    {.form = {.name = "--compat", .values = 1},
     .valueName = "n",
     .help = "Compatibility number the board reports (default 6).",
     .fallback = "6"},
    {.form = {.name = "--version", .values = 1},
     .valueName = "major.minor",
     .help = "Firmware version the board reports (default 0.74).",
     .fallback = "0.74"},
    {.form = {.name = "--address", .values = 1},
     .valueName = "n",
     .help = "The board's own address in its answers (0-26).",
     .fallback = "0"},
    {.form = {.name = "--no-pacing"}, .help = "No 57600 baud line and no flash or EEPROM times."},
    {.form = {.name = "--page-time-us", .values = 1},
     .valueName = "us",
     .help =
         "Flash page erase/write time (default 4500, the data sheet's maximum; more for slower chips).",
     .fallback = "4500"},
    {.form = {.name = "--usb-latency-ms", .values = 1},
     .valueName = "ms",
     .help =
         "Behind a USB serial adapter with this latency timer (1-255; 0, the default: none): the "
         "board's bytes reach the terminal in a 62-byte packet as soon as one is full, a shorter "
         "rest at the timer's next tick.",
     .fallback = "0"},
    {.form = {.name = "--seed", .values = 1},
     .valueName = "n",
     .help = "Seed of the noise and the random channels.",
     .fallback = "1"},
    {.form = {.name = "--test-pattern"},
     .help = "Debug records with the fixed test pattern (constants, sines, ramps) instead of a board "
             "on the bench."},
    {.form = {.name = "--silent"}, .help = "Fault: the board answers nothing."},
    {.form = {.name = "--noise", .values = 1},
     .valueName = "rate",
     .help = "Fault: share of line bytes that arrive corrupted (0-1).",
     .fallback = "0"},
    {.form = {.name = "--foreign-bootloader"}, .help = "Fault: the probe is answered \"AVRSCHX\"."},
    {.form = {.name = "--no-block-mode"}, .help = "Fault: the bootloader has no block mode."},
    {.form = {.name = "--block-size", .values = 1},
     .valueName = "n",
     .help = "Fault: block size the bootloader reports (0, 1001, 65535, ...)."},
    {.form = {.name = "--device-code", .values = 1},
     .valueName = "hex",
     .help = "Fault: device code answered to 't' (hex, e.g. 55)."},
    {.form = {.name = "--fail-after", .values = 1},
     .valueName = "n",
     .help = "Fault: the terminal breaks after this many received bytes."},
    {.form = {.name = "--stop-after", .values = 1},
     .valueName = "n",
     .help = "Fault: the board hangs after this many received bytes (the line stays)."},
    {.form = {.name = "--flood", .values = 1},
     .valueName = "bytes",
     .help =
         "Fault: the board sends this many bytes of text a second besides its answers, far beyond "
         "the line's rate, in bursts every 100 ms.",
     .fallback = "0"},
    {.form = {.name = "--readback-differs"},
     .help = "Fault: flash read-back inverts the last byte of each block."},
    {.form = {.name = "--set-write-differs"},
     .help = "Fault: a written parameter set keeps its last byte inverted."},
    {.form = {.name = "--flash-out", .values = 1},
     .valueName = "file",
     .help = "Write the flash here on exit (Intel HEX for *.hex, else raw)."},
    {.form = {.name = "--eeprom-out", .values = 1},
     .valueName = "file",
     .help = "Write the EEPROM here on exit (Intel HEX for *.hex, else raw)."},
    {.form = {.name = "--sets-out", .values = 1},
     .valueName = "file",
     .help = "Write the five parameter sets here on exit (text)."},
    {.form = {.name = "--sets-in", .values = 1},
     .valueName = "file",
     .help = "Start with the parameter sets of this file (as --sets-out writes it)."},
    {.form = {.name = "--trace"},
     .help = "Show every byte on the line on standard error (> to the board, < from it)."},
    {.form = {.name = "--link", .values = 1},
     .valueName = "path",
     .help = "Also serve under this fixed name: a symbolic link to the terminal, replaced at start "
             "and removed on exit, so a board stopped and started again comes back under the same "
             "name."},
};

constexpr auto kSimForms = fk::FormsOf(kSimOptions, [](const SimOption& o) { return o.form; });

// The options as given: the last value of each, else its fallback.
class GivenOptions {
 public:
  explicit GivenOptions(const std::vector<fk::ReadArgument>& read) {
    for (const fk::ReadArgument& r : read)
      if (r.kind == fk::ReadArgument::Kind::Option) last_[r.row] = &r;
  }
  bool isSet(std::string_view name) const { return last_[row(name)] != nullptr; }
  QString value(std::string_view name) const {
    const fk::ReadArgument* r = last_[row(name)];
    return r ? r->values.value(0) : QString::fromLatin1(kSimOptions[row(name)].fallback);
  }

 private:
  static std::size_t row(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kSimOptions); ++i)
      if (kSimOptions[i].form.name == name) return i;
    std::abort();  // a name this file does not list
  }
  std::array<const fk::ReadArgument*, std::size(kSimOptions)> last_{};
};

// --help and --help-all as Qt words them, built from the table; ends the program.
[[noreturn]] void ShowHelp(const QCoreApplication& app, bool all) {
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "The simulated flight-control board on a pseudo-terminal. The first line of output is "
      "the terminal's path; the board serves until it gets SIGINT or SIGTERM, then writes the "
      "files asked for and exits."));
  p.addHelpOption();
  for (const SimOption& o : kSimOptions) {
    if (o.help == nullptr) continue;
    QStringList names;
    if (o.form.shortName != 0) names << QString(QLatin1Char(o.form.shortName));
    names << QString::fromLatin1(o.form.name.substr(2));
    QCommandLineOption option(names, QString::fromLatin1(o.help));
    if (o.valueName != nullptr) option.setValueName(QString::fromLatin1(o.valueName));
    p.addOption(option);
  }
  p.process(
      {app.arguments().value(0), all ? QStringLiteral("--help-all") : QStringLiteral("--help")});
  std::exit(0);  // process() has shown the help and left already
}

// What Qt's own parser said of arguments it could not use; exit code 1.
bool RefuseArguments(const std::vector<fk::ReadArgument>& read) {
  QString error;
  QStringList unknown;
  for (const fk::ReadArgument& r : read) {
    if (r.kind == fk::ReadArgument::Kind::MissingValue)
      error = QStringLiteral("Missing value after '%1'.").arg(r.written);
    else if (r.kind == fk::ReadArgument::Kind::UnexpectedValue)
      error = QStringLiteral("Unexpected value after '%1'.").arg(r.written);
    else if (r.kind == fk::ReadArgument::Kind::Unknown)
      unknown << r.written.mid(r.written.startsWith(QLatin1String("--")) ? 2 : 1);
  }
  if (error.isEmpty() && unknown.isEmpty()) return false;
  if (error.isEmpty())
    error = unknown.size() == 1
                ? QStringLiteral("Unknown option '%1'.").arg(unknown.first())
                : QStringLiteral("Unknown options: %1.").arg(unknown.join(QStringLiteral(", ")));
  std::fprintf(stderr, "boardsim: %s\n", qPrintable(error));
  return true;
}

// 0: usable; otherwise the exit code, the reason on standard error.
int ParseArgs(const QCoreApplication& app, Args& out) {
  const std::vector<fk::ReadArgument> read =
      fk::ReadArguments(kSimForms, app.arguments().mid(1),
                        {.clusters = true, .doubleDashEnds = true});
  if (RefuseArguments(read)) return 1;
  const GivenOptions p(read);
  if (p.isSet("--help") || p.isSet("--help-all")) ShowHelp(app, p.isSet("--help-all"));

  auto fail = [](const QString& text) {
    std::fprintf(stderr, "boardsim: %s\n", qPrintable(text));
    return false;
  };
  fk::sim::SimOptions& o = out.options;
  const auto kind = fk::sim::ParseController(p.value("--controller").toStdString());
  if (!kind) {
    fail(QStringLiteral("unknown controller \"%1\" (m644, m32, m8)").arg(p.value("--controller")));
    return 2;
  }
  o.controller = *kind;
  o.startInBootloader = p.isSet("--bootloader");
  bool ok = true;
  auto number = [&](std::string_view opt, long long lo, long long hi, int base = 10) {
    bool good = false;
    const long long v = p.value(opt).toLongLong(&good, base);
    if (!good || v < lo || v > hi) {
      ok = fail(QStringLiteral("%1: \"%2\" is not a number from %3 to %4")
                    .arg(QString::fromLatin1(opt), p.value(opt))
                    .arg(lo)
                    .arg(hi));
      return lo;
    }
    return v;
  };
  o.compatibility = std::uint8_t(number("--compat", 0, 255));
  const QStringList v = p.value("--version").split(QLatin1Char('.'));
  bool majorOk = false, minorOk = false;
  const uint major = v.size() == 2 ? v[0].toUInt(&majorOk) : 0;
  const uint minor = v.size() == 2 ? v[1].toUInt(&minorOk) : 0;
  if (!majorOk || !minorOk || major > 255 || minor > 255) {
    fail(QStringLiteral("--version: \"%1\" is not major.minor").arg(p.value("--version")));
    return 2;
  }
  o.versionMajor = std::uint8_t(major);
  o.versionMinor = std::uint8_t(minor);
  o.address = std::uint8_t(number("--address", 0, 26));
  o.pacing = !p.isSet("--no-pacing");
  o.pageTimeUs = number("--page-time-us", 0, 1000000);
  o.usbLatencyMs = int(number("--usb-latency-ms", 0, 255));
  o.seed = std::uint32_t(number("--seed", 0, 0xFFFFFFFFll));
  o.benchValues = !p.isSet("--test-pattern");
  o.silent = p.isSet("--silent");
  bool rateOk = false;
  o.noiseRate = p.value("--noise").toDouble(&rateOk);
  if (!rateOk || o.noiseRate < 0 || o.noiseRate > 1) {
    fail(QStringLiteral("--noise: a share from 0 to 1"));
    return 2;
  }
  o.foreignBootloader = p.isSet("--foreign-bootloader");
  o.noBlockMode = p.isSet("--no-block-mode");
  if (p.isSet("--block-size")) o.blockSize = int(number("--block-size", 0, 65535));
  if (p.isSet("--device-code")) o.deviceCode = int(number("--device-code", 0, 255, 16));
  if (p.isSet("--fail-after")) o.failAfterBytes = number("--fail-after", 0, 1ll << 40);
  if (p.isSet("--stop-after")) o.stopAfterBytes = number("--stop-after", 0, 1ll << 40);
  o.floodRate = number("--flood", 0, 10'000'000);
  o.readBackDiffers = p.isSet("--readback-differs");
  o.setStoreDiffers = p.isSet("--set-write-differs");
  out.flashOut = p.value("--flash-out");
  out.eepromOut = p.value("--eeprom-out");
  out.setsOut = p.value("--sets-out");
  out.trace = p.isSet("--trace");
  out.link = p.value("--link");
  QString setsError;
  if (p.isSet("--sets-in") &&
      !fk::sim::ReadParameterSetsFile(p.value("--sets-in"), out.sets, &setsError)) {
    fail(QStringLiteral("--sets-in: ") + setsError);
    return 2;
  }
  return ok ? 0 : 2;
}

// The master side of the terminal: what the board sends is queued while the terminal's
// buffer is full.
class PtyLink {
 public:
  PtyLink(int master, int slave, fk::sim::SimBoard& board, std::int64_t failAfter, bool trace)
      : master_(master),
        slave_(slave),
        board_(board),
        failAfter_(failAfter),
        trace_(trace),
        readable_(master, QSocketNotifier::Read),
        writable_(master, QSocketNotifier::Write) {
    writable_.setEnabled(false);
    QObject::connect(&readable_, &QSocketNotifier::activated, [this] { onReadable(); });
    QObject::connect(&writable_, &QSocketNotifier::activated, [this] { flush(); });
    board_.setSink([this](const std::uint8_t* d, std::size_t n) {
      if (master_ < 0) return;
      if (trace_) Trace('<', d, n);
      if (out_.size() < kOutLimit) out_.append(reinterpret_cast<const char*>(d), qsizetype(n));
      flush();
    });
  }
  ~PtyLink() {
    board_.setSink({});
    breakLine();
  }

 private:
  static constexpr qsizetype kOutLimit = 1 << 16;
  static constexpr std::size_t kInLimit = 4096;

  static void Trace(char direction, const std::uint8_t* d, std::size_t n) {
    std::string line(1, direction);
    char hex[4];
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(hex, sizeof hex, " %02X", d[i]);
      line += hex;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
  }

  void onReadable() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        std::int64_t take = n;
        if (failAfter_ >= 0) take = std::min<std::int64_t>(n, failAfter_ - received_);
        received_ += take;
        if (trace_ && take > 0)
          Trace('>', reinterpret_cast<const std::uint8_t*>(buf), std::size_t(take));
        if (take > 0) board_.receive(reinterpret_cast<const std::uint8_t*>(buf), std::size_t(take));
        if (board_.inputPending() > kInLimit) {
          // Like a real line: the writer waits until the board has caught up.
          readable_.setEnabled(false);
          QTimer::singleShot(5, &readable_, [this] { resumeWhenDrained(); });
          return;
        }
        if (failAfter_ >= 0 && received_ >= failAfter_) {
          std::fprintf(stderr, "boardsim: line broken after %lld bytes, as asked\n",
                       static_cast<long long>(received_));
          breakLine();
          return;
        }
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      return;  // EIO: no client at the moment; the notifier fires again when one writes
    }
  }

  void resumeWhenDrained() {
    if (master_ < 0) return;
    if (board_.inputPending() > kInLimit / 2) {
      QTimer::singleShot(5, &readable_, [this] { resumeWhenDrained(); });
      return;
    }
    readable_.setEnabled(true);
    onReadable();
  }

  void flush() {
    while (master_ >= 0 && !out_.isEmpty()) {
      const ssize_t n = ::write(master_, out_.constData(), size_t(out_.size()));
      if (n > 0) {
        out_.remove(0, n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    writable_.setEnabled(master_ >= 0 && !out_.isEmpty());
  }

  void breakLine() {
    readable_.setEnabled(false);
    writable_.setEnabled(false);
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
  }

  int master_;
  int slave_;
  fk::sim::SimBoard& board_;
  std::int64_t failAfter_;
  bool trace_;
  std::int64_t received_ = 0;
  QByteArray out_;
  QSocketNotifier readable_;
  QSocketNotifier writable_;
};

// Points path at the terminal: a link left behind by an earlier run is replaced at once
// (through a temporary name, so the name never points nowhere); anything else is kept.
bool MakeLink(const QString& path, const char* target) {
  const QByteArray to = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(to.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    std::fprintf(stderr, "boardsim: --link: %s is there and is not a link; it is left alone\n",
                 to.constData());
    return false;
  }
  const QByteArray temp = to + ".boardsim-" + QByteArray::number(qint64(::getpid()));
  ::unlink(temp.constData());
  if (::symlink(target, temp.constData()) != 0 || ::rename(temp.constData(), to.constData()) != 0) {
    std::fprintf(stderr, "boardsim: --link: %s: %s\n", to.constData(), std::strerror(errno));
    ::unlink(temp.constData());
    return false;
  }
  return true;
}

// Only a link that still points at this run's terminal is removed: a later run may own it.
void RemoveLink(const QString& path, const char* target) {
  const QByteArray to = QFile::encodeName(path);
  char buf[256] = {};
  const ssize_t n = ::readlink(to.constData(), buf, sizeof buf - 1);
  if (n > 0 && std::strcmp(buf, target) == 0) ::unlink(to.constData());
}

bool WriteFiles(const Args& args, const fk::sim::SimBoard& board) {
  bool ok = true;
  QString error;
  auto report = [&](bool written) {
    if (!written) {
      std::fprintf(stderr, "boardsim: %s\n", qPrintable(error));
      ok = false;
    }
  };
  if (!args.flashOut.isEmpty())
    report(fk::sim::WriteMemoryFile(args.flashOut, board.flash(), &error));
  if (!args.eepromOut.isEmpty())
    report(fk::sim::WriteMemoryFile(args.eepromOut, board.eeprom(), &error));
  if (!args.setsOut.isEmpty()) report(fk::sim::WriteParameterSetsFile(args.setsOut, board, &error));
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("boardsim"));
  Args args;
  if (const int refused = ParseArgs(app, args); refused != 0) return refused;

  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "boardsim: no pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  // Raw from the start, so nothing is echoed back before a client sets the line up; our
  // own slave descriptor keeps the terminal alive between clients.
  termios tio{};
  if (::tcgetattr(slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B57600);
    ::cfsetospeed(&tio, B57600);
    ::tcsetattr(slave, TCSANOW, &tio);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);

  if (::pipe(g_signalPipe) != 0) return 1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  QSocketNotifier stop(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

  fk::RealClock clock;
  fk::sim::SimBoard board(clock, args.options);
  for (const auto& s : args.sets) board.setParameterSet(s.number, s.set);
  PtyLink link(master, slave, board, args.options.failAfterBytes, args.trace);
  if (!args.link.isEmpty() && !MakeLink(args.link, name)) return 1;

  std::printf("%s\n", name);
  std::fflush(stdout);
  const std::string adapter =
      args.options.usbLatencyMs > 0
          ? ", USB latency timer " + std::to_string(args.options.usbLatencyMs) + " ms"
          : std::string();
  std::fprintf(stderr, "boardsim: %s, %s%s, serving on %s%s%s\n", board.controller().name,
               board.inBootloader() ? "bootloader" : "application", adapter.c_str(), name,
               args.link.isEmpty() ? "" : " as ", qPrintable(args.link));
  QCoreApplication::exec();
  if (!args.link.isEmpty()) RemoveLink(args.link, name);
  return WriteFiles(args, board) ? 0 : 1;
}
