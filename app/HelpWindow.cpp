/*
 * Builds a dialog once and fills in its changing parts again at each showing: showOver calls
 * refresh, which asks the places source, keeps the answer in places_ and writes it into the path
 * labels. The folder buttons read places_ only when clicked, so they open what the last refresh
 * delivered. The language box works apart from this: it writes to a settings store handed in
 * through setLanguageStore and stays disabled without one.
 */
#include "HelpWindow.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FkVersion.h"
#include "core/Language.h"

namespace {

// Two of the places are files while the buttons open folders: "/a/b.ini" gives "/a".
QString FolderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

}  // namespace

namespace fk {

HelpWindow::HelpWindow(PlacesSource places, QWidget* parent)
    : QDialog(parent),
      source_(std::move(places)),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  setWindowTitle(tr("Hilfe - Flugkreisel-Tool"));
  setAccessibleName(tr("Hilfe"));

  LVersion = new QLabel(this);
  LVersion->setTextFormat(Qt::RichText);
  LVersion->setOpenExternalLinks(true);
  LVersion->setText(tr("<b>Flugkreisel-Tool V%1</b><br>"
                       "Service-Programm für den Steuer-Kern<br>"
                       "Lizenz: GPL-3.0-or-later (GNU General Public License, Version 3 oder "
                       "später) - <a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">"
                       "https://www.gnu.org/licenses/gpl-3.0.html</a><br>"
                       "Freie Software ohne jede Gewährleistung.")
                        .arg(QStringLiteral(FK_VERSION)));
  LVersion->setTextInteractionFlags(Qt::TextBrowserInteraction);

  auto* grid = new QGridLayout;
  // Makes one line of the grid and hands the new button back through the reference to the member
  // pointer. The path label gets no member; refresh finds it by its object name, "path0" to
  // "path4", so the row numbers here and the order of the paths there must agree.
  auto row = [this, grid](int r, const QString& what, QPushButton*& button, const QString& text) {
    auto* label = new QLabel(what, this);
    auto* path = new QLabel(this);
    path->setObjectName(QStringLiteral("path%1").arg(r));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    button = new QPushButton(text, this);
    // Push buttons in a dialog are auto-default by themselves. Switched off here, Enter stays with
    // BClose instead of opening a folder when one of these has the focus.
    button->setAutoDefault(false);
    grid->addWidget(label, r, 0);
    grid->addWidget(path, r, 1);
    grid->addWidget(button, r, 2);
  };
  row(0, tr("Einstellungen:"), BSettingsDir, tr("&Einstellungen..."));
  row(1, tr("Sicherungen:"), BBackupDir, tr("&Sicherungen..."));
  row(2, tr("Protokolle:"), BLogDir, tr("&Protokolle..."));
  row(3, tr("Legende:"), BLegendDir, tr("&Legende..."));
  row(4, tr("Journale:"), BJournalDir, tr("&Journale..."));
  grid->setColumnStretch(1, 1);
  BSettingsDir->setToolTip(tr("Ordner der Einstellungen öffnen"));
  BBackupDir->setToolTip(tr("Ordner der Parameter-Sicherungen öffnen"));
  BLogDir->setToolTip(tr("Ordner der Terminal-Protokolle öffnen"));
  BLegendDir->setToolTip(tr("Ordner der Legende (Kanalnamen) öffnen"));
  BJournalDir->setToolTip(tr("Ordner der Scope-Journale (letzte Aufzeichnungen) öffnen"));
  // Copies the tooltips, so it has to come after they are set.
  for (QPushButton* b : {BSettingsDir, BBackupDir, BLogDir, BLegendDir, BJournalDir})
    b->setAccessibleName(b->toolTip());
  // The place is looked up at the click, as places_ is still empty while the window is being
  // built.
  connect(BSettingsDir, &QPushButton::clicked, this,
          [this] { openFolder(FolderOf(places_.settingsFile)); });
  connect(BBackupDir, &QPushButton::clicked, this, [this] { openFolder(places_.backupDir); });
  connect(BLogDir, &QPushButton::clicked, this, [this] { openFolder(places_.logDir); });
  connect(BLegendDir, &QPushButton::clicked, this,
          [this] { openFolder(FolderOf(places_.legendFile)); });
  connect(BJournalDir, &QPushButton::clicked, this, [this] { openFolder(places_.journalDir); });

  // The choice is read once at the start, before any text is made.
  auto* languageLabel = new QLabel(tr("Sp&rache / Language:"), this);
  CBLanguage = new QComboBox(this);
  // The language code travels as item data, so the handler below and showStoredLanguage do not
  // depend on the visible text or the order of the entries.
  CBLanguage->addItem(QStringLiteral("Deutsch"), LanguageCode(Language::German));
  CBLanguage->addItem(QStringLiteral("English"), LanguageCode(Language::English));
  CBLanguage->setEnabled(false);  // until there is a store to keep the choice in
  languageLabel->setBuddy(CBLanguage);
  LLanguageNote = new QLabel(tr("(gilt ab dem nächsten Start)"), this);
  CBLanguage->setAccessibleDescription(LLanguageNote->text());
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // showing the stored language does not write it back to the store.
  connect(CBLanguage, &QComboBox::activated, this, [this](int index) {
    if (store_ == nullptr) return;
    if (auto chosen = LanguageFromCode(CBLanguage->itemData(index).toString()))
      StoreLanguage(*store_, *chosen);
  });
  auto* language = new QHBoxLayout;
  language->addWidget(languageLabel);
  language->addWidget(CBLanguage);
  language->addWidget(LLanguageNote);
  language->addStretch(1);

  auto* commandsLabel = new QLabel(tr("Befehle &ohne Fenster (Kommandozeile):"), this);
  MCommands = new QPlainTextEdit(this);
  MCommands->setReadOnly(true);
  MCommands->setLineWrapMode(QPlainTextEdit::NoWrap);
  MCommands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  MCommands->setAccessibleName(tr("Befehle ohne Fenster"));
  commandsLabel->setBuddy(MCommands);
  // Stands here until the caller sets the full text with setCommandsText.
  setCommandsText(QStringLiteral("flugkreisel-tool --help"));

  LStatus = new QLabel(this);
  LStatus->setWordWrap(true);

  BClose = new QPushButton(tr("S&chließen"), this);
  BClose->setDefault(true);
  connect(BClose, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(BClose);

  auto* v = new QVBoxLayout(this);
  v->addWidget(LVersion);
  v->addSpacing(6);
  v->addLayout(grid);
  v->addLayout(language);
  v->addSpacing(6);
  v->addWidget(commandsLabel);
  v->addWidget(MCommands, 1);
  v->addWidget(LStatus);
  v->addLayout(bottom);
  // Dereferences every pointer in its table, so all of those controls must exist by now. A control
  // added to the table has to be created above this call.
  nameControls();
  resize(720, 560);
}

void HelpWindow::nameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {LVersion, "LVersion"},
      {BSettingsDir, "BSettingsDir"},
      {BBackupDir, "BBackupDir"},
      {BLogDir, "BLogDir"},
      {BLegendDir, "BLegendDir"},
      {BJournalDir, "BJournalDir"},
      {MCommands, "MCommands"},
      {LStatus, "LStatus"},
      {BClose, "BClose"},
      {CBLanguage, "CBLanguage"},
      {LLanguageNote, "LLanguageNote"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

// Keeps only the pointer: the store stays the caller's and must outlive its use here. Null takes
// the store away again and disables the box, which then goes on showing its last entry.
void HelpWindow::setLanguageStore(QSettings* store) {
  store_ = store;
  CBLanguage->setEnabled(store_ != nullptr);
  showStoredLanguage();
}

void HelpWindow::showStoredLanguage() {
  if (store_ != nullptr)
    CBLanguage->setCurrentIndex(CBLanguage->findData(LanguageCode(StoredLanguage(*store_))));
}

void HelpWindow::setCommandsText(const QString& text) { MCommands->setPlainText(text); }

// Clears an error left from the last showing and renews the places and the language. Without a
// source all places are empty: the labels go blank, and openFolder ignores an empty folder.
void HelpWindow::refresh() {
  LStatus->clear();
  places_ = source_ ? source_() : HelpPlaces{};
  showStoredLanguage();
  // The order is that of the rows made in the constructor. Native separators are for display only;
  // places_ keeps the paths as delivered, and the buttons work from those.
  const QString paths[] = {QDir::toNativeSeparators(places_.settingsFile),
                           QDir::toNativeSeparators(places_.backupDir),
                           QDir::toNativeSeparators(places_.logDir),
                           QDir::toNativeSeparators(places_.legendFile),
                           QDir::toNativeSeparators(places_.journalDir)};
  for (int r = 0; r < 5; ++r)
    if (auto* l = findChild<QLabel*>(QStringLiteral("path%1").arg(r))) l->setText(paths[r]);
}

void HelpWindow::openFolder(const QString& dir) {
  if (dir.isEmpty()) return;
  // A folder not made yet (no backup so far) is made, so the file manager has something to show.
  QDir().mkpath(dir);
  // A folder that opens also removes the message of an earlier failure.
  if (opener_(QUrl::fromLocalFile(dir))) LStatus->clear();
  else
    LStatus->setText(
        tr("FEHLER: Ordner konnte nicht geöffnet werden: %1").arg(QDir::toNativeSeparators(dir)));
}

// Refreshes before showing, so the labels never appear with the paths of the last time. A null
// requester leaves the parent as it is.
void HelpWindow::showOver(QWidget* requester) {
  refresh();
  // Changing the parent would turn the dialog into a plain child widget unless its window flags
  // were passed along. It also hides the widget, so show has to come after this.
  if (requester && parentWidget() != requester) setParent(requester, windowFlags());
  // Above a modal debug or settings window it must take input itself.
  setWindowModality(Qt::ApplicationModal);
  show();
  // A window that is already open may lie behind others, where show alone changes nothing.
  raise();
  activateWindow();
}

}  // namespace fk
