/*
 * Records the board's debug values to a CSV file until the time is up, a stop signal comes or
 * something fails. RecordRun places its frame handlers over those of a DebugSession, passes a
 * frame to the session first and then writes the session's channel values as one line. Handlers,
 * timers and signals finish the run through end(), whose first code the wait loop in run() picks
 * up. The target is checked before the port opens but emptied only when a compatible board
 * delivers its first record.
 */
#include "RecordCommand.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessLink.h"
#include "core/CoreTexts.h"
#include "core/UserFile.h"
#include "debug/DebugSession.h"
#include "debug/DebugSettings.h"
#include "debug/ScopeCsv.h"
#include "debug/ScopeFiles.h"
#include "link/BoardPort.h"
#include "link/CommandCatalogue.h"
#include "link/PacketDispatcher.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fk::cli {
namespace {

const QString kRecord = QStringLiteral("--record");
const QString kSeconds = QStringLiteral("--seconds");
const QString kInterval = QStringLiteral("--interval");

const char* const kUsage = QT_TRANSLATE_NOOP(
    "CliTexts",
    "usage: flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]\n"
    "N: whole seconds (without it, until Ctrl+C); MS: 50 to 10000 in steps of 50.\n");

QString ErrorText(const QString& why) { return CliTexts::tr("FEHLER: %1").arg(why); }

struct Request {
  QString file;
  QString port;
  qint64 seconds = 0;  // 0: until stopped
  int interval = 0;    // 0: the stored one
  QString error;
};

Request Parse(const CommandLine& line) {
  Request r;
  r.file = line.value("--record");
  r.port = line.value("--port");
  // Every --seconds and --interval given is checked, in order; the last one counts.
  for (const GivenArgument& g : line.given) {
    // The first fault found is the one reported; later arguments do not overwrite it.
    if (!r.error.isEmpty()) break;
    if (!GoesWith(g, "--record")) {
      r.error = CliTexts::tr("unknown argument \"%1\"").arg(g.text());
      break;
    }
    // A missing value gives an empty string here, which fails the number conversion below and is
    // refused like any other wrong text.
    const QString value = g.values.value(0);
    bool ok = true;
    if (g.text() == kSeconds) {
      r.seconds = value.toLongLong(&ok);
      // The upper limit is 366 days, 31622400 seconds, so the product with 1000000 in run() stays
      // far inside 64 bits.
      if (!ok || r.seconds < 1 || r.seconds > 366LL * 24 * 3600)
        r.error = CliTexts::tr("--seconds takes a whole number of seconds, not \"%1\"").arg(value);
    } else if (g.text() == kInterval) {
      r.interval = value.toInt(&ok);
      // A value that clamping would change is refused instead of being adjusted silently.
      if (!ok || r.interval != DebugSettings::ClampInterval(r.interval))
        r.error =
            CliTexts::tr("--interval takes 50 to 10000 ms in steps of 50, not \"%1\"").arg(value);
    }
  }
  if (r.error.isEmpty() && r.port.isEmpty()) r.error = CliTexts::tr("--port NAME is missing");
  return r;
}

// Ctrl+C and SIGTERM end the recording between two events, never inside a write.
#ifdef Q_OS_UNIX
int gStopWriteFd = -1;
void OnStopSignal(int) {
  // The signal may land between a system call and the check of its errno, so the handler must
  // leave errno as it was. If the pipe is full the write fails without harm: unread bytes already
  // announce the stop.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gStopWriteFd, &byte, 1);
  errno = saved;
}

// Turns a signal into an ordinary event: the handler writes a byte to a pipe, and the notifier on
// the other end calls onStop from the event loop, where locks and allocation are allowed.
class StopSignals {
 public:
  explicit StopSignals(std::function<void()> onStop) {
    // Without a pipe no handler is installed and signals keep their previous effect; the empty
    // notifier_ tells the destructor that there is nothing to undo.
    if (::pipe(fds_) != 0) return;
    // Non-blocking, so that the handler cannot hang on a full pipe and the draining loop ends once
    // the pipe is empty.
    for (const int fd : fds_) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // Set before the handlers are installed, since a signal may arrive right after that.
    gStopWriteFd = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                     [this, onStop = std::move(onStop)] {
                       char bytes[16];
                       // The notifier fires as long as bytes are waiting, so the pipe is emptied;
                       // several signals in a row may thus become one call.
                       while (::read(fds_[0], bytes, sizeof bytes) > 0) {
                       }
                       onStop();
                     });
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &oldInt_);
    ::sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    if (!notifier_) return;
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    // The old handlers are back by now, so no new signal writes to the pipe. The notifier goes
    // before the descriptor it watches is closed.
    notifier_.reset();
    gStopWriteFd = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction oldInt_ = {};
  struct sigaction oldTerm_ = {};
};
#else
std::atomic<bool> gStopRequested{false};
void OnStopSignal(int) { gStopRequested = true; }

// Without a self-pipe: the flag is looked at on the clock.
class StopSignals {
 public:
  StopSignals(Clock& clock, std::function<void()> onStop) : poll_(clock) {
    gStopRequested = false;
    oldInt_ = std::signal(SIGINT, &OnStopSignal);
    oldTerm_ = std::signal(SIGTERM, &OnStopSignal);
    poll_.start(100, [onStop = std::move(onStop)] {
      // exchange clears the flag as it reads it, so one request calls onStop once.
      if (gStopRequested.exchange(false)) onStop();
    });
  }
  ~StopSignals() {
    poll_.stop();
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
  }

 private:
  ClockTimer poll_;
  void (*oldInt_)(int) = SIG_DFL;
  void (*oldTerm_)(int) = SIG_DFL;
};
#endif

// One recording from opening the port to the exit code. result_ is -1 while it runs and takes the
// first code given to end(). The Request is held by reference and must outlive the object.
class RecordRun {
 public:
  RecordRun(const Request& req, int interval, const HeadlessSetup& setup)
      : req_(req),
        link_(req.port, setup),
        session_(link_.services),
        second_(link_.clock),
        progress_(IsTerminal(setup.err)),
        err_(setup.err) {
    session_.setDebugInterval(interval);
    // Over the session's own: the newest registration gets the frames.
    frames_.push_back(
        link_.dispatcher.on(cmd::DebugRecord, [this](const Frame& f) { HandleDebugRecord(f); }));
    frames_.push_back(
        link_.dispatcher.on(cmd::VersionReply, [this](const Frame& f) { HandleVersionReply(f); }));
  }
  ~RecordRun() {
    // The handlers capture this, so they go first. The watch on the port must be gone before link_
    // closes it in its destructor, as portLost would then use members already destroyed.
    frames_.clear();
    QObject::disconnect(lostWatch_);
  }

  int run(bool catchSignals) {
    FileError target;
    if (!userfile::CheckTarget(req_.file, ScopeFiles::CsvKind(), &target, {req_.port}))
      return fail(kRecordFile, ErrorText(target.text));
    if (!link_.open()) return kRecordPort;
    // The link's own close at the end is no loss.
    lostWatch_ = QObject::connect(&link_.port, &BoardPort::openChanged, [this](bool open) {
      if (!open) portLost();
    });
#ifdef Q_OS_UNIX
    std::unique_ptr<StopSignals> stop;
    if (catchSignals) stop = std::make_unique<StopSignals>([this] { end(kRecordOk); });
#else
    std::unique_ptr<StopSignals> stop;
    if (catchSignals) stop = std::make_unique<StopSignals>(link_.clock, [this] { end(kRecordOk); });
#endif
    const std::int64_t startUs = link_.clock.nowUs();
    // The limit is checked once a second, so --seconds 10 ends at the first tick at which at least
    // 10000000 microseconds have passed.
    second_.start(1000, [this, startUs] {
      showProgress();
      if (req_.seconds > 0 && link_.clock.nowUs() - startUs >= req_.seconds * 1000000)
        end(kRecordOk);
    });
    // Starts the session as an opened window would. The frame handlers and the port have to be
    // ready by now.
    session_.windowShown();
    while (result_ < 0 && !link_.clock.terminating())
      link_.clock.waitUntil([this] { return result_ >= 0; }, 1000);
    second_.stop();
    session_.stopTick();
    // The last line without a rate: the last second was cut short.
    if (progress_ && shownProgress_)
      std::fprintf(err_, "\r%s            \n",
                   CliTexts::tr("%1 Datensätze / records").arg(records_).toUtf8().constData());
    // Still negative only when the clock is terminating, which counts as a normal end.
    if (result_ < 0) result_ = kRecordOk;
    // If no record was accepted the file was not opened, and no closing line is printed.
    if (file_.isOpen()) {
      file_.close();
      say(CliTexts::tr("%1 Datensätze / records -> %2").arg(QString::number(records_), req_.file));
    }
    return result_;
  }

  void finish() { link_.terminal.finish(); }

  // The window's session sees every frame; a record is also written.
  void HandleDebugRecord(const Frame& frame) {
    // Must come first: the channel values written below are taken from the session, not from the
    // frame.
    session_.HandleDebugRecord(frame);
    // Frames are not recorded after the end, nor before the version check has passed.
    if (result_ >= 0 || !session_.VersionChecked() || !session_.settingsEnabled()) return;
    if (!file_.isOpen() && !openFile()) return;
    std::array<std::int16_t, DebugSession::ChannelCount> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = session_.channelValue(int(i));
    const QByteArray line = ScopeCsv::RecordLine(records_, values.data(), int(values.size()));
    // A short write, as on a full disk, counts as a failure and ends the recording.
    if (file_.write(line) != line.size()) {
      fail(kRecordFile, CantWriteText());
      return;
    }
    // Counted after the write, so the first line is given number 0 and a failed line is not
    // counted.
    ++records_;
  }
  void HandleVersionReply(const Frame& frame) {
    session_.HandleVersionReply(frame);
    // A checked version with the settings still disabled marks an incompatible board.
    if (session_.VersionChecked() && !session_.settingsEnabled()) end(kRecordIncompatible);
  }

 private:
  // The old file is emptied only once the board is known to be compatible.
  bool openFile() {
    FileError error;
    if (!userfile::OpenEmptied(file_, req_.file, ScopeFiles::CsvKind(), &error, {req_.port})) {
      fail(kRecordFile, ErrorText(error.text));
      return false;
    }
    const QByteArray header = ScopeCsv::HeaderLine(session_.seriesTitles());
    if (file_.write(header) != header.size()) {
      fail(kRecordFile, CantWriteText());
      return false;
    }
    return true;
  }

  void portLost() {
    // Once a result stands, a closing port is neither reported nor allowed to change it.
    if (result_ >= 0) return;
    const QString reason = link_.port.takeLostReason();
    fail(kRecordPort, ErrorText(reason.isEmpty() ? CliTexts::tr("Port geschlossen / port closed")
                                                 : PortLostText(reason)));
  }

  void showProgress() {
    if (!progress_) return;
    // Ticks come every 1000 ms, so the growth since the last one is the rate: 240 and then 260
    // records show 20/s.
    const qint64 perSecond = records_ - lastRecords_;
    lastRecords_ = records_;
    std::fprintf(err_, "\r%s   ",
                 CliTexts::tr("%1 Datensätze / records, %2/s")
                     .arg(QString::number(records_), QString::number(perSecond))
                     .toUtf8()
                     .constData());
    std::fflush(err_);
    shownProgress_ = true;
  }

  int fail(int code, const QString& text) {
    // The progress line ends without a newline, so one is added before the error. Clearing the
    // flag keeps run() from printing a final progress line after it.
    if (progress_ && shownProgress_) {
      std::fputc('\n', err_);
      shownProgress_ = false;
    }
    link_.terminal.printError(text);
    end(code);
    return code;
  }
  void end(int code) {
    // The first code wins: if a failed write is followed by a lost port, the result stays
    // kRecordFile.
    if (result_ < 0) result_ = code;
  }
  void say(const QString& text) { link_.terminal.writeText(text + QStringLiteral("\n")); }
  QString CantWriteText() const {
    return CliTexts::tr("FEHLER: Datei kann nicht geschrieben werden / cannot write %1: %2")
        .arg(req_.file, file_.errorString());
  }

  const Request& req_;
  // Must stay ahead of session_, frames_ and second_, which are built on its services, dispatcher
  // and clock and so have to be destroyed before it.
  HeadlessLink link_;
  DebugSession session_;
  std::vector<FrameRegistration> frames_;
  ClockTimer second_;
  QMetaObject::Connection lostWatch_;
  QFile file_;
  qint64 records_ = 0;
  qint64 lastRecords_ = 0;
  int result_ = -1;
  bool progress_;
  bool shownProgress_ = false;
  std::FILE* err_;
};

int Run(const CommandLine& line, int storedInterval, const HeadlessSetup& setup, bool catchSignals) {
  if (line.command != kRecord) return -1;
  const Request req = Parse(line);
  if (!req.error.isEmpty()) {
    std::fprintf(setup.err, "flugkreisel-tool: %s\n%s", req.error.toUtf8().constData(),
                 CliTexts::tr(kUsage).toUtf8().constData());
    return kRecordUsage;
  }
  // An interval of 0 means that none was given. The stored one is clamped, not refused, since the
  // user did not type it here.
  RecordRun run(req, req.interval > 0 ? req.interval : DebugSettings::ClampInterval(storedInterval),
                setup);
  const int code = run.run(catchSignals);
  run.finish();
  return code;
}

}  // namespace

int RunRecordCommand(const CommandLine& line, int storedInterval) {
  return Run(line, storedInterval, HeadlessSetup{}, true);
}

// The caller's signal handlers stay untouched here, as catchSignals is false.
int RunRecordCommand(const QStringList& arguments, int storedInterval, const HeadlessSetup& setup) {
  if (!arguments.contains(kRecord)) return -1;
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.error.isEmpty()) return RefuseArguments(line, setup.err);
  return Run(line, storedInterval, setup, false);
}

}  // namespace fk::cli
