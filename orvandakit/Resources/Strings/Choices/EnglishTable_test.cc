// Every test of this folder reads the English table the build wrote beside
// the program, through the real accessors.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bundle/MainBundle.h"

namespace {

class EnglishTable : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::path(ORVANDA_ENGLISH_RESOURCES_DIR));
  }
  void TearDown() override { platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt); }
};

[[maybe_unused]] ::testing::Environment* const kEnglishTable = ::testing::AddGlobalTestEnvironment(new EnglishTable);

}  // namespace
