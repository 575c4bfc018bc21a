// Every test of this program runs with a temporary data root: the shared
// crash helper and the standard user defaults the entry reaches are
// process-wide and would otherwise write into the user's real data folder.

#include <gtest/gtest.h>

#include <memory>

#include "platform/storage/ScopedTemporaryHome.h"

namespace {

class TemporaryHomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { home_ = std::make_unique<platform::storage::ScopedTemporaryHome>(); }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<platform::storage::ScopedTemporaryHome> home_;
};

[[maybe_unused]] ::testing::Environment* const kTemporaryHome =
    ::testing::AddGlobalTestEnvironment(new TemporaryHomeEnvironment);

}  // namespace
