/*
 * Puts a debug session on screen as a modal dialog: chart and scroll bar on top, a band of
 * controls below, status and journal lines at the bottom. The constructor builds the widgets first
 * and connects them afterwards, since the connecting methods dereference them. User input goes to
 * the session or its scope; their signals come back, and the show methods read the new state into
 * the widgets. Flags and signal blockers keep such updates from being taken for user input.
 * Settings are loaded when the window is shown and saved in done, which ends the showing.
 */
#include "Udebug.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "debug/DebugSession.h"
#include "debug/ScopeFiles.h"
#include "debug/ScopeJournal.h"
#include "debug/SeriesPalette.h"
#include "debug/ui/DotMatrixLine.h"
#include "debug/ui/MotorSlider.h"
#include "debug/ui/RemoteDisplayPanel.h"
#include "debug/ui/ScopeChart.h"
#include "debug/ui/ScopeChartMenu.h"
#include "debug/ui/SeriesListBox.h"
#include "debug/ui/StepSpinBox.h"
#include "debug/ui/ValuePanel.h"

namespace fk {

namespace {

// The size is in pixels, so the glyph keeps its proportion to the label's fixed 24 by 41 pixels
// whatever the font DPI. The style hint asks for another typewriter face where Courier New is
// missing.
QFont CourierBold(int pixels) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(pixels);
  f.setBold(true);
  return f;
}

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(QRgb(rgb)); }

// A field that takes typed text: Space is a character there.
bool TakesText(const QWidget* w) {
  // The line edit inside a spin box does not count even when it is writable, as in SEAnzahlPunkte:
  // its parent is the spin box, and a space is no part of a number.
  if (const auto* edit = qobject_cast<const QLineEdit*>(w))
    return !edit->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(edit->parentWidget());
  if (const auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w)) return !edit->isReadOnly();
  return false;
}
}  // namespace

// files_ and journal_ both take the session's scope, so session_ has to be constructed before them
// and must outlive them.
TFDebug::TFDebug(fk::Services& services, fk::DebugHost& host, QWidget* parent)
    : QDialog(parent),
      services_(services),
      host_(host),
      session_(std::make_unique<fk::DebugSession>(services)),
      files_(std::make_unique<fk::ScopeFiles>(services.dialogs, session_->scope())),
      journal_(std::make_unique<fk::ScopeJournal>(services.clock, session_->scope())) {
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  Chart1 = new fk::ScopeChart(session_->scope(), this);
  Chart1->setMinimumHeight(200);
  Chart1->setAccessibleName(tr("Scope"));
  BFullScreen = Chart1->backButton();
  new fk::ScopeChartMenu(services.dialogs, *Chart1);  // owned by the chart
  ChartScrollBar1 = new QScrollBar(Qt::Horizontal, this);
  ChartScrollBar1->setObjectName(QStringLiteral("ChartScrollBar1"));
  ChartScrollBar1->setSingleStep(1);
  ChartScrollBar1->setPageStep(20);
  ChartScrollBar1->setAccessibleName(tr("Zeitachse"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Chart1, 1);
  layout->addWidget(ChartScrollBar1);
  ControlBand = buildControlBand();
  layout->addWidget(ControlBand);
  LStatus = new QLabel(this);
  LStatus->setObjectName(QStringLiteral("LStatus"));
  LStatus->setAccessibleName(tr("Status"));
  LStatus->setContentsMargins(6, 2, 6, 3);
  LStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(LStatus);
  LJournal = new QLabel(this);
  LJournal->setAccessibleName(tr("Journal"));
  LJournal->setContentsMargins(6, 0, 6, 3);
  LJournal->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LJournal->setWordWrap(true);  // a long path must not widen the window
  LJournal->setStyleSheet(QStringLiteral("color: #b00000;"));
  LJournal->hide();
  layout->addWidget(LJournal);
  connect(journal_.get(), &fk::ScopeJournal::stateChanged, this, &TFDebug::showJournal);

  // The pointer is checked at each call, not captured once: a settings window that is not set yet
  // and one that is hidden both count as not visible.
  session_->setSettingsVisibleQuery(
      [this] { return settingsWindow_ != nullptr && settingsWindow_->isVisible(); });
  bindSession();
  bindScope();
  showNames();
  showMotorTest(false);
  showStatus();
  nameControls();
  resize(1000, 740);
  // On the application object the filter sees a key before the widget it is sent to, whichever
  // control has the focus.
  qApp->installEventFilter(this);
}

// The filter has to go before the members do: eventFilter reads session_, which is destroyed
// earlier than the QObject base that would otherwise drop the filter.
TFDebug::~TFDebug() { qApp->removeEventFilter(this); }

// ---- building the window

void TFDebug::nameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {Chart1, "Chart1"},
      {ChartScrollBar1, "ChartScrollBar1"},
      {BFullScreen, "BFullScreen"},
      {BStart, "BStart"},
      {BStop, "BStop"},
      {SEAnzahlPunkte, "SEAnzahlPunkte"},
      {BExportCSV, "BExportCSV"},
      {BLoadCSV, "BLoadCSV"},
      {ControlBand, "ControlBand"},
      {GroupBox3, "GroupBox3"},
      {LRxIndicator, "LRxIndicator"},
      {PDisplay, "PDisplay"},
      {PageControl1, "PageControl1"},
      {REDebugIntervall, "REDebugIntervall"},
      {RERemoteDisplayIntervall, "RERemoteDisplayIntervall"},
      {ChartListBox1, "ChartListBox1"},
      {ChkMotorTest, "ChkMotorTest"},
      {MotorSliders[0], "Slider_Vorne"},
      {MotorSliders[1], "Slider_Hinten"},
      {MotorSliders[2], "Slider_Links"},
      {MotorSliders[3], "Slider_Rechts"},
      {Slider_ALLE, "Slider_ALLE"},
      {LMotorValues[0], "LMotorValue_Vorne"},
      {LMotorValues[1], "LMotorValue_Hinten"},
      {LMotorValues[2], "LMotorValue_Links"},
      {LMotorValues[3], "LMotorValue_Rechts"},
      {LMotorValues[4], "LMotorValue_ALLE"},
      {LStatus, "LStatus"},
      {LJournal, "LJournal"},
      {FK_WriteParam, "FK_WriteParam"},
      {LVersion, "LVersion"},
      {BitBtn4, "BitBtn4"},
      {BitBtn5, "BitBtn5"},
      {BHelp, "BHelp"},
  };
  // Every pointer in the table is dereferenced, so a control added to it must have been built by
  // the time the constructor calls this, near its end.
  for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

QWidget* TFDebug::buildControlBand() {
  auto* band = new QWidget(this);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(6);

  GroupBox3 = new fk::ValuePanel(band);
  connect(GroupBox3, &fk::ValuePanel::clicked, this, &TFDebug::GroupBox3Click);
  row->addWidget(GroupBox3, 0, Qt::AlignTop);

  auto* indicatorBox = new QGroupBox(band);
  indicatorBox->setFixedSize(28, 45);
  LRxIndicator = new QLabel(QStringLiteral("?"), indicatorBox);
  LRxIndicator->setFont(CourierBold(18));
  LRxIndicator->setAlignment(Qt::AlignCenter);
  LRxIndicator->setFixedSize(24, 41);
  // It turns with every record: opaque, so its group box is not redrawn each time.
  LRxIndicator->setAutoFillBackground(true);
  auto* indicatorLayout = new QVBoxLayout(indicatorBox);
  indicatorLayout->setContentsMargins(1, 1, 1, 1);
  indicatorLayout->addWidget(LRxIndicator);
  row->addWidget(indicatorBox, 0, Qt::AlignTop);

  auto* middle = new QVBoxLayout;
  PDisplay = new fk::RemoteDisplayPanel(band);
  // Starts disabled, as FK_WriteParam does; once bindSession has run, signals of the session
  // enable and disable both.
  PDisplay->setEnabled(false);
  middle->addWidget(PDisplay);
  PageControl1 = new QTabWidget(band);
  // The three pages are created without a parent; addTab hands them to the tab widget, which owns
  // them from then on.
  PageControl1->addTab(buildIntervalPage(), tr("Intervall"));
  PageControl1->addTab(buildScopePage(), tr("Scope"));
  PageControl1->addTab(buildMotorPage(), tr("Motortest"));
  PageControl1->setCurrentIndex(0);
  PageControl1->setAccessibleName(tr("Intervall, Scope, Motortest"));
  middle->addWidget(PageControl1, 1);
  row->addLayout(middle);

  row->addWidget(buildButtonGroups(), 0, Qt::AlignTop);
  row->addStretch(1);
  return band;
}

QWidget* TFDebug::buildIntervalPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  REDebugIntervall = new fk::StepSpinBox(50, 10000, 50, page);
  RERemoteDisplayIntervall = new fk::StepSpinBox(50, 10000, 50, page);
  // Both values are set before valueChanged is connected, so building the page sends nothing back
  // to the session they came from.
  REDebugIntervall->setValue(session_->debugInterval());
  RERemoteDisplayIntervall->setValue(session_->displayInterval());
  grid->addWidget(new QLabel(tr("Intervall (ms)"), page), 0, 1);
  // The labels name their fields, also to a screen reader.
  auto* analogLabel = new QLabel(tr("Analogdaten:"), page);
  analogLabel->setBuddy(REDebugIntervall);
  auto* displayLabel = new QLabel(tr("Remote-Display:"), page);
  displayLabel->setBuddy(RERemoteDisplayIntervall);
  grid->addWidget(analogLabel, 1, 0);
  grid->addWidget(REDebugIntervall, 1, 1);
  grid->addWidget(displayLabel, 2, 0);
  grid->addWidget(RERemoteDisplayIntervall, 2, 1);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);
  connect(REDebugIntervall, &QSpinBox::valueChanged, this,
          [this](int v) { session_->setDebugInterval(v); });
  connect(RERemoteDisplayIntervall, &QSpinBox::valueChanged, this,
          [this](int v) { session_->setDisplayInterval(v); });
  return page;
}

QWidget* TFDebug::buildScopePage() {
  ChartListBox1 = new fk::SeriesListBox(session_->scope());
  ChartListBox1->setAccessibleName(tr("Scope-Kanäle"));
  // The value panel's names follow the list (the session refreshes them from the titles).
  connect(ChartListBox1, &fk::SeriesListBox::itemsChanged, this,
          [this] { session_->refreshNames(); });
  connect(ChartListBox1, &fk::SeriesListBox::focusLost, this, [this] { session_->refreshNames(); });
  return ChartListBox1;
}

QWidget* TFDebug::buildMotorPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  ChkMotorTest = new QCheckBox(tr("&Motortest aktiv"), page);
  ChkMotorTest->setToolTip(tr("Leertaste: alle Motoren aus"));
  grid->addWidget(ChkMotorTest, 0, 0, 1, 5);
  const QString names[5] = {tr("vorne"), tr("hinten"), tr("links"), tr("rechts"), tr("ALLE")};
  // Columns 0 to 3 are the single motors, numbered as setMotor expects them; column 4 is the
  // slider for all. Only the first four report through setMotor, and the fifth gets its own
  // connection to setAllMotors below the loop.
  for (int m = 0; m < 5; ++m) {
    auto* slider = m < 4 ? new fk::MotorSlider(QColor(0, 200, 0), page)
                         : new fk::MotorSlider(QColor(230, 0, 0), page);
    if (m < 4) MotorSliders[std::size_t(m)] = slider;
    else Slider_ALLE = slider;
    slider->setAccessibleName(names[m]);
    auto* value = new QLabel(QStringLiteral("0"), page);
    value->setAlignment(Qt::AlignCenter);
    // Room for four digits from the start, so a column does not change its width when a value goes
    // from 0 to three or four digits.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    LMotorValues[std::size_t(m)] = value;
    grid->addWidget(value, 1, m, Qt::AlignHCenter);
    grid->addWidget(slider, 2, m, Qt::AlignHCenter);
    grid->addWidget(new QLabel(names[m], page), 3, m, Qt::AlignHCenter);
    connect(slider, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
    if (m < 4)
      connect(slider, &QSlider::valueChanged, this, [this, m](int v) { session_->setMotor(m, v); });
  }
  grid->setColumnStretch(5, 1);
  connect(Slider_ALLE, &QSlider::valueChanged, this, [this](int v) { session_->setAllMotors(v); });
  connect(ChkMotorTest, &QCheckBox::toggled, this, [this](bool on) {
    // Not ticked while the question is open: the box shows what the motors do.
    if (on) {
      // Without the blocker, taking the tick back would enter this handler again with false and
      // ask the session to switch the test off just before it is asked to switch it on.
      const QSignalBlocker quiet(ChkMotorTest);
      ChkMotorTest->setChecked(false);
    }
    session_->setMotorTestOn(on);  // the box follows motorTestChanged
  });
  return page;
}

QWidget* TFDebug::buildButtonGroups() {
  auto* column = new QWidget(this);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);

  v->addWidget(buildScopeGroup());
  auto* params = new QGroupBox(tr("Flugkreisel-Parameter"), column);
  FK_WriteParam = new QPushButton(tr("S&ettings..."), params);
  FK_WriteParam->setToolTip(tr("Steuer-Kern Parametereinstellungen"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter in another control could
  // then press one of them. For that reason the other buttons of this window are set the same way.
  FK_WriteParam->setAutoDefault(false);
  FK_WriteParam->setEnabled(false);
  (new QVBoxLayout(params))->addWidget(FK_WriteParam);
  connect(FK_WriteParam, &QPushButton::clicked, this, &TFDebug::FK_WriteParamClick);
  v->addWidget(params);

  auto* exitGroup = new QGroupBox(column);
  auto* e = new QVBoxLayout(exitGroup);
  LVersion = new QLabel(exitGroup);
  LVersion->setWordWrap(true);
  BHelp = new QPushButton(tr("&Hilfe"), exitGroup);
  BHelp->setAutoDefault(false);
  connect(BHelp, &QPushButton::clicked, this, [this] { emit helpRequested(this); });
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(this); });
  BitBtn4 = new QPushButton(tr("&Controller flashen && Terminal..."), exitGroup);
  BitBtn5 = new QPushButton(tr("Ex&it"), exitGroup);
  BExportCSV = new QPushButton(tr("E&xport (.csv)"), exitGroup);
  BLoadCSV = new QPushButton(tr("&Load (.csv)"), exitGroup);
  for (QPushButton* b : {BitBtn4, BitBtn5, BExportCSV, BLoadCSV}) b->setAutoDefault(false);
  connect(BExportCSV, &QPushButton::clicked, this, &TFDebug::BExportCSVClick);
  connect(BLoadCSV, &QPushButton::clicked, this, &TFDebug::BLoadCSVClick);
  auto* csvRow = new QHBoxLayout;
  csvRow->addWidget(BExportCSV);
  csvRow->addWidget(BLoadCSV);
  connect(BitBtn4, &QPushButton::clicked, this, &TFDebug::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &TFDebug::BitBtn5Click);
  e->addWidget(LVersion);
  e->addWidget(BHelp);
  e->addWidget(BitBtn4);
  e->addLayout(csvRow);
  e->addWidget(BitBtn5);
  v->addWidget(exitGroup);
  v->addStretch(1);
  column->setMaximumWidth(260);
  return column;
}

void TFDebug::bindSession() {
  fk::DebugSession* s = session_.get();
  // The signal carries only the row; the text is fetched from the session at that moment. The
  // display lines further down work the same way, with the line number.
  connect(s, &fk::DebugSession::valueChanged, this,
          [this](int row) { GroupBox3->setValue(row, session_->valueText(row)); });
  connect(s, &fk::DebugSession::namesChanged, this, &TFDebug::showNames);
  connect(s, &fk::DebugSession::indicatorChanged, this,
          [this](QChar c) { LRxIndicator->setText(QString(c)); });
  connect(s, &fk::DebugSession::displayLineChanged, this,
          [this](int n) { PDisplay->line(n)->setText(session_->display().line(n)); });
  connect(s, &fk::DebugSession::boardConnectedChanged, PDisplay, &QWidget::setEnabled);
  connect(s, &fk::DebugSession::settingsEnabledChanged, FK_WriteParam, &QWidget::setEnabled);
  connect(s, &fk::DebugSession::captionRequested, this, &QWidget::setWindowTitle);
  connect(s, &fk::DebugSession::motorValuesChanged, this, &TFDebug::syncMotorSliders);
  connect(s, &fk::DebugSession::motorTestChanged, this, &TFDebug::showMotorTest);
  connect(s, &fk::DebugSession::statusChanged, this, &TFDebug::showStatus);
  connect(PDisplay, &fk::RemoteDisplayPanel::keyDown, this,
          [this](int key) { session_->pressKey(key); });
  connect(PDisplay, &fk::RemoteDisplayPanel::keyUp, this,
          [this](int key) { session_->releaseKey(key); });
}

// ---- showing and closing

void TFDebug::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored. It must not load the settings again, because that would overwrite what the user has
  // changed since the window was opened.
  if (!event->spontaneous()) {
    restoreSettings();
    session_->windowShown();
    TerminalRequested = false;
    FormPaint();
    if (!recoveryOffered_) {
      // A recording a crash left behind is offered once, over the window just shown.
      recoveryOffered_ = true;
      // A zero timer runs when control is back in the event loop, so the dialogs of the recovery
      // do not open from inside the show event. With this window as its context, the call is
      // dropped if the window is destroyed first.
      QTimer::singleShot(0, this, [this] {
        withProgress(tr("Load (.csv)"), [this] { journal_->offerRecovery(services_.dialogs); });
      });
    }
  }
  QDialog::showEvent(event);
}

void TFDebug::paintEvent(QPaintEvent* event) {
  FormPaint();
  QDialog::paintEvent(event);
}

void TFDebug::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) FormPaint();
  QDialog::changeEvent(event);
}

// Runs on show, on paint and on a change of activation, so the title follows the main window
// without a signal. A caption set through captionRequested therefore lasts only until the next of
// these events. The label is compared first, so an unchanged title does not touch it while the
// window is being painted.
void TFDebug::FormPaint() {
  const QString title = host_.mainWindowTitle();
  setWindowTitle(title);
  if (LVersion->text() != title) LVersion->setText(title);
}

// Both close() and the dialog's own accept and reject end here. The settings are saved while the
// window is still up, then the base class hides it, and only after that does the session finish
// and say whether the program is to end. The journal is finished before the main window is asked
// to close.
void TFDebug::done(int result) {
  // Closing the main window can lead back into this method; the flag makes that second call return
  // at once, so nothing is saved or shut down twice.
  if (closing_) return;
  closing_ = true;
  session_->windowClosing();
  saveSettings();
  QDialog::done(result);
  const bool endProgram = session_->windowClosed(host_.closeComportOption());
  journal_->finish();
  // Taken from the session after it has closed, so the caller sees the session's final answer and
  // not merely the value BitBtn4Click had set.
  TerminalRequested = session_->terminalRequested();
  if (endProgram) host_.closeMainWindow();  // may try to close this window again
  closing_ = false;
}

void TFDebug::keyPressEvent(QKeyEvent* event) {
  // QDialog would treat a plain Escape as reject and close the window. Accepting the key here also
  // keeps it from travelling on to a parent.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Makes Space an off switch for the motor test anywhere in this window. The press that stops the
// test is kept from the focused control unless that control takes text, and swallowSpace_ then
// holds back the rest of the same keystroke until the key is let go.
bool TFDebug::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // A key also passes through the window's QWindow, which is no QWidget and so is let through
  // here; only the delivery to a widget counts. Widgets of other windows, such as an open dialog,
  // keep their Space.
  if (key->key() != Qt::Key_Space || !widget || widget->window() != this)
    return QDialog::eventFilter(watched, event);
  if (type == QEvent::KeyPress && session_->motorTest().on()) {
    session_->setMotorTestOn(false);
    // In a text field the space is typed as well; anywhere else it presses nothing.
    swallowSpace_ = !TakesText(widget);
    return swallowSpace_;
  }
  // By now the test is off, so the auto-repeat of a held key would otherwise reach the control.
  // Example: press, repeat release, repeat press, final release. All four are swallowed, and only
  // the last, which is no repeat, clears the flag, so the next Space works normally.
  if (swallowSpace_) {
    if (type == QEvent::KeyRelease && !key->isAutoRepeat()) swallowSpace_ = false;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFDebug::BitBtn4Click() {
  // The request must be made before close(), because done reads it back from the session.
  session_->requestTerminal();
  TerminalRequested = true;
  close();
}

void TFDebug::BitBtn5Click() { close(); }

void TFDebug::FK_WriteParamClick() {
  // exec() blocks until the settings window is closed, so a click while it is already visible is
  // ignored, as is one before the window has been set.
  if (settingsWindow_ && !settingsWindow_->isVisible()) settingsWindow_->exec();
}

// ---- settings store

void TFDebug::restoreSettings() {
  // The point tested below lies 40 pixels right of and 10 below the stored corner, about where the
  // title bar can be grabbed. With a single 1920 by 1080 screen, a stored (1900, 50) gives (1940,
  // 60), which is on no screen, so the window stays where it is.
  settings_ = fk::DebugSettings::Load(host_.settingsStore());
  // A position on a screen that is no longer there would hide the window.
  if (settings_.position && QGuiApplication::screenAt(*settings_.position + QPoint(40, 10)))
    move(*settings_.position);
  {
    const QSignalBlocker quiet(SEAnzahlPunkte);  // the restored count places no window
    SEAnzahlPunkte->setValue(settings_.pointCount);
  }
  // These two are not blocked: a value that differs from the one shown goes to the session through
  // valueChanged, ahead of applySettings.
  REDebugIntervall->setValue(settings_.debugInterval);
  RERemoteDisplayIntervall->setValue(settings_.displayInterval);
  session_->applySettings(settings_);
  journal_->setLimits(settings_.journalMiB, settings_.journalCount);
}

void TFDebug::saveSettings() {
  // The copy loaded at the last show is updated, not a new one, so whatever is not overwritten
  // here goes back as it was loaded. sync() writes it out at once instead of leaving that to the
  // event loop.
  session_->storeSettings(settings_);
  session_->storeVisibilityMask(settings_);
  settings_.position = pos();
  QSettings& store = host_.settingsStore();
  settings_.save(store);
  store.sync();
}

// ---- value panel and sliders

void TFDebug::GroupBox3Click() { session_->toggleValueHalf(); }

void TFDebug::showNames() {
  // The rows take the colours of the channels they show: channel 31 keeps the colour
  // channel 15 had before its own override.
  const int first = session_->ShowUpperHalf() ? fk::ValuePanel::kRows : 0;
  // The session is asked by row and does the mapping to the shown half itself, whereas the palette
  // needs the channel, hence first + r.
  for (int r = 0; r < fk::ValuePanel::kRows; ++r) {
    GroupBox3->setName(r, session_->nameText(r));
    GroupBox3->setValueColor(r, Rgb(fk::SeriesColor(first + r)));
  }
}

// Brings the sliders to the motor values the session holds. After Slider_ALLE is moved, this is
// how the four single sliders follow: setAllMotors, motorValuesChanged, then here. Their own
// valueChanged updates the number labels and calls setMotor with the value the session already
// has.
void TFDebug::syncMotorSliders() {
  for (int m = 0; m < 4; ++m) {
    fk::MotorSlider* slider = MotorSliders[std::size_t(m)];
    if (slider->value() != session_->motorTest().motor(m))
      slider->setValue(session_->motorTest().motor(m));
  }
  if (!session_->motorTest().on() && Slider_ALLE->value() != 0) {
    // The blocker also silences the connection to the number label, which is why the label is set
    // by hand two lines on.
    const QSignalBlocker quiet(Slider_ALLE);  // the four are at 0 already
    Slider_ALLE->setValue(0);
    LMotorValues[4]->setNum(0);
  }
}

void TFDebug::showMotorTest(bool on) {
  if (ChkMotorTest->isChecked() != on) {
    // An unblocked tick would run the toggled handler, which takes the tick back and asks the
    // session to start the test again.
    const QSignalBlocker quiet(ChkMotorTest);
    ChkMotorTest->setChecked(on);
  }
  // Sliders that do nothing are not offered: the test starts from 0 every time.
  for (fk::MotorSlider* slider : MotorSliders) slider->setEnabled(on);
  Slider_ALLE->setEnabled(on);
  for (QLabel* value : LMotorValues) value->setEnabled(on);
  syncMotorSliders();
}

void TFDebug::setJournalFolder(const QString& folder) { journal_->setFolder(folder); }

void TFDebug::showJournal() {
  // An empty stop text means there is nothing to report; the line is then hidden and its height
  // goes back to the chart.
  LJournal->setText(journal_->stopText());
  LJournal->setVisible(!journal_->stopText().isEmpty());
}

void TFDebug::showStatus() {
  LStatus->setText(session_->statusText());
  GroupBox3->setStale(session_->valuesStale());
}

// ---- scope

QWidget* TFDebug::buildScopeGroup() {
  auto* group = new QGroupBox(tr("Scope"));
  auto* grid = new QGridLayout(group);
  BStart = new QPushButton(group);
  BStop = new QPushButton(tr("S&TOPP"), group);
  SEAnzahlPunkte = new QSpinBox(group);
  // The range has to come first: a spin box starts with 0 to 99, and the 200 set next would be cut
  // to 99.
  SEAnzahlPunkte->setRange(10, 1000);
  SEAnzahlPunkte->setValue(200);
  for (QPushButton* b : {BStart, BStop}) b->setAutoDefault(false);
  grid->addWidget(BStart, 0, 0);
  grid->addWidget(BStop, 0, 1);
  auto* axisLabel = new QLabel(tr("X-Achse:"), group);
  axisLabel->setBuddy(SEAnzahlPunkte);
  grid->addWidget(axisLabel, 1, 0);
  grid->addWidget(SEAnzahlPunkte, 1, 1);
  return group;
}

void TFDebug::bindScope() {
  fk::Scope& scope = session_->scope();
  connect(BStart, &QPushButton::clicked, this, [this] { session_->scope().startOrPause(); });
  connect(BStop, &QPushButton::clicked, this, [this] { session_->scope().stop(); });
  connect(SEAnzahlPunkte, &QSpinBox::valueChanged, this,
          [this](int n) { session_->scope().choosePointCount(n); });
  connect(&scope, &fk::Scope::stateChanged, this, &TFDebug::showScopeState);
  // The bar reports changes made by showScopeState as well as the user's; only the latter may move
  // the scope, or its own position would come back to it as a scroll request.
  connect(ChartScrollBar1, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncingScrollBar_) session_->scope().scrollTo(v);
  });
  connect(Chart1, &fk::ScopeChart::doubleClicked, this, &TFDebug::Chart1DblClick);
  connect(BFullScreen, &QPushButton::clicked, this, &TFDebug::BFullScreenClick);
  connect(Chart1, &fk::ScopeChart::captionRequested, this, &QWidget::setWindowTitle);
  // BStart was built without a caption and the bar without a range; this first call supplies both
  // before any stateChanged arrives.
  showScopeState();
}

void TFDebug::showScopeState() {
  const fk::Scope& scope = session_->scope();
  // The same letter in both captions: Alt+S starts and pauses.
  BStart->setText(scope.startCaption() == QLatin1String("PAUSE") ? tr("PAU&SE") : tr("&START"));
  const fk::ScrollBarState& bar = scope.scrollBar();
  // Set around all the changes below, since setRange alone can move the value and emit
  // valueChanged before the real position is set.
  syncingScrollBar_ = true;
  // A maximum below the minimum becomes an empty range: 0 and -1 give 0 to 0.
  ChartScrollBar1->setRange(bar.min, std::max(bar.min, bar.max));
  ChartScrollBar1->setValue(bar.position);
  ChartScrollBar1->setEnabled(bar.enabled);
  syncingScrollBar_ = false;
}

// The back button is visible exactly when the band is not. The second isVisible() already sees the
// new state: a visible band is hidden first, then reads as not visible, and the button appears.
void TFDebug::Chart1DblClick() {
  ControlBand->setVisible(!ControlBand->isVisible());
  BFullScreen->setVisible(!ControlBand->isVisible());
}

void TFDebug::BFullScreenClick() {
  ControlBand->show();
  BFullScreen->hide();
}

// Lends files_ and journal_ a maker of progress callbacks for the duration of run. The work must
// be done when run returns, because both makers are taken away right after it.
void TFDebug::withProgress(const QString& label, const std::function<void()>& run) {
  // A box for files that take a while: from half a second after the file was opened until
  // it is written or read, never over the dialogs before or the report after. While it is
  // up the link keeps polling.
  constexpr std::int64_t kDelayUs = 500'000;
  const auto maker = [this, label]() -> fk::ScopeCsv::Progress {
    struct Box {
      std::int64_t startUs;
      std::unique_ptr<QProgressDialog> dialog;
    };
    // Each call of the maker starts a new clock and a new box. The callback may be copied, so its
    // copies share one Box, and the dialog disappears when the last copy is released.
    auto box = std::make_shared<Box>(Box{services_.clock.nowUs(), nullptr});
    return [this, label, box](qint64 done, qint64 total) {
      if (!box->dialog) {
        if (services_.clock.nowUs() - box->startUs < kDelayUs) return true;
        box->dialog = std::make_unique<QProgressDialog>(label, QString(), 0, 100, this);
        box->dialog->setWindowModality(Qt::WindowModal);
        // QProgressDialog has a delay of its own, four seconds by default, which would be added to
        // the half second already waited.
        box->dialog->setMinimumDuration(0);
        // Reaching 100 must not reset and hide the dialog; it stays until the Box is released.
        box->dialog->setAutoReset(false);
        box->dialog->show();
      }
      // Multiplying before dividing keeps the percentage: 3 of 8 gives 300 / 8 = 37, whereas 3 / 8
      // would be 0. An unknown or empty total shows 0. For a modal progress dialog setValue also
      // processes pending events, so timers and the link go on during the loop.
      box->dialog->setValue(total > 0 ? int(done * 100 / total) : 0);
      return !box->dialog->wasCanceled();
    };
  };
  files_->setProgress(maker);
  journal_->setProgress(maker);
  run();
  files_->setProgress({});
  journal_->setProgress({});
}

void TFDebug::BExportCSVClick() {
  withProgress(tr("Export (.csv)"), [this] { files_->exportCsv(); });
}

void TFDebug::BLoadCSVClick() {
  withProgress(tr("Load (.csv)"), [this] { files_->loadCsv(); });
}

}  // namespace fk
