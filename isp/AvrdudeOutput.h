#pragma once
// avrdude's error output cut into lines, each marked when it reports an error, so the
// terminal can show those in their own colour. A line is held until it ends; avrdude's
// progress bars ("Writing | ###") and a line left unfinished while avrdude waits (flush())
// are handed on as they come, the rest of such a line when it ends.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <vector>

namespace fk {

class AvrdudeOutput {
 public:
  struct Span {
    QString text;  // line ends as "\n"
    bool error = false;
    bool operator==(const Span&) const = default;
  };

  std::vector<Span> take(const QByteArray& piece);
  // The unfinished line as far as it has come.
  std::vector<Span> flush();
  bool holding() const { return !pending_.isEmpty(); }
  // Whether everything handed on so far ended with a line end (or nothing was).
  bool atLineStart() const { return atLineStart_; }

  // Words with which avrdude (7.x: "avrdude error: ...", "avrdude OS error: ..."; older
  // versions: "avrdude: ser_open(): can't open device ...") reports an error.
  static bool ReportsError(QStringView line);
  static bool IsProgressBar(QStringView line);

 private:
  void emitLineEnd(std::vector<Span>& out, QString tail);
  void emitPart(std::vector<Span>& out, const QString& text, bool error);

  QStringDecoder decoder_{QStringDecoder::System};
  QString line_;               // the current line as far as it has come
  QString pending_;            // its part not handed on yet
  bool lastWasError_ = false;  // indented lines below an error belong to it
  bool atLineStart_ = true;
};

}  // namespace fk
