#pragma once
// Test doubles for the terminal and the dialogs.
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "core/Dialogs.h"
#include "core/TerminalSink.h"

namespace fk::test {

class RecordingTerminal : public TerminalSink {
 public:
  struct Piece {
    TermColor color;
    QString text;
  };
  void feedReceived(const char* data, std::size_t count) override {
    received.append(data, static_cast<qsizetype>(count));
  }
  void writeText(const QString& text) override {
    if (!pieces.empty() && pieces.back().color == color) pieces.back().text += text;
    else pieces.push_back({color, text});
  }
  void setColor(TermColor c) override { color = c; }
  void clear() override {
    pieces.clear();
    ++clears;
  }
  // Everything the program wrote, without colours.
  QString text() const {
    QString all;
    for (const auto& p : pieces) all += p.text;
    return all;
  }

  QByteArray received;
  std::vector<Piece> pieces;
  TermColor color = TermColor::White;
  int clears = 0;
};

class ScriptedDialogs : public Dialogs {
 public:
  struct Asked {
    QString caption;
    QString text;
    DlgIcon icon;
    DlgButtons buttons;
    QStringList choices;  // the buttons of a choose() question
  };
  DlgAnswer message(const QString& caption, const QString& text, DlgIcon icon,
                    DlgButtons buttons) override {
    asked.push_back({caption, text, icon, buttons, {}});
    if (whileOpen) whileOpen(caption);
    if (!answers.empty()) {
      const DlgAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == DlgButtons::Ok ? DlgAnswer::Ok : DlgAnswer::No;
  }
  // Answered from picks; none left is Enter, the default button.
  int choose(const QString& caption, const QString& text, DlgIcon icon, const QStringList& buttons,
             int defaultButton, int cancelButton) override {
    asked.push_back({caption, text, icon, DlgButtons::Ok, buttons});
    chooseDefaults.push_back({defaultButton, cancelButton});
    if (whileOpen) whileOpen(caption);
    if (picks.empty()) return defaultButton;
    const int pick = picks.front();
    picks.pop_front();
    return pick;
  }
  QString openFile(const QString& caption, QString& dir, const QString&) override {
    fileCaptions << caption;
    if (whileOpen) whileOpen(caption);
    return nextFile(dir);
  }
  // As the real dialog does, a name without a suffix gets the default suffix, and an existing
  // file to be replaced is asked about: replaced only when replaceExisting says so (else the
  // person said No and cancelled).
  QString saveFile(const QString& caption, QString& dir, const QString&, DlgSave mode,
                   const QString& defaultSuffix) override {
    fileCaptions << caption;
    saveModes.push_back(mode);
    if (whileOpen) whileOpen(caption);
    QString f = nextFile(dir);
    if (f.isEmpty()) return f;
    if (!defaultSuffix.isEmpty() && QFileInfo(f).suffix().isEmpty())
      f += QLatin1Char('.') + defaultSuffix;
    if (mode == DlgSave::ConfirmReplace && QFileInfo::exists(f)) {
      replaceQuestions << f;
      if (!replaceExisting) return {};
    }
    return f;
  }

  std::vector<Asked> asked;
  std::deque<DlgAnswer> answers;
  std::deque<int> picks;                            // answers to choose(), as button indexes
  std::vector<std::pair<int, int>> chooseDefaults;  // default and cancel button of each
  QStringList files;  // answers to file dialogs, in order; none left means cancel
  QStringList fileCaptions;
  bool replaceExisting = true;
  // Runs while a box or a file dialog is open, with its caption: a person takes a while.
  std::function<void(const QString&)> whileOpen;
  QStringList replaceQuestions;    // the existing files the save dialog asked about
  std::vector<DlgSave> saveModes;  // of each save dialog, in order

 private:
  QString nextFile(QString& dir) {
    if (files.isEmpty()) return {};
    const QString f = files.takeFirst();
    const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) dir = f.left(slash);
    return f;
  }
};

// The terminal's pieces as "<G>text</G>" (W, G, Y, R for white, green, yellow, light red).
inline QString Tagged(const RecordingTerminal& t) {
  QString out;
  for (const auto& p : t.pieces) {
    const char* tag = p.color == TermColor::Green      ? "G"
                      : p.color == TermColor::Yellow   ? "Y"
                      : p.color == TermColor::LightRed ? "R"
                                                       : "W";
    out += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), p.text);
  }
  return out;
}

}  // namespace fk::test
