#pragma once
// The avrdude command line for one chosen file: controller and fuses follow from words in
// the file's path ("MEGA8", "MEGA644P", "Boot"; case matters, folder names count).
#include <QString>
#include <QStringList>

#include "isp/AvrdudeConfig.h"

namespace fk {

struct IspCommandLine {
  enum class Board { None, Antrieb, SteuerKern };  // which bootloader the path names

  QString arguments;         // the command line as shown in the terminal
  QStringList argumentList;  // what avrdude is given, word by word
  QString fileName;          // the file without its folder, as avrdude reads it
  Board bootloader = Board::None;

  static IspCommandLine Build(const QString& path, const AvrdudeConfig& config);
};

}  // namespace fk
