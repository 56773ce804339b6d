#pragma once
// The translation context of every text the headless commands show: CliTexts::tr("...").
#include <QCoreApplication>

namespace fk::cli {

struct CliTexts {
  Q_DECLARE_TR_FUNCTIONS(CliTexts)
};

}  // namespace fk::cli
