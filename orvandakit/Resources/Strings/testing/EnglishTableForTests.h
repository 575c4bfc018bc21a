#pragma once

// Included by a test of any library whose texts come from the string table:
// the whole test program then reads the English table the build wrote beside
// the program, through the real accessors. Link the test with
// orvandakit_strings_english_for_tests.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bundle/MainBundle.h"

namespace orvandakit::strings::testing {

class EnglishTableEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::path(ORVANDA_ENGLISH_RESOURCES_DIR));
  }
  void TearDown() override { platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt); }
};

// One registration per program, however many tests include this.
inline ::testing::Environment* const kEnglishTableEnvironment =
    ::testing::AddGlobalTestEnvironment(new EnglishTableEnvironment);

}  // namespace orvandakit::strings::testing
