#pragma once
// The flight-controller settings window: reads a parameter set from the board, edits it,
// writes it back, saves it to and loads it from a parameter file. The logic lives in
// ParameterTransfer, ParameterFile and EditorRules; this window binds its controls to them.
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "link/Services.h"
#include "settings/ParameterHistory.h"
#include "settings/ParameterSet.h"
#include "settings/ParameterStore.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace fk {

class ChannelBars;
class CheckGroup;
class HistoryDialog;
class LoopArrow;
class ParameterTransfer;
class PollingHook;
class ValueField;

class TFFK_Config : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kValueFields = 38;
  static constexpr int kChannels = 8;
  static constexpr int kAusrichtungPage = 3;

  explicit TFFK_Config(fk::Services& services, QWidget* parent = nullptr);
  ~TFFK_Config() override;

  // Read, write and the display mode go through the debug window's tick and address.
  // The debug window's polling, stopped around each transfer; the window set owns it.
  void setPollingHook(fk::PollingHook* hook);
  // Where the sets are kept before each write, and how many; the per-user history unless set.
  void setHistory(const QString& root, int count);
  fk::ParameterHistory& history() { return *history_; }
  // The program's first argument; "/no_fk" shows the pages before a set arrives.
  void setFirstArgument(const QString& argument) { firstArgument_ = argument; }

  fk::ParameterTransfer& transfer() { return *transfer_; }
  fk::ParameterStore& store() { return store_; }

 signals:
  void helpRequested(QWidget* requester);

 public:
  fk::ValueField* field(const char* control) const;

  // Record to controls, controls to record.
  void ShowSet();
  void BuildRecord();
  void AskDependentOptions();
  // Checks every value field as leaving it does and shows what was refused; false when
  // anything was, so nothing is written.
  bool FieldsHoldValues();
  // Shows the boxes for texts refused so far; how many there were.
  int ShowRefusals();
  void SetChannelBar(int index, int value);
  // The controls differ from the set last read from (or written to) the board; the caption
  // then starts with "*".
  bool hasUnwrittenEdits() const;

  // "Satz 3 "Name" vom 2026-12-21 14:02:03"
  static QString EntryTitle(const fk::ParameterHistory::Entry& entry);
  static QString WriteBackQuestion(const fk::ParameterHistory::Entry& entry, bool unwrittenEdits);

 public slots:
  void FK_ReadParamClick();
  void FK_WriteParamClick();
  // "Write": the set written and read back; true when the board holds it.
  bool WriteAndCompare();
  void BParamLoadClick();
  void BParamSaveClick();
  // "Vergleichen...": the shown set against a parameter file.
  void BCompareClick();
  // "Verlauf...": the sets kept before each write, to compare and to write back.
  void BHistoryClick();
  // "OK", Escape and the close box end here: unwritten edits are asked about first.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Controls, named as in the board's documentation (their objectName).
  QTabWidget* PageControl1 = nullptr;
  QLabel* LNoData = nullptr;  // behind the page area
  QLineEdit* EName = nullptr;
  fk::CheckGroup* CBGlobalConfig = nullptr;
  // SE_Nick, SE_Roll, SE_Gas, SE_GIER, SE_Poti1 ... SE_Poti4: record bytes 0 to 7.
  std::array<QSpinBox*, kChannels> ChannelFields{};
  fk::ChannelBars* RxChannels = nullptr;
  std::array<fk::ValueField*, kValueFields> ValueFields{};  // field index order
  fk::ValueField* CBAusrichtung = nullptr;
  fk::LoopArrow* LoopUp = nullptr;
  fk::LoopArrow* LoopDown = nullptr;
  fk::LoopArrow* LoopLeft = nullptr;
  fk::LoopArrow* LoopRight = nullptr;
  QCheckBox* ChkServoNickInvert = nullptr;
  QSpinBox* SE_ParamSet = nullptr;
  QPushButton* FK_ReadParam = nullptr;
  QPushButton* FK_WriteParam = nullptr;
  QPushButton* BParamLoad = nullptr;
  QPushButton* BParamSave = nullptr;
  QPushButton* BCompare = nullptr;  // "Vergleichen..."
  QPushButton* BOk = nullptr;
  QLabel* LStatus = nullptr;     // what the last write, load or comparison gave
  QPushButton* BHelp = nullptr;  // "Hilfe", also F1

  QWidget* buildConfigurationPage();
  void nameControls();
  QWidget* buildChannelsPage();
  QWidget* buildLoopingPage();
  QWidget* buildFieldPage(const char* page, const QString& description);
  QWidget* buildBottomPanel();
  void addFields(QGridLayout* grid, const char* page, int& row);
  void FormShow();
  void syncPageArea();
  // The record the controls give, over the working record's other bytes; no boxes.
  fk::ParameterSet RecordFromControls() const;
  fk::ParameterSet RecordFromControls(const fk::ParameterSet& base) const;
  // The set the board holds, as the window then shows it.
  void takeAsBoardSet(const fk::ParameterSet& set, bool shown);
  void updateCaption();
  void setStatus(const QString& text);
  void watchEdits();
  // A set from the board: shown, unless it would replace unwritten edits unasked.
  void takeReceivedSet();
  void showBoardSet();
  // "Verwerfen" or "Abbrechen" about unwritten edits; true to discard them.
  bool askDiscard();
  // The one write of a set: what the board holds is read and kept in the history first,
  // then recordFor(what it held) is written and read back. showBoard shows the board's set
  // afterwards even when it differs (the window's own edits are not at stake).
  using RecordFor = std::function<fk::ParameterSet(const fk::ParameterSet& onBoard)>;
  bool writeRecord(int number, const RecordFor& recordFor, bool showBoard);
  void compareWithEntry(const fk::ParameterHistory::Entry& picked);
  void writeBackEntry(const fk::ParameterHistory::Entry& picked);
  void refreshHistoryDialog();

  fk::Services& services_;
  fk::ParameterStore store_;
  std::unique_ptr<fk::ParameterTransfer> transfer_;
  QString firstArgument_;
  // What the board holds as far as the window knows, and that set as the controls show it.
  fk::ParameterSet boardRecord_;
  fk::ParameterSet boardShown_;
  int boardSetNumber_ = 1;
  bool boardKnown_ = false;
  QString caption_;  // the caption without the mark
  bool showing_ = false;
  bool readingBack_ = false;
  bool busy_ = false;
  bool asking_ = false;         // a question about unwritten edits is open
  bool discardAgreed_ = false;  // "Read" was asked about: its set replaces the edits
  QString fileDir_;
  QStringList pendingRefusals_;
  std::unique_ptr<fk::ParameterHistory> history_;
  fk::HistoryDialog* historyDialog_ = nullptr;
  QPushButton* BHistory = nullptr;  // "Verlauf..."
};

}  // namespace fk
