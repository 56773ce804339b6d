// The program's headless command line. Arguments are the input's lines. Nothing may reach a
// real port, a real avrdude or a file outside the scratch folder: every argument that is not
// one of the program's options becomes a plain name in that folder (so a port name is never
// SIM nor a device that exists, and opening it fails), the home, data, configuration and
// temporary folders lie in it, and avrdude is a stand-in there that records what it got.
//
// The working folder offers the picks a user makes: a HEX file and its .hcx, a parameter
// file, an empty file, a folder of parameter files, a FIFO, a link to /dev/zero and a link to
// the HEX file. After every run:
// - board commands never report success (no board answers);
// - --isp reports success only when avrdude ran, got the file as it is and said so;
// - an enciphered file that was written deciphers to its input, which is another file;
// - nothing else in the scratch folder changed: every input is byte for byte as before, the
//   FIFO and the links are still what they were, and a failed command leaves nothing behind.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdint>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "FuzzCheck.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessCommands.h"
#include "firmware/HcxCodec.h"

namespace {

const fk::HcxKeys g_keys = fk::HcxKeys::BuildDefaults();
const QByteArray kHex = ":0300100011223387\r\n:00000001FF\r\n";
const QByteArray kParams = "[Setup]\r\nName=Fuzz\r\n[Stick]\r\nGier-P=12\r\n";
QDir g_root;                            // the scratch folder
QDir g_work;                            // the working folder, where the arguments' names lie
std::map<QString, QByteArray> g_fresh;  // the scratch folder as ResetFolder makes it

const QStringList& Options() {
  static const QStringList options = [] {
    QStringList o{QStringLiteral("/no_fk")};
    for (const fk::cli::KnownOption& known : fk::cli::kKnownOptions) {
      o << QLatin1String(known.name);
      if (known.shortName) o << QStringLiteral("-") + QLatin1Char(known.shortName);
    }
    return o;
  }();
  return options;
}

// Set numbers (and "all") stay as they are: no port and no file outside the folder has such a
// name.
QString Safe(const QString& arg) {
  static const QRegularExpression kSetNumber(QStringLiteral("^(-?[0-9]{1,3}|all)$"));
  if (Options().contains(arg) || kSetNumber.match(arg).hasMatch()) return arg;
  QString name = QStringLiteral("fz_");
  for (const QChar c : arg.left(40))
    name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' ? c : QChar(u'_');
  return name;
}

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

void Make(const QString& name, const QByteArray& content) {
  QFile f(g_work.filePath(name));
  FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
}

// Everything but the stand-in's folder made afresh: the program's folders and the picks.
void ResetFolder() {
  for (const QString& entry :
       g_root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry == QLatin1String("bin")) continue;
    const QString path = g_root.filePath(entry);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) QDir(path).removeRecursively();
    else QFile::remove(path);
  }
  for (const char* sub : {"home", "config", "data", "cache", "tmp", "work/fz_dir"})
    FUZZ_CHECK(g_root.mkpath(QLatin1String(sub)));
  Make(QStringLiteral("fz_fw.hex"), kHex);
  static const QByteArray hcx = *fk::EncodeHcxText(kHex, g_keys);
  Make(QStringLiteral("fz_fw.hcx"), hcx);
  Make(QStringLiteral("fz_set.fkp"), kParams);
  Make(QStringLiteral("fz_dir/set1.fkp"), kParams);
  Make(QStringLiteral("fz_empty"), {});
  FUZZ_CHECK(mkfifo(Local(g_work.filePath(QStringLiteral("fz_fifo"))).constData(), 0600) == 0);
  FUZZ_CHECK(symlink("/dev/zero", Local(g_work.filePath(QStringLiteral("fz_zero"))).constData()) ==
             0);
  FUZZ_CHECK(
      symlink("fz_fw.hex", Local(g_work.filePath(QStringLiteral("fz_link.hex"))).constData()) == 0);
}

// Every entry below the scratch folder (but the stand-in's own record): its kind and, for a
// file, its bytes, for a link, its target. Links are not followed.
std::map<QString, QByteArray> Snapshot() {
  std::map<QString, QByteArray> entries;
  QDirIterator it(g_root.path(),
                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = g_root.relativeFilePath(path);
    if (name.startsWith(QLatin1String("avrdude-got")) || name.startsWith(QLatin1String("bin")))
      continue;
    struct stat st {};
    FUZZ_CHECK(lstat(Local(path).constData(), &st) == 0);
    QByteArray& e = entries[name];
    if (S_ISREG(st.st_mode)) {
      QFile f(path);
      FUZZ_CHECK(f.open(QIODevice::ReadOnly));
      e = "file:" + f.readAll();
    } else if (S_ISLNK(st.st_mode)) {
      e = "link:" + Local(QFileInfo(path).symLinkTarget());
    } else if (S_ISDIR(st.st_mode)) {
      e = "dir";
    } else if (S_ISFIFO(st.st_mode)) {
      e = "fifo";
    } else {
      e = "other";
    }
  }
  return entries;
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stand-in avrdude: records its arguments and the file it was handed (the only one in
// its working folder), and fails when a port named "fail" is asked for.
void WriteStandInAvrdude() {
  const QString bin = g_root.filePath(QStringLiteral("bin"));
  FUZZ_CHECK(QDir().mkpath(bin));
  const QString got = g_root.filePath(QStringLiteral("avrdude-got"));
  const QByteArray script =
      "#!/bin/sh\nPATH=/usr/bin:/bin\n"
      "G='" +
      Local(got) +
      "'\n"
      "mkdir -p \"$G\"\n"
      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$G/args\"\n"
      "for f in ./* ./.*; do [ -f \"$f\" ] && cat -- \"$f\"; done > \"$G/file\"\n"
      "case \"$*\" in *fail*) exit 1;; esac\n"
      "exit 0\n";
  QFile f(bin + QStringLiteral("/avrdude"));
  FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(script) == script.size());
  f.close();
  FUZZ_CHECK(
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

bool KnownExitCode(int code) {
  if (code == -1) return true;
  for (const fk::cli::ExitCode& e : fk::cli::kExitCodes)
    if (e.code == code) return true;
  return false;
}

bool AnyOf(const QStringList& args, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (args.contains(QLatin1String(n))) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_root.setPath(fk::fuzz::ScratchDir("cli"));
  // Before the application object: every folder the program may touch lies in the scratch.
  qputenv("HOME", Local(g_root.filePath(QStringLiteral("home"))));
  qputenv("XDG_CONFIG_HOME", Local(g_root.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", Local(g_root.filePath(QStringLiteral("data"))));
  qputenv("XDG_CACHE_HOME", Local(g_root.filePath(QStringLiteral("cache"))));
  qputenv("TMPDIR", Local(g_root.filePath(QStringLiteral("tmp"))));
  qputenv("PATH", Local(g_root.filePath(QStringLiteral("bin"))));
  WriteStandInAvrdude();
  static QCoreApplication app(*argc, *argv);
  g_work.setPath(g_root.filePath(QStringLiteral("work")));
  ResetFolder();
  g_fresh = Snapshot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QStringList args;
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& line : text.split('\n')) args << Safe(QString::fromUtf8(line));
  if (text.isEmpty()) args.clear();
  if (args.size() > 12) return 0;

  // Made afresh only after a run that changed something: most runs change nothing.
  static bool dirty = false;
  if (dirty) ResetFolder();
  dirty = false;
  const std::map<QString, QByteArray>& before = g_fresh;
  FUZZ_CHECK(QDir::setCurrent(g_work.path()));
  const int code = fk::cli::RunHeadlessCommand(args, g_keys);
  FUZZ_CHECK(QDir::setCurrent(g_work.path()));
  std::map<QString, QByteArray> after = Snapshot();

  FUZZ_CHECK(KnownExitCode(code));
  const bool encode = !args.isEmpty() && args[0] == QStringLiteral("--encode-hcx");
  const bool isp = !encode && args.contains(QStringLiteral("--isp"));
  if (!encode && !isp &&
      AnyOf(args, {"--flash", "--init-eeprom", "--read-params", "--write-params", "--diff-params"}))
    FUZZ_CHECK(code != 0);

  const QString got = g_root.filePath(QStringLiteral("avrdude-got"));
  const bool avrdudeRan = QFileInfo::exists(got + QStringLiteral("/args"));
  dirty = avrdudeRan || after != before;
  FUZZ_CHECK(isp || !avrdudeRan);
  if (isp && code == 0) {
    FUZZ_CHECK(avrdudeRan && !Contents(got + QStringLiteral("/args")).contains("fail"));
    // The file avrdude worked on is the one asked for, as it is.
    const qsizetype at = args.indexOf(QStringLiteral("--isp"));
    FUZZ_CHECK(at + 1 < args.size());
    FUZZ_CHECK(Contents(got + QStringLiteral("/file")) == Contents(g_work.filePath(args[at + 1])));
  }
  if (avrdudeRan && !Contents(got + QStringLiteral("/args")).contains("fail"))
    FUZZ_CHECK(code == 0);

  if (code == 0 && encode) {
    FUZZ_CHECK(args.size() == 3);
    const QString in = QFileInfo(g_work.filePath(args[1])).canonicalFilePath();
    const QString out = QFileInfo(g_work.filePath(args[2])).canonicalFilePath();
    FUZZ_CHECK(!in.isEmpty() && !out.isEmpty() && in != out);
    const auto back = fk::DecodeHcxText(Contents(out), g_keys);
    FUZZ_CHECK(back.has_value() && *back == Contents(in));
    // The one entry a done encoding may make or change.
    after.erase(QStringLiteral("work/") + args[2]);
    std::map<QString, QByteArray> rest = before;
    rest.erase(QStringLiteral("work/") + args[2]);
    FUZZ_CHECK(after == rest);
  } else {
    FUZZ_CHECK(after == before);
  }
  return 0;
}
