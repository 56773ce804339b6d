#pragma once
// One help window for all three windows: version, licence, the folders the program keeps its
// files in (each opened by a button) and the commands without a window.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QComboBox;
class QLabel;
class QSettings;
class QPlainTextEdit;
class QPushButton;

namespace fk {

// Where the program keeps its files, asked for each time the window is shown.
struct HelpPlaces {
  QString settingsFile;  // the per-user settings store
  QString backupDir;     // parameter backups before risky work
  QString logDir;        // terminal logs and sessions: the folder last used
  QString legendFile;    // the scope's channel names
  QString journalDir;    // the scope's journals of the last recordings
};

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  using PlacesSource = std::function<HelpPlaces()>;
  // Opens a folder in the desktop's file manager; tests put a recorder in its place.
  using FolderOpener = std::function<bool(const QUrl&)>;

  explicit HelpWindow(PlacesSource places, QWidget* parent = nullptr);

  void setFolderOpener(FolderOpener opener) { opener_ = std::move(opener); }
  // The short text of the commands without a window (the option table's --help).
  void setCommandsText(const QString& text);

  // The store the language choice is kept in (the choice takes effect at the next start);
  // without one the choice is not offered.
  void setLanguageStore(QSettings* store);

  // Shows the window over the one that asked, fresh places filled in.
  void showOver(QWidget* requester);

  const HelpPlaces& places() const { return places_; }

 private:
  // Controls, found by tests through their objectName.
  QLabel* LVersion = nullptr;
  QPushButton* BSettingsDir = nullptr;
  QPushButton* BBackupDir = nullptr;
  QPushButton* BLogDir = nullptr;
  QPushButton* BLegendDir = nullptr;
  QPushButton* BJournalDir = nullptr;
  QPlainTextEdit* MCommands = nullptr;
  QLabel* LStatus = nullptr;  // says when a folder could not be opened
  QPushButton* BClose = nullptr;
  QComboBox* CBLanguage = nullptr;  // the language of the next start
  QLabel* LLanguageNote = nullptr;

  void nameControls();
  void refresh();
  void showStoredLanguage();
  void openFolder(const QString& dir);

  PlacesSource source_;
  FolderOpener opener_;
  HelpPlaces places_;
  QSettings* store_ = nullptr;
};

}  // namespace fk
