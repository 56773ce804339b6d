/*
 * Edits one parameter set in a tabbed dialog and exchanges it with the board. Tables in
 * EditorRules drive the value fields; ShowSet carries the working record in store_ into the
 * controls, and RecordFromControls reads them back. boardRecord_ holds the board's last known set
 * and boardShown_ the same set as the controls would give it, so a difference from boardShown_
 * means unwritten edits. Writing keeps the board's old set, sends the new one and reads it back.
 * The flags busy_, readingBack_, asking_ and showing_ keep signals that arrive meanwhile from
 * disturbing these steps.
 */
#include "Ufk_config.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>
#include <utility>

#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "link/BoardPort.h"
#include "settings/EditorRules.h"
#include "settings/ParameterDiff.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterHistory.h"
#include "settings/ParameterReadBack.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsTexts.h"
#include "settings/ui/ChannelBars.h"
#include "settings/ui/CheckGroup.h"
#include "settings/ui/HistoryDialog.h"
#include "settings/ui/LoopArrow.h"
#include "settings/ui/ValueField.h"

namespace fk {

namespace {
// Texts keep their "\r\n"; a label breaks the line at "\n".
QString LabelText(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A label of the table of EditorRules as shown.
QString TableLabel(const char* text) {
  return LabelText(QCoreApplication::translate("EditorRules", text));
}

// The pages' names in the table of EditorRules, shown through its translations.
const char* const kPages[] = {"Configuration",   "Channels", "Stick",   "Ausrichtung",
                              "Höhe (Altitude)", "Gyro",     "Looping", "Camera",
                              "Sonstiges",       "User",     "Coupling"};

// byte is the place in the record and also the index into kChannelNames, ChannelLabels and
// ChannelFields; start is the channel shown until a set is loaded.
struct ChannelField {
  std::size_t byte;
  int start;
};
// In the order the page shows them.
const ChannelField kChannelFields[] = {
    {ParameterSet::ChannelGas, 1},   {ParameterSet::ChannelGier, 2},
    {ParameterSet::ChannelNick, 3},  {ParameterSet::ChannelRoll, 4},
    {ParameterSet::ChannelPoti1, 5}, {ParameterSet::ChannelPoti2, 6},
    {ParameterSet::ChannelPoti3, 7}, {ParameterSet::ChannelPoti4, 8},
};
// The letter of each item's mnemonic, marked where it first occurs: no two controls shown
// together share one.
// Each is translated as the part of the item's translation that its letter begins.
const char* const kGlobalConfigMnemonics[] = {QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "control"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "funktion"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "eading"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "mpass"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "tung"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "GPS"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic", "koplung"),
                                              QT_TRANSLATE_NOOP("GlobalConfigMnemonic",
                                                                "begrenzung")};

// Puts the "&" in front of the first place where the translated part occurs: "x GPS" with "GPS"
// becomes "x &GPS". If the translation of the part is not contained in the text, the text comes
// back unchanged and the item has no mnemonic.
QString WithMnemonic(QString text, const char* at) {
  const qsizetype i = text.indexOf(QCoreApplication::translate("GlobalConfigMnemonic", at));
  if (i >= 0) text.insert(i, QLatin1Char('&'));
  return text;
}

// Indexed by the record's byte, not by the order of the rows on the page, which starts with gas.
const char* const kChannelNames[] = {"SE_Nick",  "SE_Roll",  "SE_Gas",   "SE_GIER",
                                     "SE_Poti1", "SE_Poti2", "SE_Poti3", "SE_Poti4"};
}  // namespace

// The order of the steps matters. The value fields come first because the pages lay them out, the
// bottom panel comes before the connections that use SE_ParamSet, and the baseline for edits is
// taken once every control exists.
TFFK_Config::TFFK_Config(fk::Services& services, QWidget* parent)
    : QDialog(parent),
      services_(services),
      transfer_(std::make_unique<fk::ParameterTransfer>(services, store_)),
      firstArgument_(QCoreApplication::arguments().value(1)),
      history_(std::make_unique<fk::ParameterHistory>()) {
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowTitle(texts::settings::DesignCaption());

  // Field i belongs to row i of EditorRules::ValueFields(). Showing, building and refusing values
  // all rely on this shared index, so the fields must be created in table order.
  for (int i = 0; i < kValueFields; ++i) {
    const EditorRules::ValueField& f = EditorRules::ValueFields()[std::size_t(i)];
    const bool ausrichtung = f.byte == ParameterSet::Ausrichtung;
    auto* field = new fk::ValueField(f.poti, !ausrichtung, this);
    field->setObjectName(QLatin1String(f.control));
    // This field gets a fixed list of three entries in place of whatever entries it was built
    // with.
    if (ausrichtung) {
      field->clear();
      field->addItems({QStringLiteral("0"), QStringLiteral("45"), QStringLiteral("-45")});
      CBAusrichtung = field;
      field->setAccessibleName(
          QCoreApplication::translate("EditorRules", "Ausrichtung"));  // its page has no label
    }
    field->showNumber(QLatin1String(f.start));
    // Refusals gather in pendingRefusals_ until ShowRefusals empties it, either by this queued
    // call or by a direct one from FieldsHoldValues. Whichever comes first shows them, and the
    // other finds nothing left.
    connect(field, &fk::ValueField::refused, this, [this, i, field](const QString& text) {
      pendingRefusals_ << EditorRules::RefusedText(i, text, field->currentText());
      // Not from inside the focus change that left the field.
      QMetaObject::invokeMethod(this, &TFFK_Config::ShowRefusals, Qt::QueuedConnection);
    });
    ValueFields[std::size_t(i)] = field;
  }

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setUsesScrollButtons(false);
  PageControl1->setAccessibleName(tr("Parameterseiten"));
  PageControl1->addTab(buildConfigurationPage(),
                       QCoreApplication::translate("EditorRules", kPages[0]));
  PageControl1->addTab(buildChannelsPage(), QCoreApplication::translate("EditorRules", kPages[1]));
  const QString range = tr("Werte [0..250]");
  PageControl1->addTab(buildFieldPage(kPages[2], range),
                       QCoreApplication::translate("EditorRules", kPages[2]));
  PageControl1->addTab(buildFieldPage(kPages[3], {}),
                       QCoreApplication::translate("EditorRules", kPages[3]));
  PageControl1->addTab(buildFieldPage(kPages[4], range),
                       QCoreApplication::translate("EditorRules", kPages[4]));
  PageControl1->addTab(buildFieldPage(kPages[5], range),
                       QCoreApplication::translate("EditorRules", kPages[5]));
  PageControl1->addTab(buildLoopingPage(), QCoreApplication::translate("EditorRules", kPages[6]));
  PageControl1->addTab(buildFieldPage(kPages[7], {}),
                       QCoreApplication::translate("EditorRules", kPages[7]));
  PageControl1->addTab(buildFieldPage(kPages[8], tr("Werte (value) [0..250]")),
                       QCoreApplication::translate("EditorRules", kPages[8]));
  PageControl1->addTab(buildFieldPage(kPages[9], {}),
                       QCoreApplication::translate("EditorRules", kPages[9]));
  PageControl1->addTab(buildFieldPage(kPages[10], {}),
                       QCoreApplication::translate("EditorRules", kPages[10]));
  PageControl1->setTabToolTip(0, tr("Grundkonfiguration"));
  PageControl1->setTabToolTip(1, tr("Kanalbelegung"));
  // The page is hidden, not left out: its field still takes part in every record, and the tabs
  // after it keep their indexes.
  PageControl1->setTabVisible(kAusrichtungPage, false);

  LNoData = new QLabel(LabelText(tr("Keine Daten empfangen !\r\n\r\nNo data received !")), this);
  LNoData->setAlignment(Qt::AlignCenter);
  QFont big = LNoData->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  LNoData->setFont(big);

  auto* layout = new QVBoxLayout(this);
  auto* area = new QGridLayout;
  // The label lies behind the page area and is seen while that is hidden.
  area->addWidget(LNoData, 0, 0);
  area->addWidget(PageControl1, 0, 0);
  layout->addLayout(area, 1);
  layout->addWidget(buildBottomPanel());
  LStatus = new QLabel(this);
  LStatus->setObjectName(QStringLiteral("LStatus"));
  LStatus->setAccessibleName(tr("Status"));
  LStatus->setWordWrap(true);
  LStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(LStatus);

  fk::ParameterTransfer* t = transfer_.get();
  t->setWindowVisibleQuery([this] { return isVisible(); });
  connect(t, &fk::ParameterTransfer::setReceived, this, &TFFK_Config::takeReceivedSet);
  connect(t, &fk::ParameterTransfer::pageStateChanged, this, &TFFK_Config::syncPageArea);
  // The two connections form a ring between the spin box and the transfer. It comes to rest
  // because QSpinBox emits valueChanged only when its value really changes.
  connect(t, &fk::ParameterTransfer::setNumberChanged, SE_ParamSet, &QSpinBox::setValue);
  connect(SE_ParamSet, &QSpinBox::valueChanged, t, &fk::ParameterTransfer::setSetNumber);
  connect(t, &fk::ParameterTransfer::channelValuesReceived, this,
          [this](const fk::ParameterTransfer::ChannelValues& v) {
            for (int i = 0; i < kChannels; ++i) SetChannelBar(i, v[std::size_t(i)]);
          });
  t->setSetNumber(SE_ParamSet->value());
  syncPageArea();
  caption_ = texts::settings::DesignCaption();
  // The controls as built serve as the baseline, so a window nobody has touched shows no unwritten
  // edits even before a set has arrived. This must precede watchEdits, whose handlers compare with
  // boardShown_.
  boardRecord_ = boardShown_ = RecordFromControls();
  watchEdits();
  nameControls();
  resize(720, 540);
}

// The transfer's frames end with it, before the widgets go.
TFFK_Config::~TFFK_Config() = default;

void TFFK_Config::setPollingHook(fk::PollingHook* hook) { transfer_->setPollingHook(hook); }

void TFFK_Config::setHistory(const QString& root, int count) {
  history_ = std::make_unique<fk::ParameterHistory>(root, count);
}

// Compares object names one by one; the result is null when no value field has that name.
fk::ValueField* TFFK_Config::field(const char* control) const {
  for (fk::ValueField* f : ValueFields)
    if (f->objectName() == QLatin1String(control)) return f;
  return nullptr;
}

// ---- building the window

// The value fields and the channel fields carry their names from their tables.
void TFFK_Config::nameControls() {
  // Every pointer here is dereferenced below, so this may run only after all pages, the bottom
  // panel and the status label have been built.
  const std::pair<QObject*, const char*> controls[] = {
      {PageControl1, "PageControl1"},
      {LNoData, "LNoData"},
      {EName, "EName"},
      {CBGlobalConfig, "CBGlobalConfig"},
      {RxChannels, "RxChannels"},
      {LoopUp, "LoopUp"},
      {LoopDown, "LoopDown"},
      {LoopLeft, "LoopLeft"},
      {LoopRight, "LoopRight"},
      {ChkServoNickInvert, "ChkServoNickInvert"},
      {SE_ParamSet, "SE_ParamSet"},
      {FK_ReadParam, "FK_ReadParam"},
      {FK_WriteParam, "FK_WriteParam"},
      {BParamLoad, "BParamLoad"},
      {BParamSave, "BParamSave"},
      {BCompare, "BCompare"},
      {BHistory, "BHistory"},
      {BOk, "BOk"},
      {LStatus, "LStatus"},
      {BHelp, "BHelp"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

QWidget* TFFK_Config::buildConfigurationPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  EName = new QLineEdit(QStringLiteral("leer"), page);
  // Keeps a typed name within the length the record has for it.
  EName->setMaxLength(int(ParameterSet::kNameLength));
  auto* nameLabel = new QLabel(tr("&Name:"), page);
  nameLabel->setBuddy(EName);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(EName, 0, 1);
  CBGlobalConfig = new fk::CheckGroup(texts::settings::GlobalConfigTitle(),
                                      texts::settings::GlobalConfigItems(), page);
  // Item i takes mnemonic i, so kGlobalConfigMnemonics needs at least as many entries as there are
  // items. The same i is the item's bit in the GlobalConfig byte.
  for (int i = 0; i < CBGlobalConfig->count(); ++i)
    CBGlobalConfig->item(i)->setText(
        WithMnemonic(CBGlobalConfig->item(i)->text(), kGlobalConfigMnemonics[i]));
  grid->addWidget(CBGlobalConfig, 1, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
  return page;
}

QWidget* TFFK_Config::buildChannelsPage() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  auto* grid = new QGridLayout;
  int r = 0;
  // The rows follow kChannelFields, while ChannelFields is filled by byte. ShowSet and
  // RecordFromControls can therefore run through it in record order, whatever order the page
  // shows.
  for (const ChannelField& c : kChannelFields) {
    auto* spin = new QSpinBox(page);
    spin->setObjectName(QLatin1String(kChannelNames[c.byte]));
    spin->setRange(1, 8);
    spin->setValue(c.start);
    auto* label =
        new QLabel(QCoreApplication::translate("EditorRules", EditorRules::ChannelLabels()[c.byte]),
                   page);
    label->setBuddy(spin);
    grid->addWidget(label, r, 0);
    grid->addWidget(spin, r, 1);
    ChannelFields[c.byte] = spin;
    ++r;
  }
  grid->setRowStretch(r, 1);
  row->addLayout(grid);
  RxChannels = new fk::ChannelBars(page);
  RxChannels->setObjectName(QStringLiteral("RxChannels"));
  row->addWidget(RxChannels, 1);
  return page;
}

// Lays out the fields whose table row names this page. The comparison uses the untranslated name,
// so page must be spelled as in the table. row comes in as the first free grid row and goes out as
// the next one, which lets callers add something above or below. Each field was created with the
// dialog as parent and moves to the page with the layout.
void TFFK_Config::addFields(QGridLayout* grid, const char* page, int& row) {
  for (int i = 0; i < kValueFields; ++i) {
    const EditorRules::ValueField& f = EditorRules::ValueFields()[std::size_t(i)];
    if (std::strcmp(f.page, page) != 0) continue;
    fk::ValueField* field = ValueFields[std::size_t(i)];
    // The heading takes a row of its own just above this field, so the fields meant to stand under
    // it must follow it in the table.
    if (f.byte == ParameterSet::NotSchub)
      grid->addWidget(new QLabel(tr("Bei Empfangsverlust: (sender signal lost):")), row++, 0, 1, 3);
    auto* label = new QLabel(TableLabel(f.label));
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (f.poti) {
      auto* mark = new QLabel(tr("(Poti)"));
      mark->setEnabled(false);
      grid->addWidget(mark, row, 2);
    }
    ++row;
    if (*f.note) grid->addWidget(new QLabel(TableLabel(f.note)), row++, 0);
    // Greyed out, yet still a full member of ValueFields: its byte is shown and read back like the
    // others.
    if (f.byte == ParameterSet::Driftkomp) {
      label->setEnabled(false);
      field->setEnabled(false);
    }
  }
}

// Starts with the description, if there is one, then adds the table's fields, then what only a
// particular page has. page is the untranslated name, so the comparisons below work in every
// language.
QWidget* TFFK_Config::buildFieldPage(const char* page, const QString& description) {
  auto* widget = new QWidget;
  auto* grid = new QGridLayout(widget);
  int row = 0;
  if (!description.isEmpty()) grid->addWidget(new QLabel(description), row++, 0, 1, 3);
  addFields(grid, page, row);
  if (std::strcmp(page, "Camera") == 0) {
    ChkServoNickInvert = new QCheckBox(QLatin1Char('&') + texts::settings::InvertText(), widget);
    grid->addWidget(ChkServoNickInvert, row++, 0, 1, 2);
  } else if (std::strcmp(page, "Ausrichtung") == 0) {
    auto* compass = new QLabel(tr("N\n▲\nW ◆ O\n\nS"), widget);
    compass->setAlignment(Qt::AlignCenter);
    // Spans the rows filled so far, which keeps the compass beside the fields in column 3.
    grid->addWidget(compass, 0, 3, row, 1);
  }
  // The first row after the content takes all spare height, so the fields stay together at the
  // top.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(3, 1);
  return widget;
}

QWidget* TFFK_Config::buildLoopingPage() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  auto* cross = new QGridLayout;
  using D = fk::LoopArrow::Direction;
  LoopUp = new fk::LoopArrow(D::Up, tr("loop, while stick &up"), page);
  LoopDown = new fk::LoopArrow(D::Down, tr("loop, while stick &down"), page);
  LoopLeft = new fk::LoopArrow(D::Left, tr("loop, while stick l&eft"), page);
  LoopRight = new fk::LoopArrow(D::Right, tr("loop, while stick righ&t"), page);
  cross->addWidget(LoopUp, 0, 1);
  cross->addWidget(LoopLeft, 1, 0);
  cross->addWidget(LoopRight, 1, 2);
  cross->addWidget(LoopDown, 2, 1);
  auto* hint = new QLabel(texts::settings::LoopHint(), page);
  hint->setAlignment(Qt::AlignCenter);
  cross->addWidget(hint, 3, 0, 1, 3);
  cross->setRowStretch(4, 1);
  row->addLayout(cross);
  auto* grid = new QGridLayout;
  int r = 0;
  // Starts at row 0 of a second grid; the arrows have their own, so the rows of the two do not
  // have to match.
  addFields(grid, "Looping", r);
  grid->setRowStretch(r, 1);
  grid->setColumnStretch(3, 1);
  row->addSpacing(24);
  row->addLayout(grid, 1);
  return page;
}

// Creates the set number and the buttons and connects them. The texts come in marked with
// QT_TR_NOOP and are translated inside the lambda, so a new button needs the same marking to be
// found for translation.
QWidget* TFFK_Config::buildBottomPanel() {
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  SE_ParamSet = new QSpinBox(panel);
  SE_ParamSet->setRange(1, 5);
  SE_ParamSet->setValue(1);
  auto* label = new QLabel(tr("&Parameterset:"), panel);
  label->setBuddy(SE_ParamSet);
  auto button = [panel](const char* text, const char* hint) {
    auto* b = new QPushButton(tr(text), panel);
    if (*hint) b->setToolTip(tr(hint));
    // With auto-default on, Enter in a text field could press one of these buttons, and so start a
    // read or a write.
    b->setAutoDefault(false);
    return b;
  };
  FK_ReadParam = button(QT_TR_NOOP("&Read"), QT_TR_NOOP("Parameter aus Controller lesen"));
  FK_WriteParam = button(QT_TR_NOOP("&Write"), QT_TR_NOOP("Parameter in Controller schreiben"));
  BParamLoad = button(QT_TR_NOOP("&Load..."), QT_TR_NOOP("Parameter aus Datei lesen"));
  BParamSave = button(QT_TR_NOOP("&Save..."), QT_TR_NOOP("Parameter in Datei schreiben"));
  BCompare =
      button(QT_TR_NOOP("&Vergleichen..."), QT_TR_NOOP("Mit einer Parameterdatei vergleichen"));
  BHistory = button(QT_TR_NOOP("Verl&auf..."),
                    QT_TR_NOOP("Was der Steuer-Kern vor jedem Schreiben hielt / what the "
                               "board held before each write"));
  BOk = button(QT_TR_NOOP("&OK"), "");
  row->addWidget(label);
  row->addWidget(SE_ParamSet);
  for (QPushButton* b : {FK_ReadParam, FK_WriteParam, BParamLoad, BParamSave, BCompare, BHistory})
    row->addWidget(b);
  row->addStretch(1);
  BHelp = button(QT_TR_NOOP("&Hilfe"), "");
  connect(BHelp, &QPushButton::clicked, this, [this] { emit helpRequested(this); });
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(this); });
  row->addWidget(BHelp);
  row->addWidget(BOk);
  connect(FK_ReadParam, &QPushButton::clicked, this, &TFFK_Config::FK_ReadParamClick);
  connect(FK_WriteParam, &QPushButton::clicked, this, &TFFK_Config::FK_WriteParamClick);
  connect(BParamLoad, &QPushButton::clicked, this, &TFFK_Config::BParamLoadClick);
  connect(BParamSave, &QPushButton::clicked, this, &TFFK_Config::BParamSaveClick);
  connect(BCompare, &QPushButton::clicked, this, &TFFK_Config::BCompareClick);
  connect(BHistory, &QPushButton::clicked, this, &TFFK_Config::BHistoryClick);
  // accept() ends in done(), as reject() does, so OK also meets the question about unwritten edits
  // there.
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
  return panel;
}

// ---- opening and closing

void TFFK_Config::showEvent(QShowEvent* event) {
  // A spontaneous event comes from the window system, such as a restore after minimising. It must
  // not request a set again or go back to the first page.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

// Runs before the window appears. The pages are hidden until the transfer reports them visible,
// unless the program was started with "/no_fk" as its first argument; then they are left as they
// are.
void TFFK_Config::FormShow() {
  if (firstArgument_ != QLatin1String("/no_fk")) transfer_->setPageVisible(false);
  PageControl1->setCurrentIndex(0);
  transfer_->requestOnOpening();
  for (fk::ValueField* f : ValueFields) f->makePlain();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Only a real hide counts, not minimising. It hides the pages again and closes the history, which
// has no use without this window.
void TFFK_Config::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    transfer_->setPageVisible(false);
    if (historyDialog_) historyDialog_->reject();
  }
  QDialog::hideEvent(event);
}

// Pages and "no data" label share one grid cell, so exactly one of them is switched visible. The
// transfer owns both states; this only mirrors them.
void TFFK_Config::syncPageArea() {
  PageControl1->setVisible(transfer_->pageVisible());
  PageControl1->setEnabled(transfer_->pageEnabled());
  LNoData->setVisible(!transfer_->pageVisible());
}

// ---- record and controls

void TFFK_Config::ShowSet() {
  // Each setter below can emit a change signal that ends in updateCaption. The flag holds that
  // back while the controls are a mixture of the old and the new set.
  showing_ = true;
  ParameterSet& r = store_.working();
  EName->setText(r.name());
  caption_ = EditorRules::Caption(SE_ParamSet->value(), EName->text());
  for (int i = 0; i < kChannels; ++i) ChannelFields[std::size_t(i)]->setValue(r[std::size_t(i)]);
  // Bit i belongs to item i: a byte of 5 (binary 101) checks items 0 and 2 and clears the others.
  for (int i = 0; i < CBGlobalConfig->count(); ++i)
    CBGlobalConfig->setItemChecked(i, (r[ParameterSet::GlobalConfig] >> i) & 1);
  ChkServoNickInvert->setChecked(r[ParameterSet::ServoNickInvert] != 0);
  const std::uint8_t loop = r[ParameterSet::LoopConfig];
  LoopUp->setActive(loop & 1);
  LoopDown->setActive(loop & 2);
  LoopLeft->setActive(loop & 4);
  LoopRight->setActive(loop & 8);
  for (int i = 0; i < kValueFields; ++i) {
    fk::ValueField* field = ValueFields[std::size_t(i)];
    const auto shown = EditorRules::ShowValue(r[EditorRules::ValueFields()[std::size_t(i)].byte],
                                              field->count() > 0);
    // A list entry is selected only if the field really has that index; otherwise the value
    // appears as text. Without this test a field with fewer entries would be asked for one it
    // lacks.
    if (shown.poti >= 0 && shown.poti < field->count()) field->showPoti(shown.poti);
    else field->showNumber(shown.text);
  }
  // Must be cleared before the next line, because updateCaption returns at once while it is set.
  showing_ = false;
  updateCaption();
}

// Stores what the controls hold in the working record. Each field whose text gives no value is
// named in a message by its index. WriteAndCompare and BParamSaveClick check the fields first, so
// they get here with refusals already dealt with.
void TFFK_Config::BuildRecord() {
  ParameterSet& r = store_.working();
  for (int i = 0; i < kValueFields; ++i) {
    const fk::ValueField* field = ValueFields[std::size_t(i)];
    if (!EditorRules::BuildValue(field->currentText(), field->selectedPoti())) {
      // The byte keeps what it held.
      services_.dialogs.message(QString::number(i), texts::settings::ValueErrorText(),
                                fk::DlgIcon::None, fk::DlgButtons::Ok);
    }
  }
  r = RecordFromControls();
}

ParameterSet TFFK_Config::RecordFromControls() const {
  return RecordFromControls(store_.working());
}

// Starts from base and replaces the name and the bytes that have a control. Bytes without one, and
// fields whose text gives no value, keep what base holds, so the choice of base decides what a
// comparison can find.
ParameterSet TFFK_Config::RecordFromControls(const ParameterSet& base) const {
  ParameterSet r = base;
  r.setName(EName->text());
  for (int i = 0; i < kChannels; ++i)
    r[std::size_t(i)] = static_cast<std::uint8_t>(ChannelFields[std::size_t(i)]->value());
  std::uint8_t bits = 0;
  // The reverse of ShowSet: items 0 and 3 checked give 1 | 8 = 9.
  for (int i = 0; i < CBGlobalConfig->count(); ++i)
    if (CBGlobalConfig->isItemChecked(i)) bits |= std::uint8_t(1u << i);
  r[ParameterSet::GlobalConfig] = bits;
  r[ParameterSet::ServoNickInvert] = ChkServoNickInvert->isChecked() ? 1 : 0;
  // The weights must match the bits tested in ShowSet: up and left active give 1 + 4 = 5.
  r[ParameterSet::LoopConfig] =
      std::uint8_t((LoopUp->active() ? 1 : 0) + (LoopDown->active() ? 2 : 0) +
                   (LoopLeft->active() ? 4 : 0) + (LoopRight->active() ? 8 : 0));
  for (int i = 0; i < kValueFields; ++i) {
    const fk::ValueField* field = ValueFields[std::size_t(i)];
    if (const auto v = EditorRules::BuildValue(field->currentText(), field->selectedPoti()))
      r[EditorRules::ValueFields()[std::size_t(i)].byte] = *v;
  }
  return r;
}

// ---- unwritten edits

bool TFFK_Config::hasUnwrittenEdits() const { return RecordFromControls() != boardShown_; }

// Records set as what the board holds and moves the baseline for edits. With shown true, the
// working record must be this set and ShowSet must have run: the baseline is then read from the
// controls, so a value they present differently does not pass for an edit. With shown false the
// controls still hold edits, and the baseline is worked out from the set itself.
void TFFK_Config::takeAsBoardSet(const ParameterSet& set, bool shown) {
  boardRecord_ = set;
  boardSetNumber_ = SE_ParamSet->value();
  boardKnown_ = true;
  if (shown) {
    boardShown_ = RecordFromControls();
  } else {
    boardShown_ = set;
    EditorRules::NormalizeAsEditor(boardShown_);
  }
  updateCaption();
}

void TFFK_Config::updateCaption() {
  // While ShowSet fills the controls a comparison would see half of each set; ShowSet calls again
  // when it is finished.
  if (showing_) return;
  // As desktop programs mark a document with unsaved changes.
  setWindowTitle((hasUnwrittenEdits() ? QStringLiteral("*") : QString()) + caption_);
}

// Every change leads to a fresh comparison of the whole record instead of setting a flag. Changing
// a value and then changing it back therefore removes the star again.
void TFFK_Config::watchEdits() {
  const auto edited = [this] { updateCaption(); };
  connect(EName, &QLineEdit::textChanged, this, edited);
  for (QSpinBox* spin : ChannelFields) connect(spin, &QSpinBox::valueChanged, this, edited);
  for (int i = 0; i < CBGlobalConfig->count(); ++i)
    connect(CBGlobalConfig->item(i), &QCheckBox::toggled, this, edited);
  connect(ChkServoNickInvert, &QCheckBox::toggled, this, edited);
  for (fk::LoopArrow* arrow : {LoopUp, LoopDown, LoopLeft, LoopRight})
    connect(arrow, &fk::LoopArrow::toggled, this, edited);
  // Both signals are needed, as a value can change through typed text or through another list
  // entry.
  for (fk::ValueField* f : ValueFields) {
    connect(f, &QComboBox::editTextChanged, this, edited);
    connect(f, &QComboBox::currentIndexChanged, this, edited);
  }
}

// asking_ tells takeReceivedSet that a question is open, since a set can arrive while the box
// waits. The enum must keep the order of DiscardChoices(), because the answer is an index into it.
// Any answer but Discard keeps the edits.
bool TFFK_Config::askDiscard() {
  enum { Discard, Cancel };
  asking_ = true;
  const int choice =
      services_.dialogs.choose(texts::NoticeCaption(), texts::settings::DiscardQuestion(),
                               fk::DlgIcon::Question, texts::settings::DiscardChoices(), Cancel,
                               Cancel);
  asking_ = false;
  return choice == Discard;
}

void TFFK_Config::takeReceivedSet() {
  // The read-back after a write is compared first.
  if (readingBack_) return;
  // The set is in the working record already: the edits are what the controls hold over
  // the board's set as they showed it.
  const bool edited = RecordFromControls(boardShown_) != boardShown_;
  // The exchange stands first so that the agreement is used up by this set whatever the other
  // conditions say. It covers one received set, and the next one asks again if there are edits.
  if (!std::exchange(discardAgreed_, false) && isVisible() && edited) {
    // Known as the board's set, not shown over the edits. While a question is open its
    // answer decides; otherwise the person is asked.
    takeAsBoardSet(store_.working(), false);
    // Queued so that the question does not hold up the transfer that is just delivering the set.
    if (!asking_)
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Time has passed since the call was queued: the window may be closed, the edits
            // undone or another question open, so all of this is tested again.
            if (isVisible() && hasUnwrittenEdits() && !asking_ && askDiscard()) showBoardSet();
          },
          Qt::QueuedConnection);
    return;
  }
  // ShowSet has to come first, because takeAsBoardSet with true reads the new baseline from the
  // controls.
  ShowSet();
  takeAsBoardSet(store_.working(), true);
}

// Drops the edits and returns to the last known set of the board, or to the start values if none
// has come yet.
void TFFK_Config::showBoardSet() {
  store_.working() = boardRecord_;
  // Set before ShowSet, which builds the caption from this number.
  SE_ParamSet->setValue(boardSetNumber_);
  ShowSet();
  // With no set from the board, the caption made by ShowSet would name a set that was never read,
  // so the design caption goes back in.
  if (!boardKnown_) {
    caption_ = texts::settings::DesignCaption();
    updateCaption();
  }
}

// Every way of closing passes here, both accept and reject. During a transfer the window stays
// open. With unwritten edits the person chooses: Write closes only if the board read back the same
// set, Discard restores the board's set first, and anything else leaves the window open.
void TFFK_Config::done(int result) {
  if (busy_) return;
  if (isVisible() && hasUnwrittenEdits()) {
    enum { Write, Discard, Cancel };
    asking_ = true;
    const int choice =
        services_.dialogs.choose(texts::NoticeCaption(), texts::settings::CloseQuestion(),
                                 fk::DlgIcon::Question, texts::settings::CloseChoices(), Cancel,
                                 Cancel);
    asking_ = false;
    if (choice == Write) {
      if (!WriteAndCompare()) return;
    } else if (choice == Discard) {
      showBoardSet();
    } else {
      return;
    }
  }
  QDialog::done(result);
}

void TFFK_Config::setStatus(const QString& text) {
  LStatus->setText(text);
  // The history window is modal over this one, so the text is repeated there where the person is
  // looking.
  if (historyDialog_ && historyDialog_->isVisible()) historyDialog_->setStatus(text);
}

// Makes every field check its text, then shows what was refused. Refusals still waiting from an
// earlier loss of focus count as well, so true means that nothing at all was refused.
bool TFFK_Config::FieldsHoldValues() {
  for (fk::ValueField* f : ValueFields) f->checkValue();
  return ShowRefusals() == 0;
}

int TFFK_Config::ShowRefusals() {
  // Emptied before the first box opens. Events go on while a box is shown, and a queued call
  // arriving then would otherwise repeat the same messages.
  const QStringList texts = std::exchange(pendingRefusals_, {});
  for (const QString& text : texts)
    services_.dialogs.message(texts::ErrorWord(), text, fk::DlgIcon::Error, fk::DlgButtons::Ok);
  return int(texts.size());
}

// Asks about each option that is on while the one it requires is off. Yes switches the required
// one on; No changes nothing and does not stop the caller. It has to run before BuildRecord, or
// the option just switched on would be missing from the record.
void TFFK_Config::AskDependentOptions() {
  for (const EditorRules::Question& q : EditorRules::Questions()) {
    if (!CBGlobalConfig->isItemChecked(q.dependent) || CBGlobalConfig->isItemChecked(q.required))
      continue;
    const fk::DlgAnswer a = services_.dialogs.message(texts::NoticeCaption(), q.text,
                                                      fk::DlgIcon::Question, fk::DlgButtons::YesNo);
    if (a == fk::DlgAnswer::Yes) CBGlobalConfig->setItemChecked(q.required, true);
  }
}

void TFFK_Config::SetChannelBar(int index, int value) { RxChannels->setPosition(index, value); }

// ---- buttons

void TFFK_Config::FK_ReadParamClick() {
  if (busy_) return;
  // The set read replaces what the controls hold: edits not yet written are asked about.
  if (hasUnwrittenEdits()) {
    if (!askDiscard()) return;
    // takeReceivedSet would ask once more about the same edits when the set arrives; this tells it
    // that the answer has been given.
    discardAgreed_ = true;
  }
  transfer_->setSetNumber(SE_ParamSet->value());
  transfer_->read();
}

void TFFK_Config::FK_WriteParamClick() { WriteAndCompare(); }

namespace {
// At most this many differing fields in the status line; the box lists them all.
constexpr int kStatusDifferences = 3;
}  // namespace

// Checks the fields, asks about dependent options, builds the record and hands it to writeRecord.
// The result is true only if the board gave back the same set, which done() relies on before
// closing.
bool TFFK_Config::WriteAndCompare() {
  if (busy_) return false;
  // A refused text, also one refused as the click left its field, stops the write.
  if (!FieldsHoldValues()) return false;
  AskDependentOptions();
  BuildRecord();
  // A copy, because writeRecord reads the board's old set into the working record before it
  // writes. The lambda ignores that old set and returns this copy.
  const ParameterSet built = store_.working();
  return writeRecord(
      SE_ParamSet->value(), [built](const ParameterSet&) { return built; }, false);
}

// Reads and keeps the board's present set, writes the new one, reads it back and reports.
// recordFor is called after the first read, so the new record can build on what the board holds.
// showBoard decides what the window shows afterwards: true puts the board's set into the controls,
// false leaves the edits there unless the read-back matches. Returns true only for a matching
// read-back.
bool TFFK_Config::writeRecord(int number, const RecordFor& recordFor, bool showBoard) {
  if (busy_) return false;
  // What the controls stand on, for every way the write can fail.
  const ParameterSet before = store_.working();
  transfer_->setSetNumber(number);
  // Set before the first transfer, since events can come in while one is waiting. The button
  // handlers and done() return early on it, so nothing starts a second transfer or closes the
  // window.
  busy_ = true;
  if (historyDialog_) historyDialog_->setBusy(true);
  // Hides the member done() inside this method: it ends the busy state here and in the history
  // window and passes its argument through.
  const auto done = [this](bool ok) {
    busy_ = false;
    if (historyDialog_) historyDialog_->setBusy(false);
    return ok;
  };
  setStatus(tr("Parametersatz %1 wird geschrieben / writing ...").arg(number));
  using Keep = fk::ParameterHistory::KeepOutcome;
  fk::ParameterHistory::Kept kept;
  if (number > 0) {
    // Read as the board holds it, not shown: the edits stay in the controls.
    readingBack_ = true;
    kept = history_->keepBeforeWrite(*transfer_, number);
    readingBack_ = false;
    // Without the old set nothing is sent. The read may have touched the working record, so it is
    // put back to what the controls stand on.
    if (kept.outcome == Keep::NoReply) {
      store_.working() = before;
      const QString& lost = transfer_->portLostReason();
      services_.dialogs.message(texts::ErrorWord(),
                                lost.isEmpty() ? texts::settings::NoDataText()
                                               : fk::PortLostText(lost),
                                fk::DlgIcon::Error, fk::DlgButtons::Ok);
      setStatus(tr("FEHLER: Parametersatz %1 nicht gelesen, nichts geschrieben / not read, "
                   "nothing written")
                    .arg(number));
      updateCaption();
      return done(false);
    }
    if (kept.outcome == Keep::Kept) refreshHistoryDialog();
  }
  // The history never costs the write; it is told once the write is done.
  const QString notKept =
      kept.outcome == Keep::Refused ? fk::ParameterHistory::NotKeptText(kept.reason) : QString();
  // Adds the warning about the missing history entry to the status and repeats it in a box. Each
  // way out after the first read uses it, so the warning appears whether or not the write
  // succeeds.
  const auto tell = [&](const QString& status) {
    setStatus(notKept.isEmpty() ? status : status + QLatin1Char('\n') + notKept);
    if (!notKept.isEmpty())
      services_.dialogs.message(tr("WARNUNG"), notKept, fk::DlgIcon::Warning, fk::DlgButtons::Ok);
  };
  // Only a number above 0 had its set read, so otherwise there is nothing for recordFor to build
  // on and the working record goes out unchanged.
  const ParameterSet written = number > 0 ? recordFor(kept.asRead) : before;
  store_.working() = written;
  if (!transfer_->write()) {
    store_.working() = before;
    tell(tr("FEHLER: Parametersatz %1 nicht geschrieben / not written").arg(number));
    return done(false);
  }
  // Nothing answers a write: only reading the set back shows what the board keeps.
  readingBack_ = true;
  const fk::ParameterReadBack::Result check =
      fk::ParameterReadBack::Check(*transfer_, number, written);
  readingBack_ = false;
  // The transfers are over, so the busy state ends here for all three outcomes; the return value
  // is not needed.
  done(true);
  using Outcome = fk::ParameterReadBack::Outcome;
  // Only a confirmed write prunes the history. After that the board's set becomes the working
  // record, the content of the controls and the new baseline, in this order, because each step
  // reads the one before it.
  if (check.outcome == Outcome::Same) {
    history_->prune();
    store_.working() = check.back;
    ShowSet();
    takeAsBoardSet(check.back, true);
    tell(fk::ParameterReadBack::SameText(number));
    return true;
  }
  if (check.outcome == Outcome::NoReply) {
    // The edits stay in the window, and so does the mark: the board does not hold them.
    store_.working() = showBoard ? before : written;
    const QString& lost = transfer_->portLostReason();
    services_.dialogs.message(texts::ErrorWord(),
                              lost.isEmpty() ? texts::settings::NoDataText()
                                             : fk::PortLostText(lost),
                              fk::DlgIcon::Error, fk::DlgButtons::Ok);
    tell(tr("FEHLER: Parametersatz %1 gesendet, aber nicht zurückgelesen / sent, "
            "not read back")
             .arg(number));
    updateCaption();
    return false;
  }
  // The write went through but something differs. With showBoard the window takes over the board's
  // set. Otherwise the edits stay and only the baseline moves, so the star now stands for what the
  // board did not keep.
  if (showBoard) {
    store_.working() = check.back;
    ShowSet();
    takeAsBoardSet(check.back, true);
  } else {
    store_.working() = written;
    takeAsBoardSet(check.back, false);
  }
  QStringList lines;
  for (const fk::ReadBackDifference& d : check.differences) lines << fk::ParameterReadBack::Line(d);
  QString status = fk::ParameterReadBack::DiffersText(number) + QStringLiteral(": ") +
                   lines.mid(0, kStatusDifferences).join(QStringLiteral("; "));
  // With five differences the status names three and adds "; +2 weitere / more".
  if (lines.size() > kStatusDifferences)
    status += tr("; +%1 weitere / more").arg(lines.size() - kStatusDifferences);
  tell(status);
  services_.dialogs.message(texts::ErrorWord(),
                            tr("Parametersatz %1 weicht ab / read-back differs").arg(number) +
                                QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')),
                            fk::DlgIcon::Error, fk::DlgButtons::Ok);
  return false;
}

// ---- the history

void TFFK_Config::refreshHistoryDialog() {
  // A hidden history window is not filled, because BHistoryClick fills it at each opening.
  if (!historyDialog_ || !historyDialog_->isVisible()) return;
  historyDialog_->setEntries(history_->entries(), fk::ParameterHistory::EmptyText(history_->root()));
}

void TFFK_Config::BHistoryClick() {
  if (busy_) return;
  // Created at the first use and kept as a child of this window, which is why other places test
  // the pointer before using it.
  if (!historyDialog_) {
    historyDialog_ = new fk::HistoryDialog(this);
    connect(historyDialog_, &fk::HistoryDialog::compareRequested, this,
            &TFFK_Config::compareWithEntry);
    connect(historyDialog_, &fk::HistoryDialog::writeBackRequested, this,
            &TFFK_Config::writeBackEntry);
  }
  historyDialog_->setStatus({});
  // Opened before the refresh, as refreshHistoryDialog does nothing for a window that is not
  // visible.
  historyDialog_->open();
  refreshHistoryDialog();
}

QString TFFK_Config::EntryTitle(const fk::ParameterHistory::Entry& entry) {
  // All three texts go into one arg() call, which replaces them in a single pass. A name that
  // itself contains "%3" is then not taken for a place to fill.
  return tr("Satz %1 \"%2\" vom %3")
      .arg(QString::number(entry.set), entry.name,
           entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TFFK_Config::compareWithEntry(const fk::ParameterHistory::Entry& picked) {
  // picked refers into the history window's list. A copy stays valid should that list be made anew
  // while a message is open.
  const fk::ParameterHistory::Entry entry = picked;
  if (busy_ || !FieldsHoldValues()) return;
  // The same list as "Vergleichen...", with the entry as the file.
  const QString& side = boardKnown_ && !hasUnwrittenEdits() ? texts::settings::DiffBoardWord()
                                                            : texts::settings::DiffWindowWord();
  QString error;
  // Compares what the controls hold now and leaves the working record as it is. A non-empty error
  // means that there is no usable result, so an empty list alone must not be read as "no
  // differences".
  const auto differences = fk::ParameterDiff::Compare(RecordFromControls(), entry.path, &error);
  if (!error.isEmpty()) {
    services_.dialogs.message(texts::ErrorWord(), error, fk::DlgIcon::Error, fk::DlgButtons::Ok);
    return;
  }
  const QString title = EntryTitle(entry);
  setStatus(differences.empty()
                ? tr("%1: keine Unterschiede / no differences").arg(title)
                : tr("%1: %2 Unterschiede / differences").arg(title).arg(differences.size()));
  services_.dialogs.message(texts::settings::HistoryCompareCaption(),
                            title + QStringLiteral("\n\n") +
                                fk::ParameterDiff::LabelText(differences, side),
                            fk::DlgIcon::Information, fk::DlgButtons::Ok);
}

// The warning about lost edits appears only when there are some; writeBackEntry then also makes No
// the default answer.
QString TFFK_Config::WriteBackQuestion(const fk::ParameterHistory::Entry& entry,
                                       bool unwrittenEdits) {
  QString text = tr("%1 in Parametersatz %2 schreiben?\n\nWrite it back into set %2?")
                     .arg(EntryTitle(entry), QString::number(entry.set));
  if (unwrittenEdits)
    text +=
        tr("\n\nDie nicht geschriebenen Änderungen im Fenster gehen verloren.\n"
           "Changes not written are lost.");
  return text;
}

// Writes a kept entry into the set it came from, after a question, and shows the board's set
// afterwards. The number comes from the entry, not from the spin box.
void TFFK_Config::writeBackEntry(const fk::ParameterHistory::Entry& picked) {
  // A copy: the dialog's list is made anew once the set is kept.
  const fk::ParameterHistory::Entry entry = picked;
  if (busy_ || !entry.readable) return;
  const bool edits = hasUnwrittenEdits();
  if (services_.dialogs.message(texts::NoticeCaption(), WriteBackQuestion(entry, edits),
                                fk::DlgIcon::Question,
                                edits ? fk::DlgButtons::YesNoDefaultNo : fk::DlgButtons::YesNo) !=
      fk::DlgAnswer::Yes)
    return;
  // An entry with all 65 bytes goes back as it is; one edited since gives its keys over
  // what the board holds, as --write-params does.
  std::optional<fk::IniFile> ini;
  // The file is read before anything goes to the board, so a file that cannot be read ends this
  // with nothing written.
  if (!entry.exact) {
    QString error;
    ini = fk::ParameterFile::Read(entry.path, &error);
    if (!ini) {
      services_.dialogs.message(texts::ErrorWord(), error, fk::DlgIcon::Error, fk::DlgButtons::Ok);
      return;
    }
  }
  const ParameterSet exact = entry.record;
  // The lambda may refer to ini and exact by reference because writeRecord calls it before it
  // returns.
  writeRecord(
      entry.set,
      [&](const ParameterSet& onBoard) {
        return ini ? fk::ParameterFile::RecordToWrite(*ini, onBoard) : exact;
      },
      true);
  // writeRecord refreshes the list when the old set is kept, but prunes later; this shows the list
  // as it is after that.
  refreshHistoryDialog();
}

namespace {
// Adds the suffix only where there is none: "quad" becomes "quad.fkp" and "quad.ini" stays. An
// empty name, the sign of a cancelled dialog, must stay empty for the callers to recognise it.
QString WithDefaultSuffix(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty()) return file;
  return file + QStringLiteral(".fkp");
}
}  // namespace

void TFFK_Config::BParamLoadClick() {
  if (busy_) return;
  const QString file =
      WithDefaultSuffix(services_.dialogs.openFile(texts::settings::LoadCaption(), fileDir_,
                                                   texts::settings::ParameterFileFilter()));
  if (!file.isEmpty()) {
    QString error;
    // A file that cannot be read, or is no parameter file, leaves the working record alone:
    // its defaults would pass for a set.
    if (const std::optional<fk::IniFile> ini = fk::ParameterFile::Read(file, &error)) {
      // The file's keys are read over a copy of the working record, which is replaced only when
      // the copy is complete.
      ParameterSet loaded = store_.working();
      fk::ParameterFile::ReadKeys(*ini, loaded);
      store_.working() = loaded;
      // Told before the window shows them: they are not what the file says.
      const auto adjustments = fk::ParameterDiff::Adjustments(*ini, loaded);
      if (!adjustments.empty())
        services_.dialogs.message(texts::settings::LoadCaption(),
                                  QFileInfo(file).fileName() + QStringLiteral("\n\n") +
                                      fk::ParameterDiff::AdjustmentsText(adjustments),
                                  fk::DlgIcon::Warning, fk::DlgButtons::Ok);
      // The board's baseline stays where it was, so loaded values that differ from it get the star
      // and the "not written" note like typed edits.
      ShowSet();
      setStatus(tr("%1 geladen / loaded%2")
                    .arg(QFileInfo(file).fileName(),
                         hasUnwrittenEdits() ? tr(", nicht geschrieben / not written") : QString()));
      return;
    }
    services_.dialogs.message(texts::ErrorWord(), error, fk::DlgIcon::Error, fk::DlgButtons::Ok);
  }
  // Also after a cancel: edits not yet written give way to the working record.
  ShowSet();
}

// Compares the controls with a file, changing neither. The fields are checked first, since a text
// without a value would be compared as the old byte.
void TFFK_Config::BCompareClick() {
  if (busy_ || !FieldsHoldValues()) return;
  const QString file =
      WithDefaultSuffix(services_.dialogs.openFile(texts::settings::CompareCaption(), fileDir_,
                                                   texts::settings::ParameterFileFilter()));
  if (file.isEmpty()) return;
  // What the window shows, edits included, as "Save..." would write it: the board's set
  // while nothing is unwritten.
  const QString& side = boardKnown_ && !hasUnwrittenEdits() ? texts::settings::DiffBoardWord()
                                                            : texts::settings::DiffWindowWord();
  QString error;
  const auto differences = fk::ParameterDiff::Compare(RecordFromControls(), file, &error);
  if (!error.isEmpty()) {
    services_.dialogs.message(texts::ErrorWord(), error, fk::DlgIcon::Error, fk::DlgButtons::Ok);
    return;
  }
  const QString name = QFileInfo(file).fileName();
  setStatus(differences.empty()
                ? tr("%1: keine Unterschiede / no differences").arg(name)
                : tr("%1: %2 Unterschiede / differences").arg(name).arg(differences.size()));
  services_.dialogs.message(texts::settings::CompareCaption(),
                            name + QStringLiteral("\n\n") +
                                fk::ParameterDiff::LabelText(differences, side),
                            fk::DlgIcon::Information, fk::DlgButtons::Ok);
}

// Takes the same steps as a write up to the finished record, so the file gets what the board would
// get. The record is built before the file is chosen, so after a cancel the working record already
// holds the edits.
void TFFK_Config::BParamSaveClick() {
  if (busy_ || !FieldsHoldValues()) return;
  AskDependentOptions();
  BuildRecord();
  const QString file =
      WithDefaultSuffix(services_.dialogs.saveFile(texts::settings::SaveCaption(), fileDir_,
                                                   texts::settings::ParameterFileFilter(),
                                                   fk::DlgSave::UpdateInPlace));
  if (file.isEmpty()) return;
  QString error;
  if (!fk::ParameterFile::Save(file, store_.working(), &error))
    services_.dialogs.message(texts::ErrorWord(), error, fk::DlgIcon::Error, fk::DlgButtons::Ok);
  else setStatus(tr("%1 gespeichert / saved").arg(QFileInfo(file).fileName()));
  // Shows the record just built, also after a failed save. Saving does not move the board's
  // baseline, so edits the board does not hold keep their star.
  ShowSet();
}

}  // namespace fk
