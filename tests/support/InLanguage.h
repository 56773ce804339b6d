#pragma once
// The program's texts in one language for the length of a scope, German again after it, as
// the program installs them at its start.
#include <gtest/gtest.h>

#include "core/Language.h"

namespace fk::test {

class InLanguage {
 public:
  explicit InLanguage(Language language) { EXPECT_TRUE(InstallLanguage(language)); }
  ~InLanguage() { InstallLanguage(Language::German); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace fk::test
