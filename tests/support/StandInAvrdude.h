#pragma once
// A stand-in for avrdude: a small shell script in a scratch program folder that records how
// it was started and does what the test asks, waiting on a FIFO where it should be silent.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include <sys/stat.h>

namespace fk::test {

// Runs events until done() holds; wakes on each event, gives up after timeoutMs.
inline bool WaitForEvents(const std::function<bool()>& done, int timeoutMs = 30000) {
  const QDeadlineTimer deadline(timeoutMs);
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Writes a file, making its folders; returns its path.
inline QString WriteTestFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}

class StandInAvrdude {
 public:
  StandInAvrdude() { mkfifo(path("go").toLocal8Bit().constData(), 0600); }

  // The folder that plays the program folder.
  QString dir() const { return dir_.path(); }
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Writes "avrdude" with body after a prologue that records the arguments (one a line),
  // the working folder and the first line of the flash file the arguments name. In body,
  // $D is the scratch folder and `go` waits until the test calls release().
  void write(const QString& body, const QString& name = QStringLiteral("avrdude")) const {
    const QString script =
        QStringLiteral(
            "#!/bin/sh\nD='%1'\n"
            "go() { read line < \"$D/go\"; }\n"
            "echo $$ > \"$D/pid\"\n"
            ": > \"$D/args\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$D/args\"; done\n"
            "pwd > \"$D/cwd\"\n"
            "for a in \"$@\"; do case \"$a\" in flash:w:*) f=\"${a#flash:w:}\";"
            " if [ -f \"$f\" ]; then read -r l < \"$f\"; printf '%s\\n' \"$l\" > \"$D/file\";"
            " fi;; esac; done\n")
            .arg(dir()) +
        body + QStringLiteral("\n");
    QFile f(path(name));
    f.open(QIODevice::WriteOnly);
    f.write(script.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // Lets a `go` in the script go on.
  void release() const {
    QFile fifo(path(QStringLiteral("go")));
    if (fifo.open(QIODevice::WriteOnly)) fifo.write("go\n");
  }

  QStringList args() const { return lines(QStringLiteral("args")); }
  QString cwd() const { return lines(QStringLiteral("cwd")).value(0); }
  QString fileFirstLine() const { return lines(QStringLiteral("file")).value(0); }
  qint64 pid() const { return lines(QStringLiteral("pid")).value(0).toLongLong(); }

 private:
  QStringList lines(const QString& name) const {
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
  }

  QTemporaryDir dir_;
};

}  // namespace fk::test
