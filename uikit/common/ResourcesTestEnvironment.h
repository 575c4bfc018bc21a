#pragma once

// The tests read the bundles the build copied beside the program; the kit
// keeps its base bundle for the process, so it is set before any test.

#include <gtest/gtest.h>

#include "platform/bundle/MainBundle.h"

namespace uikit_common_test {

class BuiltResources : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::path(ORVANDA_BUILT_RESOURCES_DIR));
  }
};

inline ::testing::Environment* const kBuiltResources = ::testing::AddGlobalTestEnvironment(new BuiltResources);

}  // namespace uikit_common_test
