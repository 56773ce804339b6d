#include "HeadlessCommands.h"

namespace fk::cli {

int RunHeadlessCommand(const QStringList& arguments) {
  Q_UNUSED(arguments);
  return -1;
}

}  // namespace fk::cli
