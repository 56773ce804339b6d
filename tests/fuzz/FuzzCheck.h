#pragma once
// What every fuzz target shares: a check that stops the run with the broken invariant, and a
// scratch folder of its own for targets that read files.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

namespace fk::fuzz {

// A fresh folder in memory where the system has one (files are written for every input),
// removed when the process ends.
inline QString ScratchDir(const char* name) {
  static QString path;
  const QString base =
      QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  path =
      base +
      QStringLiteral("/fk-%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  std::atexit([] { QDir(path).removeRecursively(); });
  return path;
}

}  // namespace fk::fuzz
