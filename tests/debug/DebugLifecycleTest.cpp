// Show, address change, closing, the legend file and the stored settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "DebugRig.h"
#include "core/Cp1252.h"

using namespace fk;
using fk::test::DebugRig;

// Drives the session through show, address change and close, and checks what reaches the line, the
// display, the legend file and the settings store. Closing takes two calls: windowClosing sends
// zero motor values, then windowClosed sends the quiet request, writes the legend and returns
// whether the program ends. Its argument is true on the way back to the terminal and false on
// exit. The legend tests also call LegendFile directly on temporary directories, and the settings
// test loads and saves through an ini file.
TEST(DebugLifecycle, closingStopsMotorsQuietsTheBoardAndShowsNoConnection) {
  QTemporaryDir dir;
  DebugRig r(dir.filePath("legend.txt"));
  r.session.setAddress(3);
  r.session.windowShown();
  ASSERT_TRUE(r.armMotorTest());
  r.session.setAllMotors(80);
  r.clock.advanceMs(500);
  // Drops the motor traffic of the last 500 ms, so the next take holds just what closing sends.
  r.take();

  r.session.windowClosing();
  auto frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 't');
  // The motor stop goes to the selected board, 'a' + 3 = 'd', while the quiet request further down
  // goes to 'a' whatever the address.
  EXPECT_EQ(frames[0].address, 'a' + 3);
  EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));

  const std::int64_t before = r.clock.nowUs();
  EXPECT_TRUE(r.session.windowClosed(false));  // Exit: the program ends
  // windowClosed lets at least 100 ms of virtual time pass before it returns; the clock counts
  // microseconds, hence 100000.
  EXPECT_GE(r.clock.nowUs() - before, 100000);
  frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 'i');
  EXPECT_EQ(frames[0].address, 'a');
  EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.session.display().line(2), QStringLiteral("  Keine Verbindung  "));
  r.clock.advanceMs(5000);
  EXPECT_TRUE(r.take().empty());  // the tick is stopped
  // The exit path leaves the port open, whereas the return to the terminal in the next test closes
  // it.
  EXPECT_TRUE(r.port.isOpen());
}

TEST(DebugLifecycle, terminalButtonKeepsTheProgramAndTheNextShowStartsAFreshHandshake) {
  QTemporaryDir dir;
  DebugRig r(dir.filePath("legend.txt"));
  r.showAndConnect();
  r.clock.advanceMs(300);
  r.session.requestTerminal();
  EXPECT_TRUE(r.session.terminalRequested());
  r.session.windowClosing();
  EXPECT_FALSE(r.session.windowClosed(true));  // back to the terminal
  EXPECT_FALSE(r.port.isOpen());               // only open during transfers
  // The accepted version is forgotten at this close, which is what makes the next show ask for it
  // again.
  EXPECT_FALSE(r.session.VersionChecked());
  r.take();

  r.port.open();
  // Late answers to the last requests before the close.
  r.reply('G');
  r.reply('V', {0, 99, 6});
  r.take();
  r.session.windowShown();
  EXPECT_FALSE(r.session.terminalRequested());
  EXPECT_FALSE(r.session.displayPanelEnabled());
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" keine Displaydaten "));
  // Had the late 'G' counted for the new show, this tick would carry scheduled requests instead of
  // the lone connect request.
  std::string cmds = r.tick();
  EXPECT_EQ(cmds, "g");
  r.reply('G');
  // Ticks 2 to 5. The version request goes out on even ticks, so it has two chances to appear
  // here.
  for (int i = 0; i < 4; ++i) cmds += r.tick();
  EXPECT_EQ(cmds[0], 'g');
  EXPECT_NE(cmds.find('v'), std::string::npos);
}

TEST(DebugLifecycle, addressChangeReconnectsThroughTheQuietRequest) {
  DebugRig r;
  r.showAndConnect();
  QSignalSpy caption(&r.session, &DebugSession::captionRequested);
  r.clock.advanceMs(200);
  r.take();
  r.session.setAddress(5);
  ASSERT_EQ(caption.count(), 1);
  EXPECT_EQ(caption.at(0).at(0).toString(), QStringLiteral("Verbinde mit Flugkreisel..."));
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" Verbinde...        "));
  EXPECT_FALSE(r.session.BoardConnected());
  // The address change itself sends just the quiet request, to 'a'; the connect request has to
  // wait for the next tick.
  auto frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 'i');
  EXPECT_EQ(frames[0].address, 'a');
  // The comma operator guarantees that the clock advances before the frames are read.
  frames = (r.clock.advanceMs(50), r.take());
  ASSERT_EQ(frames.size(), 1u);
  // Address 5 is written as 'a' + 5 = 'f', so the connect request now goes to the new board.
  EXPECT_EQ(frames[0].raw.substr(0, 3), "#fg");
  r.session.setAddress(5);  // the same address changes nothing
  EXPECT_EQ(caption.count(), 1);
}

TEST(LegendFile, missingLegendGivesDefaultNamesAndIsWrittenAtClose) {
  QTemporaryDir dir;
  const QString path = dir.filePath("legend.txt");
  DebugRig r(path);
  r.session.windowShown();
  EXPECT_EQ(r.session.seriesTitles()[31], QStringLiteral("Analog31"));
  r.session.windowClosing();
  r.session.windowClosed(false);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray expected;
  // The file holds one name per channel, Analog0 to Analog31, and the last line ends in CR LF too.
  for (int i = 0; i < 32; ++i) expected += "Analog" + QByteArray::number(i) + "\r\n";
  EXPECT_EQ(f.readAll(), expected);
}

TEST(LegendFile, emptyAndMissingLinesTakeDefaultNames) {
  QTemporaryDir dir;
  const QString path = dir.filePath("legend.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 0xB0 is the degree sign in code page 1252. The second line is empty and the file stops after
    // the third, so both ways of lacking a name are covered.
    f.write("Gier \xB0/s \r\n\r\n Nick\r\n");
  }
  DebugRig r(path);
  r.session.windowShown();
  const auto& t = r.session.seriesTitles();
  EXPECT_EQ(t[0], QStringLiteral("Gier °/s "));
  EXPECT_EQ(t[1], QStringLiteral("Analog1"));
  EXPECT_EQ(t[2], QStringLiteral(" Nick"));  // spaces belong to the name
  EXPECT_EQ(t[3], QStringLiteral("Analog3"));
  EXPECT_EQ(r.session.nameText(0), QStringLiteral("Gier °/s "));
  // Written back in the same code page.
  r.session.windowClosed(false);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("Gier \xB0/s \r\nAnalog1\r\n Nick\r\n"));
}

// A legend the tool wrote must never be one it then refuses to replace as "not a text file".
TEST(LegendFile, aNulByteInANameIsDroppedSoTheLegendWrittenFromItCanBeWrittenAgain) {
  // Read drops the NUL bytes before it looks for empty names, so a line holding nothing but a NUL
  // falls back to its default, here Analog1.
  QTemporaryDir dir;
  const QString in = dir.filePath("legend.txt");
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the literal contains NULs, at which a plain conversion would
    // stop: 7 bytes for the first line, 3 for the second and 6 for the third make 16.
    f.write(QByteArray("Ni\0ck\r\n\0\r\nRoll\r\n", 16));
  }
  const SeriesTitles titles = LegendFile::Read(in);
  EXPECT_EQ(titles[0], QStringLiteral("Nick"));
  EXPECT_EQ(titles[1], QStringLiteral("Analog1"));
  EXPECT_EQ(titles[2], QStringLiteral("Roll"));
  const QString out = dir.filePath("written.txt");
  QString error;
  ASSERT_TRUE(LegendFile::Write(out, titles, &error)) << error.toStdString();
  // The first write creates the file, the second has to replace one that exists, and that is where
  // the content of the old file matters.
  EXPECT_TRUE(LegendFile::Write(out, titles, &error)) << error.toStdString();
  EXPECT_EQ(LegendFile::Read(out), titles);
}

TEST(LegendFile, anExistingFileIsFoundWhateverItsCase) {
  QTemporaryDir dir;
  QFile f(dir.filePath("Legend.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Hoehe\r\n");
  // QFile buffers its writes, so the file must be closed before Read opens it by path.
  f.close();
  EXPECT_EQ(LegendFile::PathIn(dir.path()), dir.filePath("Legend.txt"));
  EXPECT_EQ(LegendFile::Read(LegendFile::PathIn(dir.path()))[0], QStringLiteral("Hoehe"));
  QTemporaryDir empty;
  // With no legend in the directory PathIn still returns a full path, so a later write has a name
  // to use.
  EXPECT_EQ(LegendFile::PathIn(empty.path()), empty.filePath("Legend.txt"));
}

TEST(LegendFile, unwritableLegendIsReportedOnceAndTheCloseStillEnds) {
  DebugRig r(QStringLiteral("/nonexistent-dir/legend.txt"));
  // Two full show and close rounds fail to write the legend; windowClosed returns true both times,
  // yet one dialog is recorded in all.
  for (int i = 0; i < 2; ++i) {
    r.session.windowShown();
    r.session.windowClosing();
    EXPECT_TRUE(r.session.windowClosed(false));
  }
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
}

TEST(DebugSettings, defaultsAndOutOfRangeValuesFromTheStore) {
  QTemporaryDir dir;
  QSettings store(dir.filePath("s.ini"), QSettings::IniFormat);
  DebugSettings d = DebugSettings::Load(store);
  EXPECT_EQ(d.pointCount, 200);
  EXPECT_EQ(d.debugInterval, 100);
  EXPECT_EQ(d.displayInterval, 150);
  EXPECT_EQ(d.address, 0);
  EXPECT_EQ(d.busDeviceCount, 1);
  EXPECT_EQ(d.activeSeries, 65535);
  EXPECT_TRUE(d.analog);
  EXPECT_FALSE(d.position.has_value());

  store.setValue("Debug/REDebugIntervall.Value", 0);
  store.setValue("Debug/RERemoteDisplayIntervall.Value", 175);
  store.setValue("Debug/SEAdresse.Value", 99);
  store.setValue("Debug/SEAnzahlSPS.Value", "x");
  // Loaded values are brought into range: 0 becomes the smallest interval, 50; 175 is off the 50
  // ms steps and becomes 150; address 99 becomes the highest, 26. Text that is no number gives the
  // default, 1 device.
  d = DebugSettings::Load(store);
  EXPECT_EQ(d.debugInterval, 50);
  EXPECT_EQ(d.displayInterval, 150);
  EXPECT_EQ(d.address, 26);
  EXPECT_EQ(d.busDeviceCount, 1);

  d.debugInterval = 300;
  d.position = QPoint(12, 34);
  d.save(store);
  const DebugSettings back = DebugSettings::Load(store);
  EXPECT_EQ(back.debugInterval, 300);
  // The position is optional, and comparing it with a plain QPoint succeeds only if it holds a
  // value, so this also proves that it was stored.
  EXPECT_EQ(back.position, QPoint(12, 34));
}

TEST(DebugLifecycle, portThatWillNotOpenAtFirstShowIsReportedAndTheHandshakeStillRuns) {
  DebugRig r;
  r.backend.failOpen = true;
  r.session.windowShown();
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].text, QStringLiteral("no such port"));
  r.clock.advanceMs(500);
  EXPECT_TRUE(r.take().empty());  // nothing reaches a closed port
  // 500 ms at 50 ms a tick make 10: the tick runs on although the port failed to open.
  EXPECT_EQ(r.session.TickCount(), 10u);
}
