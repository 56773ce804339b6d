#pragma once
#include "settings/ParameterSet.h"

namespace fk {

// Six slots; slot 0 is the working record every display, edit, file and write uses.
struct ParameterStore {
  static constexpr int kSlots = 6;
  std::array<ParameterSet, kSlots> sets{};
  ParameterSet& working() { return sets[0]; }
  const ParameterSet& working() const { return sets[0]; }
};

}  // namespace fk
