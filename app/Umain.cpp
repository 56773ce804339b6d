#include "Umain.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "FkVersion.h"
#include "app/AppTexts.h"
#include "app/BootloaderIsp.h"
#include "app/ComLed.h"
#include "app/PortComboBox.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "debug/ui/Udebug.h"
#include "link/AdapterWatch.h"
#include "link/BoardPort.h"
#include "link/PortReconnect.h"
#include "settings/BoardProcedures.h"
#include "terminal/ui/TerminalPane.h"

namespace fk {

namespace {

const QString kWebAddress = QStringLiteral("www.flugkreisel-tool.example");

}  // namespace

TFMain::TFMain(fk::Services& services, TerminalPane& terminal, QSettings& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services),
      session_(services, QString::fromUtf8(kApplicationTitle)),
      store_(store) {
  ComTerminal1 = &terminal;
  setWindowTitle(titleText());
  buildControls();
  nameControls();
  // The designed size is the smallest, or the row of controls' if that is wider: no button
  // is cut off. Larger, the terminal's font grows with the window.
  designedWidth_ = std::max(kClientWidth, minimumSizeHint().width());
  setMinimumSize(designedWidth_, kClientHeight);
  resize(designedWidth_, kClientHeight);

  connect(&session_, &fk::MainSession::portOpenChanged, ComLed1, &ComLed::setLit);
  connect(&session_, &fk::MainSession::portOpenChanged, this, &TFMain::showPortState);
  ComLed1->setLit(session_.portOpen());
  connect(&session_, &fk::MainSession::portNameChanged, this, &TFMain::showPortName);
  connect(&session_, &fk::MainSession::portNameChanged, this, &TFMain::showPortState);
  showPortState();
  connect(ComTerminal1, &TerminalPane::typed, &session_, &fk::MainSession::sendTyped);

  // A refused disk asks; a pulled adapter comes back under its name.
  procedures_ = std::make_unique<fk::BoardProcedures>(
      services_, *this,
      fk::BoardProcedures::Setup{.backup = fk::BoardProcedures::Backup::AskWhenRefused,
                                 .reconnect = true});
  isp_ = std::make_unique<BootloaderIsp>(services_, *Button1, settings_.bootloaderDir,
                                         [this] { return session_.connectTerminal(); });
  connect(isp_.get(), &BootloaderIsp::runningChanged, this, &TFMain::setIspRunning);
  isp_->setBeforeFlash([this] {
    // The backup lets events run: no second operation may start in the middle of it.
    setMaintenanceButtonsEnabled(false);
    const bool goOn = procedures_->backUpParameters();
    setMaintenanceButtonsEnabled(true);
    return goOn;
  });

  // avrdude's run keeps the line to itself.
  fk::PortReconnect& reconnect = *procedures_->reconnect();
  reconnect.setHold([this] { return isp_->job().running(); });
  connect(&reconnect, &fk::PortReconnect::reopened, &session_, &fk::MainSession::sayReopened);

  adapterWatch_ = std::make_unique<fk::AdapterWatch>(services_.port, services_.clock);
  adapterWatch_->setHold(
      [this] { return isp_->job().running() || session_.debugShown() || closing_; });
  adapterWatch_->setAwaited([this] { return procedures_->reconnect()->awaitedName(); });
  connect(adapterWatch_.get(), &fk::AdapterWatch::appeared, this, &TFMain::offerAdapter);
}

TFMain::~TFMain() {
  saveSettings(false);
  // The field loses its focus while QWidget's destructor closes the window, when this is no
  // TFMain any more.
  ComComboBox1->lineEdit()->disconnect(this);
}

QString TFMain::titleText() {
  return tr("Flugkreisel-Tool V%1 - Service für Steuer-Kern").arg(QStringLiteral(FK_VERSION));
}

QString TFMain::connectText(bool open) { return open ? tr("&Trennen") : tr("&Verbinden"); }

void TFMain::nameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {ComTerminal1, "ComTerminal1"}, {ComLed1, "ComLed1"}, {BConnect, "BConnect"},
      {ComComboBox1, "ComComboBox1"}, {BDebug, "BDebug"},   {BReset, "BReset"},
      {Button2, "Button2"},           {Button1, "Button1"}, {BHelp, "BHelp"},
      {ProgressBar1, "ProgressBar1"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

void TFMain::buildControls() {
  ComTerminal1->setParent(this);
  ComTerminal1->setAccessibleName(tr("Terminal"));

  ComLed1 = new ComLed(this);
  ComLed1->setToolTip(tr("Schnittstelle öffnen/trennen"));
  connect(ComLed1, &ComLed::clicked, this, &TFMain::ComLed1Click);

  BConnect = new QPushButton(connectText(false), this);
  // As wide as the longer of its two texts, so the row does not move when it changes.
  const auto width = [this](bool open) {
    return BConnect->fontMetrics().horizontalAdvance(connectText(open).remove(u'&'));
  };
  const int connectText = std::max(width(false), width(true));
  BConnect->setFixedWidth(connectText + 22);
  connect(BConnect, &QPushButton::clicked, this, &TFMain::ComLed1Click);

  ComComboBox1 = new PortComboBox([this] { return services_.port.portEntries(); }, this);
  ComComboBox1->setEditText(QStringLiteral("COM1"));
  ComComboBox1->setAccessibleName(tr("Schnittstelle"));
  connect(ComComboBox1, &QComboBox::activated, this, &TFMain::ComComboBox1Change);
  connect(ComComboBox1, &PortComboBox::nameTyped, this, [this](const QString& name) {
    const int index = ComComboBox1->indexOfPort(name);
    if (index >= 0) settings_.portListIndex = index;
    settings_.port = name;
    portOverride_.clear();
    session_.openTypedPort(name);
  });
  // A name typed but never confirmed is not left standing as if it were the port.
  connect(ComComboBox1->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (!ComComboBox1->view()->isVisible()) showPortName();
  });

  BDebug = new QPushButton(tr("&Debug..."), this);
  connect(BDebug, &QPushButton::clicked, this, &TFMain::BDebugClick);

  BReset = new QPushButton(this);
  BReset->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  BReset->setFixedWidth(28);
  BReset->setToolTip(tr("EEPROM neu initalisieren..."));
  BReset->setAccessibleName(BReset->toolTip());
  // A picture shows no underlined letter; Alt+E as the text would have it.
  BReset->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
  connect(BReset, &QPushButton::clicked, this, &TFMain::InitEeprom);

  Button2 = new QPushButton(tr("&Update Software (seriell)..."), this);
  // 200 pixels, or the text's width where the font needs more.
  Button2->setFixedWidth(std::max(200, Button2->sizeHint().width()));
  Button2->setToolTip(tr("über Bootlader updaten..."));
  connect(Button2, &QPushButton::clicked, this, &TFMain::BFirmwareupdateClick);

  Button1 = new QPushButton(texts::app::IspButtonCaption(), this);
  Button1->setFixedWidth(std::max(200, Button1->sizeHint().width()));
  Button1->setToolTip(tr("Bootloader flashen..."));
  connect(Button1, &QPushButton::clicked, this, &TFMain::Button1Click);

  BHelp = new QPushButton(tr("&Hilfe"), this);
  connect(BHelp, &QPushButton::clicked, this, [this] { emit helpRequested(this); });
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(this); });

  // A focused button takes Enter itself; otherwise Enter goes to Button2 (keyPressEvent).
  for (QPushButton* b : {BConnect, BDebug, BHelp, BReset, Button2, Button1})
    b->setAutoDefault(true);
  Button2->setDefault(true);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(true);
  ProgressBar1->hide();

  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 4, 6, 6);
  row->setSpacing(5);
  row->addWidget(ComLed1);
  row->addWidget(BConnect);
  row->addWidget(ComComboBox1);
  row->addWidget(BDebug);
  row->addWidget(BHelp);
  row->addStretch();
  row->addWidget(BReset);
  row->addWidget(Button2);
  row->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ComTerminal1, 1);
  layout->addWidget(ProgressBar1);
  layout->addLayout(row);
  ComTerminal1->setFocus();
}

// ---- showing

void TFMain::showEvent(QShowEvent* event) {
  restoreSettings();
  QWidget::showEvent(event);
  FormPaint();
}

void TFMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double grown =
      std::min(double(width()) / designedWidth_, double(height()) / (kClientHeight + 25));
  ComTerminal1->setFontScale(grown);
}

void TFMain::paintEvent(QPaintEvent* event) {
  FormPaint();
  QWidget::paintEvent(event);
}

void TFMain::restoreSettings() {
  if (restored_) return;
  restored_ = true;
  settings_ = MainSettings::Load(store_, fk::DefaultPortName(services_.port.portEntries()));
  if (store_.status() != QSettings::NoError)
    session_.showException(
        tr("Die Einstellungen konnten nicht gelesen werden (%1).").arg(store_.fileName()));
  services_.port.setPortName(portOverride_.isEmpty() ? settings_.port : portOverride_);
  showPortName();
  // A position on a screen that is no longer there would hide the window.
  if (settings_.position && QGuiApplication::screenAt(*settings_.position + QPoint(40, 10))) {
    move(*settings_.position);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TFMain::FormPaint() {
  if (!FirstPaint) return;
  setWindowTitle(titleText());
  ComTerminal1->setFontPointSize(8);
  setMinimumSize(designedWidth_, kClientHeight + 25);
  if (height() < kClientHeight + 25) resize(width(), kClientHeight + 25);
  FirstPaint = false;

  const int tag = settings_.portListIndex;
  if (tag >= 0 && tag < ComComboBox1->count()) ComComboBox1->setCurrentIndex(tag);
  showPortName();

  session_.openAtFirstShow(settings_.closeComport, kWebAddress);
  // The debug window runs its own event loop; start it once this show has finished.
  QMetaObject::invokeMethod(this, &TFMain::BDebugClick, Qt::QueuedConnection);
}

// ---- the debug window

void TFMain::BDebugClick() {
  if (!debug_ || debug_->isVisible() || closing_ || isp_->holdsPort()) return;
  if (!session_.startDebug()) return;
  debug_->exec();
  session_.debugEnded();
}

// ---- maintenance commands (filled in by their procedures)

void TFMain::BFirmwareupdateClick() {
  if (isp_->holdsPort()) return;
  const fk::FirmwareUpdateRun run =
      procedures_->firmwareUpdate().chooseFileAndUpdate({.verify = settings_.verify,
                                                         .keys = fk::HcxKeys::FromSettings(store_),
                                                         .suspicious = fk::SuspiciousFiles::Ask,
                                                         .startDir = settings_.firmwareDir});
  settings_.firmwareDir = run.nextStartDir;
}

void TFMain::InitEeprom() {
  if (isp_->holdsPort()) return;
  procedures_->initEeprom();
}

void TFMain::progress(fk::BootPhase phase, std::uint32_t done, std::uint32_t total) {
  if (phase == fk::BootPhase::Idle) {
    hideProgress();
    return;
  }
  // %p is the progress bar's own placeholder for the percentage.
  ProgressBar1->setFormat(phase == fk::BootPhase::Erase   ? tr("Löschen %p%")
                          : phase == fk::BootPhase::Write ? tr("Übertragen %p%")
                                                          : tr("Vergleichen %p%"));
  setProgress(int(done), int(total));
}

void TFMain::Button1Click() { isp_->startOrStop(); }

void TFMain::FlashBootloaderIsp(const QString& path) { isp_->FlashBootloaderIsp(path); }

void TFMain::setIspRunning(bool running) {
  // Each of these would open the port under avrdude; the LED and the port list too.
  for (QWidget* w : std::initializer_list<QWidget*>{BDebug, BReset, Button2, ComLed1, ComComboBox1})
    w->setEnabled(!running);
}

void TFMain::setMaintenanceButtonsEnabled(bool enabled) {
  for (QPushButton* b : {Button1, Button2, BDebug, BReset}) b->setEnabled(enabled);
  // Another port chosen in the middle of a bootloader connection would break it off, and
  // the connection keeps its port open.
  ComComboBox1->setEnabled(enabled);
  BConnect->setEnabled(enabled);
}

void TFMain::setProgress(int value, int maximum) {
  ProgressBar1->setRange(0, std::max(1, maximum));
  ProgressBar1->setValue(std::clamp(value, 0, std::max(1, maximum)));
  ProgressBar1->show();
}

void TFMain::hideProgress() { ProgressBar1->hide(); }

// ---- port controls

void TFMain::ComLed1Click() {
  if (isp_->holdsPort()) return;
  const bool wasOpen = services_.port.isOpen();
  session_.toggleConnection();
  if (wasOpen && !services_.port.isOpen())
    procedures_->reconnect()->stop();  // closed on purpose: it stays closed
}

void TFMain::ComComboBox1Change(int index) {
  if (index < 0 || index >= ComComboBox1->count()) return;
  settings_.portListIndex = index;
  applyPortName(ComComboBox1->portAt(index));
}

void TFMain::applyPortName(const QString& name) {
  settings_.port = name;
  portOverride_.clear();
  session_.usePort(name);
}

void TFMain::showPortName() {
  // The field shows the port in use, whichever list entry is selected.
  if (ComComboBox1->currentText() != session_.portName())
    ComComboBox1->setEditText(session_.portName());
}

void TFMain::showPortState() {
  const bool open = session_.portOpen();
  BConnect->setText(connectText(open));
  const QString state = session_.portStateText();
  BConnect->setAccessibleDescription(state);
  BConnect->setToolTip(state);
  ComLed1->setToolTip(tr("Schnittstelle öffnen/trennen") + QLatin1Char('\n') + state);
  ComLed1->setAccessibleName(tr("Schnittstelle öffnen/trennen"));
  ComLed1->setAccessibleDescription(state);
}

void TFMain::offerAdapter(const fk::PortEntry& adapter) {
  ComComboBox1->refresh();
  const int index = ComComboBox1->indexOfPort(adapter.name);
  if (index >= 0) {
    ComComboBox1->setCurrentIndex(index);
    settings_.portListIndex = index;
  }
  settings_.port = adapter.name;
  portOverride_.clear();
  session_.offerAdapter(adapter);
}

// ---- keys

void TFMain::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Button2->isEnabled()) {
    Button2->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- closing

void TFMain::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
  emit closed();
}

void TFMain::FormClose() {
  if (closing_) return;
  closing_ = true;
  isp_->shutdown();
  procedures_->reconnect()->stop();
  adapterWatch_->stop();
  saveSettings(true);
  session_.releasePort();
}

void TFMain::saveSettings(bool reportFailure) {
  if (!restored_) return;  // nothing was read, so nothing is known to keep
  settings_.position = pos();
  settings_.save(store_);
  if (reportFailure && store_.status() != QSettings::NoError)
    session_.showException(
        tr("Die Einstellungen konnten nicht gespeichert werden (%1).").arg(store_.fileName()));
}

}  // namespace fk
