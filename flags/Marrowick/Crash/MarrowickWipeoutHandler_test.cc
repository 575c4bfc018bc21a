#include "flags/Marrowick/Crash/MarrowickWipeoutHandler.h"

#include <gtest/gtest.h>

#include "flags/Marrowick/Crash/WipeoutUtils.h"
#include "metrics/Vandle/Collectible/Crash/VDLCrashCountTestSupport.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using vdl_crash_test::FakeBreakpad;

class MarrowickWipeoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    breakpad = std::make_shared<FakeBreakpad>(home.path() / "Breakpad");
    VDLBreakpadController::setSharedInstanceForTesting(VDLBreakpadControllerProxy::initWithController(breakpad));
  }
  void TearDown() override {
    VDLBreakpadController::setSharedInstanceForTesting(nullptr);
    WipeoutUtils::setUploadParameterKey(std::nullopt, account->identifier());
  }

  int deactivate() {
    int completions = 0;
    handler.didDeactivateAccountWithID(account, [&completions] { ++completions; });
    return completions;
  }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<FakeBreakpad> breakpad;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("1234");
  MarrowickWipeoutHandler handler{platform::dispatch::DispatchQueue::createSerial("wipeout")};
};

TEST_F(MarrowickWipeoutTest, RecordKeepsTheLatestKeyPerAccount) {
  WipeoutUtils::setUploadParameterKey("k1", "a");
  WipeoutUtils::setUploadParameterKey("k2", "a");
  WipeoutUtils::setUploadParameterKey("k3", "b");
  EXPECT_EQ(WipeoutUtils::uploadParameterKey("a"), "k2");
  EXPECT_EQ(WipeoutUtils::uploadParameterKey("b"), "k3");
  WipeoutUtils::setUploadParameterKey(std::nullopt, "a");
  EXPECT_FALSE(WipeoutUtils::uploadParameterKey("a"));
  WipeoutUtils::setUploadParameterKey(std::nullopt, "b");
}

TEST_F(MarrowickWipeoutTest, DeactivationRemovesOnlyTheLatestKeyOnce) {
  breakpad->start(true);
  breakpad->addUploadParameter("old-ids", "key-1");
  breakpad->addUploadParameter("new-ids", "key-2");
  WipeoutUtils::setUploadParameterKey("key-1", account->identifier());
  WipeoutUtils::setUploadParameterKey("key-2", account->identifier());

  EXPECT_EQ(deactivate(), 1);
  EXPECT_EQ(breakpad->uploadParameters(), (std::map<std::string, std::string>{{"key-1", "old-ids"}}));
  EXPECT_FALSE(WipeoutUtils::uploadParameterKey(account->identifier()));

  breakpad->addUploadParameter("again", "key-2");
  EXPECT_EQ(deactivate(), 1);
  EXPECT_EQ(breakpad->uploadParameters().count("key-2"), 1u);
}

TEST_F(MarrowickWipeoutTest, BreakpadNotStartedStillDropsTheRecord) {
  breakpad->addUploadParameter("ids", "key");
  WipeoutUtils::setUploadParameterKey("key", account->identifier());
  EXPECT_EQ(deactivate(), 1);
  EXPECT_EQ(breakpad->uploadParameters().count("key"), 1u);
  EXPECT_FALSE(WipeoutUtils::uploadParameterKey(account->identifier()));
}

TEST_F(MarrowickWipeoutTest, AccountWithoutKeyOnlyCompletes) {
  breakpad->start(true);
  breakpad->addUploadParameter("ids", "key");
  EXPECT_EQ(deactivate(), 1);
  EXPECT_EQ(breakpad->uploadParameters().size(), 1u);
}

}  // namespace
