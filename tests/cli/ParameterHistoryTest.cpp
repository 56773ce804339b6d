// Every write of a set keeps what the board held before it, in-process on the simulated
// board on a virtual clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "cli/HeadlessLink.h"
#include "cli/ParamsCommand.h"
#include "core/VirtualClock.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterHistory.h"

namespace fk {
namespace {

// Runs the parameter commands in-process against the simulated board and checks what each write
// leaves in the history folder. Params gives a command temporary files as its output streams and a
// clock of its own, and ReadBack turns those files into text and closes them. The fixture first
// reads set 2 into a file and saves an altered copy; the tests write that copy and compare the
// history entries with the file read at the start. Only files in the scratch folder are handed
// from one Params call to the next.
QString ReadBack(std::FILE* stream) {
  std::rewind(stream);
  QByteArray bytes;
  char chunk[4096];
  while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream))
    bytes.append(chunk, qsizetype(n));
  std::fclose(stream);
  return QString::fromUtf8(bytes);
}

struct Outcome {
  int code;
  QString out, err;
};

// Adds --port SIM to everything but --history, which refuses a port. count is how many entries a
// write may leave in the history, and board sets the faults the simulated board shows.
Outcome Params(QStringList args, const QString& historyRoot, int count = 200,
               sim::SimOptions board = {}) {
  VirtualClock clock;
  cli::HeadlessSetup setup{&clock, std::tmpfile(), std::tmpfile(), board, historyRoot, count};
  if (!args.contains(QStringLiteral("--history")))
    args << QStringLiteral("--port") << QStringLiteral("SIM");
  const int code = cli::RunParamsCommand(args, setup);
  // Both streams are read after the command has returned; ReadBack closes them, so each can be
  // read only once.
  const QString out = ReadBack(setup.out);
  return {code, out, ReadBack(setup.err)};
}

// Takes the set from the file's exact bytes section. An unusable section fails the test but does
// not end it, and the bytes found are returned all the same.
ParameterSet ExactBytes(const QString& path) {
  const ExactBytesSection::Found found = ExactBytesSection::Read(IniFile::Load(path));
  EXPECT_EQ(found.state, ExactBytesSection::State::Usable) << path.toStdString();
  return found.bytes;
}

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The board's set 2 as read, and a file that differs from it.
    const Outcome readOut = Params({"--read-params", "2", "--out", board2_}, root_);
    ASSERT_EQ(readOut.code, 0) << readOut.err.toStdString();
    // Starts from the bytes just read, so the copy differs from the board in the name and Stick_P
    // alone, and writing it is a real change.
    ParameterSet edited = ExactBytes(board2_);
    edited.setName(QStringLiteral("Neu"));
    edited[ParameterSet::Stick_P] = 99;
    ASSERT_TRUE(ParameterFile::Save(edited_, edited, nullptr));
    ASSERT_FALSE(QDir(root_).exists());  // reading keeps nothing
  }
  // Lists the folder afresh on each call, so a result held from before a write does not show what
  // the write added or pruned. The count of 0 does not hinder listing.
  std::vector<ParameterHistory::Entry> entries() const {
    return ParameterHistory(root_, 0).entries();
  }

  // Has to stay the first member: the paths below are built from it while the fixture is
  // constructed.
  QTemporaryDir dir_;
  const QString root_ = dir_.filePath("history");
  const QString board2_ = dir_.filePath("board2.fkp");
  const QString edited_ = dir_.filePath("edited.fkp");
};

TEST_F(History, aWriteKeepsThePreviousSetsBytesAndTheEntryWritesBack) {
  const Outcome write = Params({"--write-params", "2", "--in", edited_}, root_);
  ASSERT_EQ(write.code, 0) << write.err.toStdString();
  const auto kept = entries();
  // One write, one entry: it holds the set as it was before the write, under its old name and not
  // "Neu".
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].set, 2);
  EXPECT_EQ(kept[0].name, ExactBytes(board2_).name());
  EXPECT_EQ(ExactBytes(kept[0].path), ExactBytes(board2_));  // all 65 bytes
  EXPECT_TRUE(write.out.contains(QStringLiteral("im Verlauf / kept in the history: ")));
  // An entry is an ordinary parameter file for --diff-params and --write-params.
  EXPECT_EQ(Params({"--diff-params", "2", "--in", kept[0].path}, root_).code, 0);
  // Writing an entry back has to go by its exact bytes, which the message about all 65 bytes
  // confirms.
  const Outcome back = Params({"--write-params", "2", "--in", kept[0].path}, root_);
  EXPECT_EQ(back.code, 0) << back.err.toStdString();
  EXPECT_TRUE(back.out.contains(QStringLiteral("(alle 65 Bytes / all 65 bytes)")))
      << back.out.toStdString();
}

TEST_F(History, theCountPrunesTheOldestAndHistoryListsNewestFirst) {
  // Five writes with room for three: the entries of sets 1 and 2 are pruned, and 5, 4 and 3
  // remain, newest first.
  for (int n = 1; n <= 5; ++n)
    ASSERT_EQ(Params({"--write-params", QString::number(n), "--in", edited_}, root_, 3).code, 0);
  const auto kept = entries();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].set, 5);
  EXPECT_EQ(kept[1].set, 4);
  EXPECT_EQ(kept[2].set, 3);
  // Equal times are allowed, as writes can follow each other closely; the set numbers above
  // already prove the order.
  EXPECT_GE(kept[0].time, kept[1].time);
  const Outcome list = Params({"--history"}, root_);
  ASSERT_EQ(list.code, 0) << list.err.toStdString();
  const QStringList lines = list.out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3) << list.out.toStdString();
  // Each line starts with the time, has set and name in the middle and ends with the path, in the
  // same order as entries().
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(
        lines[i].contains(QStringLiteral("  Satz %1  \"%2\"  ").arg(kept[i].set).arg(kept[i].name)))
        << lines[i].toStdString();
    EXPECT_TRUE(lines[i].endsWith(QDir::toNativeSeparators(kept[i].path))) << lines[i].toStdString();
    EXPECT_TRUE(lines[i].startsWith(kept[i].time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
  }
  // --history works without a board, so a port beside it is a wrong command line. Params adds none
  // here, so the refused port is the one given in this call.
  EXPECT_EQ(Params({"--history", "--port", "SIM"}, root_).code, 2);
}

TEST_F(History, aFailedWriteKeepsItsEntryAndPrunesNone) {
  sim::SimOptions worn;
  // Makes the write end with code 7. The entry must be there nevertheless, so it has to be saved
  // before the outcome of the write is known.
  worn.setStoreDiffers = true;
  const Outcome write = Params({"--write-params", "2", "--in", edited_}, root_, 200, worn);
  EXPECT_EQ(write.code, 7) << write.out.toStdString();
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(ExactBytes(entries()[0].path), ExactBytes(board2_));
  // At a count of 1 the entry before stays until a write reads back the same.
  const QString first = entries()[0].path;
  EXPECT_EQ(Params({"--write-params", "2", "--in", edited_}, root_, 1, worn).code, 7);
  // Two entries despite a count of 1: pruning after a failed write could throw away the only copy
  // of the set that was on the board.
  EXPECT_EQ(entries().size(), 2u);
  EXPECT_TRUE(QFile::exists(first));
  // The first write that succeeds adds its own entry and then prunes to the count, so three become
  // one and the oldest is gone.
  EXPECT_EQ(Params({"--write-params", "2", "--in", edited_}, root_, 1).code, 0);
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_FALSE(QFile::exists(first));
}

TEST_F(History, aRefusedHistoryWarnsInOneLineAndTheWriteGoesOn) {
  // A plain file at the folder's path keeps the history folder from being created.
  QFile inTheWay(root_);
  ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
  inTheWay.close();
  const Outcome write = Params({"--write-params", "2", "--in", edited_}, root_);
  EXPECT_EQ(write.code, 0) << write.err.toStdString();
  EXPECT_TRUE(write.err.startsWith(QStringLiteral("WARNUNG: Verlauf nicht geschrieben (")))
      << write.err.toStdString();
  // No line break is left after trimming, so the warning is a single line and nothing else was
  // reported.
  EXPECT_EQ(write.err.trimmed().count(QLatin1Char('\n')), 0);
  EXPECT_TRUE(write.out.contains(QStringLiteral("geschrieben und verglichen: OK")));
  // A count of 0 keeps no history.
  EXPECT_EQ(Params({"--write-params", "2", "--in", edited_}, dir_.filePath("off"), 0).code, 0);
  // With a count of 0 not even the folder may be created.
  EXPECT_FALSE(QDir(dir_.filePath("off")).exists());
}

}  // namespace
}  // namespace fk
