#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsServiceImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "orvandakit/Services/UserExperimentsService/TUOFakeAccountsService.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using device_experiments_deps::MarrowickFlagPackage;
using platform::dispatch::MainRunLoop;
using tuo_test::FakeAccountsService;
using tuo_test::tumoAccount;
using user_experiments_deps::TUOUserStableFlags;

class FakeUserFlags : public TUOUserStableFlags {
 public:
  explicit FakeUserFlags(std::string package) : package_(std::move(package)) {}
#define TUO_USER_STABLE_FLAG(type, property, flagName, defaultValue) \
  type property() const override {                                     \
    auto it = values.find(#property);                                  \
    return it == values.end() ? defaultValue : it->second;             \
  }
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsTable.inc"
  std::string experimentIDsString() const override { return "ids"; }
  std::string package() const override { return package_; }
  std::map<std::string, bool> values;

 private:
  std::string package_;
};

class RecordingManager : public device_experiments_deps::MarrowickManager {
 public:
  void annotateBreakpadReports(const std::shared_ptr<MarrowickFlagPackage>& flags) override {
    breakpad.push_back(flags->package());
  }
  void annotateCrashpadReports(const std::shared_ptr<MarrowickFlagPackage>& flags) override {
    crashpad.push_back(flags->package());
  }
  std::vector<std::string> breakpad, crashpad;
};

struct Fixture {
  explicit Fixture(const std::string& id = "111") {
    accountID = EUKTumoAccountID::accountIDWithTumoID(id);
    flags = std::make_shared<FakeUserFlags>("user.stable#@app/" + id);
    auto deps = std::make_shared<UserExperimentsServiceImplDepsImpl>(
        accountID, [this] { return std::shared_ptr<OIVAccountsService>(accounts); },
        [this] { return std::shared_ptr<device_experiments_deps::MarrowickManager>(manager); });
    service = std::make_shared<TUOUserExperimentsServiceImpl>(
        accountID, deps, TUOUserExperimentsServiceImpl::FlagsProvider([this] {
          ++flagGets;
          return std::shared_ptr<TUOUserStableFlags>(flags);
        }));
  }
  EUKAccountIDRef accountID;
  std::shared_ptr<FakeAccountsService> accounts = std::make_shared<FakeAccountsService>();
  std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
  std::shared_ptr<FakeUserFlags> flags;
  std::atomic<int> flagGets{0};
  std::shared_ptr<TUOUserExperimentsServiceImpl> service;
};

TEST(UserExperimentsTest, FirstReadWithoutForegroundAccountCachesAndSubscribesOnly) {
  Fixture f;
  f.flags->values["PairingV1__enabled"] = true;
  EXPECT_TRUE(f.service->isPairingV1Enabled());
  f.flags->values["PairingV1__enabled"] = false;
  EXPECT_TRUE(f.service->isPairingV1Enabled());
  EXPECT_TRUE(f.service->isSubscribedToAccountList());
  EXPECT_EQ(f.accounts->subscriberCount(), 1u);
  EXPECT_TRUE(f.manager->breakpad.empty());
}

TEST(UserExperimentsTest, ForegroundAccountIsAnnotatedOnFirstRead) {
  Fixture f;
  f.accounts->setForeground({tumoAccount("111"), tumoAccount("222")});
  EXPECT_FALSE(f.service->isTestFeatureEnabled());
  f.service->isHandRaisePolishEnabled();
  EXPECT_EQ(f.manager->breakpad, std::vector<std::string>{"user.stable#@app/111"});
  EXPECT_EQ(f.manager->crashpad, f.manager->breakpad);
}

TEST(UserExperimentsTest, ComingToTheFrontLaterAnnotatesBothReports) {
  Fixture f;
  f.accounts->setForeground({tumoAccount("222"), tumoAccount("111")});
  f.service->isTestFeatureEnabled();
  EXPECT_TRUE(f.manager->breakpad.empty());

  // Other event types do nothing.
  for (auto type : {OIVAccountListUpdateTypeAccountsAdded, OIVAccountListUpdateTypeAccountsActivated,
                    OIVAccountListUpdateTypeForegroundAccountsWillChange}) {
    f.accounts->send(OIVAccountListUpdatedEvent::create(type, {tumoAccount("111")}));
  }
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(f.manager->breakpad.empty());

  f.accounts->send(OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts({tumoAccount("111")}));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !f.manager->crashpad.empty(); }));
  EXPECT_EQ(f.manager->breakpad, std::vector<std::string>{"user.stable#@app/111"});
  EXPECT_EQ(f.manager->crashpad, std::vector<std::string>{"user.stable#@app/111"});
}

TEST(UserExperimentsTest, FixedAnswersReadNothingAndNeverSubscribe) {
  Fixture f;
  f.accounts->setForeground({tumoAccount("111")});
  EXPECT_FALSE(f.service->isSorvelEmailOptInEnabled());
  EXPECT_FALSE(f.service->isRoomCheckInEnabled());
  EXPECT_FALSE(f.service->areMigPremeetingNotificationsEnabled());
  EXPECT_EQ(f.flagGets, 0);
  EXPECT_FALSE(f.service->hasReadFlagsOnce());
  EXPECT_EQ(f.accounts->subscriberCount(), 0u);
  EXPECT_TRUE(f.manager->breakpad.empty());
}

TEST(UserExperimentsTest, EventsAfterTheServiceIsGoneDoNothing) {
  Fixture f;
  f.service->isTestFeatureEnabled();
  f.accounts->send(OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts({tumoAccount("111")}));
  f.service.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(f.manager->breakpad.empty());
}

TEST(UserExperimentsTest, AssignedAnswersReplaceTheCache) {
  Fixture f;
  f.service->set_isMigAPNSNotificationsEnabled(true);
  EXPECT_TRUE(f.service->isMigAPNSNotificationsEnabled());
  EXPECT_EQ(f.flagGets, 0);
  EXPECT_EQ(f.service->valueForSelector("isMigAPNSNotificationsEnabled"), true);
  EXPECT_FALSE(f.service->valueForSelector("isUnknown"));
}

}  // namespace
