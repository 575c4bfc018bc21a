#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/PubSub/PSObject.h"
#include "app/PubSub/PubSubTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionServiceImpl.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using platform::storage::UserDefaults;
using userpermissionservice_deps::FEKVirtualBackground;
using userpermissionservice_deps::WDFMeetingUserInfo;

// Hands out pending promises the test settles.
class FakeHelper : public userpermissionservice_deps::WDFUserPermissionHelper {
 public:
  // A pending promise and its continuations hold each other: what the test
  // left unanswered is cancelled, so that the chains go.
  ~FakeHelper() override {
    for (const auto& promise : userRequests) promise->cancel();
    for (const auto& promise : backgroundRequests) promise->cancel();
  }
  YOXPromisePtr getLocalUserInfo() override { return userRequests.emplace_back(YOXPromise::create()); }
  YOXPromisePtr getOrganizationBackgrounds() override { return backgroundRequests.emplace_back(YOXPromise::create()); }

  std::vector<YOXPromisePtr> userRequests;
  std::vector<YOXPromisePtr> backgroundRequests;
};

class Recorder : public PSObject {
 public:
  std::vector<MASUser> users;
  std::vector<std::vector<MASUser::OrganizationBackground>> backgrounds;
};

WDFMeetingUserInfo infoWith(std::vector<std::string> backgroundIDs = {}) {
  WDFMeetingUserInfo info;
  info.hasCreateMeetingSpacePermission = true;
  info.logUploadPolicy = userpermissionservice_deps::WDFLogUploadPolicyAlways;
  for (auto& id : backgroundIDs) info.organizationBackgrounds.push_back({id, "", ""});
  return info;
}

class UserPermissionServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = makeService(2);
    recorder = std::make_shared<Recorder>();
    service->addSubscriber<UserPermissionsChangedEvent>(
        recorder, [](Recorder& r, const UserPermissionsChangedEvent& e) { r.users.push_back(e.user()); },
        DispatchQueue::main());
    service->addSubscriber<UserOrganizationBackgroundsChangedEvent>(
        recorder,
        [](Recorder& r, const UserOrganizationBackgroundsChangedEvent& e) {
          r.backgrounds.push_back(e.organizationBackgrounds());
        },
        DispatchQueue::main());
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<UserPermissionServiceImpl> makeService(int64_t appIdentifier) {
    return std::make_shared<UserPermissionServiceImpl>(
        std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(appIdentifier, 4), helper, cache);
  }
  void answerUser(const WDFMeetingUserInfo& info) {
    helper->userRequests.back()->resolve(info);
    MainRunLoop::runUntilIdle();
  }
  void enterForeground() {
    platform::storage::NotificationCenter::defaultCenter().post(
        platform::storage::kApplicationWillEnterForegroundNotification);
    MainRunLoop::runUntilIdle();
  }
  MASUser storedUserWithBackgrounds(std::vector<MASUser::OrganizationBackground> backgrounds) {
    return MASUser(true, false, false, false, false, false, false, MASUser::LogUploadPolicy::always,
                   MASUser::CloudDenoiserPolicy::unavailable, MASUser::UpgradePath::upgradePathUnspecified,
                   std::move(backgrounds), {}, false);
  }

  platform::dispatch::ScopedManualClock clock;
  platform::storage::ScopedTemporaryHome home;
  UserDefaults::Ptr defaults = UserDefaults::atPath(home.path() / "defaults.json");
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("acct");
  std::shared_ptr<UserPermissionsCacheImpl> cache = std::make_shared<UserPermissionsCacheImpl>(account, defaults);
  std::shared_ptr<FakeHelper> helper = std::make_shared<FakeHelper>();
  std::shared_ptr<UserPermissionServiceImpl> service;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(UserPermissionServiceTest, FirstStartFetchesStoresAndPublishesOnce) {
  EXPECT_EQ(cache->cacheKey(), "com.zintra.orvandaKit.UserInfo_acct");
  EXPECT_FALSE(service->isRunning());
  service->start();
  service->start();
  ASSERT_EQ(helper->userRequests.size(), 1u);
  answerUser(infoWith({"unknown"}));

  ASSERT_TRUE(service->user());
  EXPECT_TRUE(service->user()->mayCreateMeetingSpace());
  ASSERT_EQ(recorder->users.size(), 1u);
  EXPECT_TRUE(recorder->users[0].organizationBackgrounds().empty());
  EXPECT_TRUE(defaults->dataForKey("com.zintra.orvandaKit.UserInfo_acct"));
}

TEST_F(UserPermissionServiceTest, ForegroundRefreshesOnlyAfterTheInterval) {
  service->start();
  answerUser(infoWith());
  ASSERT_EQ(helper->userRequests.size(), 1u);

  (*clock).advance(59min);
  pubsub_test::ScopedLogCapture logs;
  enterForeground();
  EXPECT_EQ(helper->userRequests.size(), 1u);
  bool loggedNoNeed = false;
  for (const auto& line : logs.lines()) loggedNoNeed |= line.text == "UserPermissionService: No need to refresh.";
  EXPECT_TRUE(loggedNoNeed);

  (*clock).advance(1min);
  enterForeground();
  ASSERT_EQ(helper->userRequests.size(), 2u);
  // The same record again: lastUpdate moves on, nothing is published.
  answerUser(infoWith());
  EXPECT_EQ(recorder->users.size(), 1u);
  EXPECT_EQ(service->lastUpdate(), platform::dispatch::clock().now());
  enterForeground();
  EXPECT_EQ(helper->userRequests.size(), 2u);
}

TEST_F(UserPermissionServiceTest, FailedFetchKeepsStateAndTheNextRefreshFetches) {
  service->start();
  helper->userRequests.back()->reject(Error("test", 7));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(service->user());
  EXPECT_FALSE(service->lastUpdate());
  EXPECT_TRUE(recorder->users.empty());
  service->refresh();
  EXPECT_EQ(helper->userRequests.size(), 2u);
}

TEST_F(UserPermissionServiceTest, StoredRecordOnAStoppedServiceIsNotRefetched) {
  cache->storeUser(storedUserWithBackgrounds({}));
  service->refresh();
  EXPECT_TRUE(helper->userRequests.empty());
}

TEST_F(UserPermissionServiceTest, ServerPoliciesMapToTheRecordsNumbering) {
  struct Case {
    int32_t log, denoiser, upgrade;
    MASUser::LogUploadPolicy expectedLog;
    MASUser::CloudDenoiserPolicy expectedDenoiser;
    MASUser::UpgradePath expectedUpgrade;
  };
  const Case cases[] = {
      {0, 0, 0, MASUser::LogUploadPolicy::never, MASUser::CloudDenoiserPolicy::unavailable,
       MASUser::UpgradePath::upgradePathUnspecified},
      {1, 1, 1, MASUser::LogUploadPolicy::always, MASUser::CloudDenoiserPolicy::on,
       MASUser::UpgradePath::companyComUpgradePath},
      {2, 2, 2, MASUser::LogUploadPolicy::clientDecides, MASUser::CloudDenoiserPolicy::off,
       MASUser::UpgradePath::appsIndividualUpgradePath},
      {9, 3, 9, MASUser::LogUploadPolicy::never, MASUser::CloudDenoiserPolicy::unavailable,
       MASUser::UpgradePath::upgradePathUnspecified},
  };
  service->start();
  for (const auto& c : cases) {
    service->clearCachedUser();
    service->refresh();
    WDFMeetingUserInfo info;
    info.logUploadPolicy = c.log;
    info.denoiserMode = c.denoiser;
    info.upgradePath = c.upgrade;
    answerUser(info);
    ASSERT_TRUE(service->user());
    EXPECT_EQ(service->user()->logUploadPolicy(), c.expectedLog) << c.log;
    EXPECT_EQ(service->user()->cloudDenoiserPolicy(), c.expectedDenoiser) << c.denoiser;
    EXPECT_EQ(service->user()->upgradePath(), c.expectedUpgrade) << c.upgrade;
  }
}

TEST_F(UserPermissionServiceTest, UserRefreshKeepsKnownBackgroundsInServerOrder) {
  cache->storeUser(storedUserWithBackgrounds({{"C", "uc", "Cee"}, {"A", "ua", "Ay"}}));
  service->start();  // a stored record but no fetch yet in this process: fetches
  answerUser(infoWith({"A", "B", "C"}));
  ASSERT_TRUE(service->user());
  const std::vector<MASUser::OrganizationBackground> expected = {{"A", "ua", "Ay"}, {"C", "uc", "Cee"}};
  EXPECT_EQ(service->user()->organizationBackgrounds(), expected);
}

TEST_F(UserPermissionServiceTest, BackgroundRefreshReplacesStoredBackgroundsOrOnlyPublishes) {
  service->refreshOrganizationBackgrounds();
  WDFMeetingUserInfo info;
  info.organizationBackgrounds = {FEKVirtualBackground{"A", "ua", "Ay"}};
  helper->backgroundRequests.back()->resolve(info);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(recorder->backgrounds.size(), 1u);
  EXPECT_FALSE(service->user());

  cache->storeUser(storedUserWithBackgrounds({}));
  service->refreshOrganizationBackgrounds();
  helper->backgroundRequests.back()->resolve(info);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(recorder->backgrounds.size(), 2u);
  const std::vector<MASUser::OrganizationBackground> expected = {{"A", "ua", "Ay"}};
  EXPECT_EQ(service->user()->organizationBackgrounds(), expected);
  EXPECT_FALSE(service->lastUpdate());

  // Unchanged backgrounds publish nothing.
  service->refreshOrganizationBackgrounds();
  helper->backgroundRequests.back()->resolve(info);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder->backgrounds.size(), 2u);
}

TEST_F(UserPermissionServiceTest, NativeClientIDFollowsTheAppIdentifier) {
  WDFMeetingUserInfo info;
  info.cseIdentityProviderFallback = {"Name", "https://d", "cid", {{3, {"three"}}, {5, {"five"}}}};
  EXPECT_EQ(makeService(4)->makeCSEIdentityProviderFallback(info).nativeClientID, "five");
  EXPECT_EQ(makeService(2)->makeCSEIdentityProviderFallback(info).nativeClientID, "three");
  info.cseIdentityProviderFallback.nativeOidcApplications.erase(3);
  EXPECT_EQ(makeService(0)->makeCSEIdentityProviderFallback(info).nativeClientID, std::nullopt);
  EXPECT_EQ(makeService(0)->makeCSEIdentityProviderFallback(info).clientID, "cid");
}

TEST_F(UserPermissionServiceTest, ContinuationsDoNothingOnceTheServiceIsGone) {
  service->start();
  auto pending = helper->userRequests.back();
  service.reset();
  pending->resolve(infoWith());
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(cache->loadUser());
}

TEST_F(UserPermissionServiceTest, UndecodableEntryReadsAsNoRecord) {
  defaults->setData(cache->cacheKey(), platform::storage::Data{'{', '}'});
  EXPECT_FALSE(service->user());
  defaults->setString(cache->cacheKey(), "not data");
  EXPECT_FALSE(service->user());
}

// Deactivation removes only that account's entry, through the registry.
TEST(UserPermissionWipeoutTest, ClearsOnlyTheDeactivatedAccount) {
  platform::storage::ScopedTemporaryHome home;
  static const _SRLBindingsRegistrationData* module = [] {
    SRLBindingsModuleBuilder builder;
    TUOAddUserPermissionServiceBindings(builder);
    return builder.build();
  }();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({module});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto a = EUKTumoAccountID::accountIDWithTumoID("a");
  auto b = EUKTumoAccountID::accountIDWithTumoID("b");
  MASUser user(true, true, true, true, true, true, true, MASUser::LogUploadPolicy::never,
               MASUser::CloudDenoiserPolicy::on, MASUser::UpgradePath::upgradePathUnspecified, {}, {}, false);
  UserPermissionsCacheImpl(a, UserDefaults::standard()).storeUser(user);
  UserPermissionsCacheImpl(b, UserDefaults::standard()).storeUser(user);

  UserPermissionServiceWipeoutImpl wipeout;
  EXPECT_EQ(wipeout.wipeoutHandlerQueue(), DispatchQueue::main());
  int completions = 0;
  wipeout.didDeactivateAccountWithID(a, [&] { ++completions; });
  wipeout.didDeactivateAccountWithID(nullptr, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(UserDefaults::standard()->objectForKey("com.zintra.orvandaKit.UserInfo_a"));
  EXPECT_TRUE(UserDefaults::standard()->objectForKey("com.zintra.orvandaKit.UserInfo_b"));

  SRLRegistry::setSharedInstance(previous);
  MainRunLoop::runUntilIdle();
}

}  // namespace
