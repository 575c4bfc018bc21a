#include <gtest/gtest.h>

#include <mutex>

#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/SSO/OIVFakeIdentityProvider.h"
#include "accounts/core/SSO/OIVSSOAccountsSource.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/DispatchSync.h"

namespace {

using namespace accounts_core_sso_testing;
using platform::dispatch::DispatchSemaphore;
using namespace std::chrono_literals;

class RecordingDelegate : public OIVAccountsExternalSourceDelegate {
 public:
  void didUpdateAccount(const std::shared_ptr<const OIVAccount>& account) override {
    {
      std::lock_guard lock(mutex);
      calls.push_back("account:" + account->accountId()->identifier());
    }
    signal.signal();
  }
  void didUpdateAccounts() override {
    {
      std::lock_guard lock(mutex);
      calls.push_back("accounts");
    }
    signal.signal();
  }
  std::vector<std::string> waitForCalls(size_t count) {
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(signal.wait(10s));
    std::lock_guard lock(mutex);
    return calls;
  }
  std::mutex mutex;
  std::vector<std::string> calls;
  DispatchSemaphore signal{0};
};

std::any await(const YOXPromisePtr& promise) {
  auto result = YOXPromise::waitSyncWithTimeout(10, [&] { return promise; });
  if (result.error()) return *result.error();
  return result.result();
}

std::shared_ptr<const OIVAccount> accountIn(const std::any& result) {
  auto* account = std::any_cast<std::shared_ptr<const OIVAccount>>(&result);
  return account ? *account : nullptr;
}

SSOProfile profile(std::set<std::string> types, std::string avatar = "https://img.example/a.png") {
  SSOProfile p;
  p.primaryProfileImageURL = avatar;
  p.profileImage = platform::ui::Image::named("avatar");
  p.ownerUserTypes = std::move(types);
  return p;
}

class SSOAccountsSourceTest : public ::testing::Test {
 protected:
  void startSource() {
    source_ = OIVSSOAccountsSource::create(nullptr, sso_, {false, &center_});
    source_->setDelegate(delegate_);
    source_->waitForSSOQueueToDrain();
  }
  std::shared_ptr<const OIVAccount> stored(const std::string& id) {
    for (const auto& account : source_->accounts()) {
      if (account->accountId()->identifier() == id) return account;
    }
    return nullptr;
  }
  int fetches() {
    std::lock_guard lock(sso_->profiles->mutex);
    return sso_->profiles->fetches;
  }

  platform::storage::NotificationCenter center_;
  std::shared_ptr<FakeSSOService> sso_ = std::make_shared<FakeSSOService>();
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<OIVSSOAccountsSource> source_;
};

TEST(SSOAccountMappingTest, UserTypeFollowsTheFirstMatchingOwnerType) {
  const std::pair<std::set<std::string>, uint64_t> cases[] = {
      {{"ZPLUS_DISABLED_BY_ADMIN", "ZPLUS_USER"}, 3},
      {{"ZPLUS_USER", "ZINTRA_USER"}, 2},
      {{"ZINTRA_USER"}, 1},
      {{"OTHER"}, 0},
      {{}, 0},
  };
  for (const auto& [types, expected] : cases) EXPECT_EQ(OIVSSOAccountsSource::userTypeForProfile(profile(types)), expected);
}

TEST(SSOAccountMappingTest, IdentityAndProfileFields) {
  auto identity = FakeSSOService::makeIdentity("u1", std::nullopt, "u1@example.com");
  auto bare = OIVSSOAccountsSource::accountFromSSOIdentity(identity, std::nullopt);
  EXPECT_EQ(bare->displayName(), "");
  OIVSSOAccountBuilder bareFields(*bare);
  EXPECT_EQ(bareFields.emailAddress, "u1@example.com");
  EXPECT_EQ(bareFields.userType, 0u);
  EXPECT_FALSE(bareFields.avatarURL.has_value());

  OIVSSOAccountBuilder full(*OIVSSOAccountsSource::accountFromSSOIdentity(identity, profile({"ZINTRA_USER"})));
  EXPECT_EQ(full.avatarURL, "https://img.example/a.png");
  EXPECT_EQ(full.userType, 1u);
}

TEST_F(SSOAccountsSourceTest, ListChangesReachTheDelegateOnlyWhenAccountsDiffer) {
  sso_->add(FakeSSOService::makeIdentity("u1", "One"));
  startSource();
  ASSERT_NE(stored("u1"), nullptr);
  EXPECT_EQ(stored("u1")->displayName(), "One");
  const int fetchesAtStart = fetches();

  // Same identities: nothing to tell, no refreshes.
  center_.post(kKestrowIdentityListDidChange);
  source_->waitForSSOQueueToDrain();
  EXPECT_EQ(fetches(), fetchesAtStart);

  // A new identity: one didUpdateAccounts (the earlier post made none).
  sso_->add(FakeSSOService::makeIdentity("u2", "Two"));
  center_.post(kKestrowIdentityListDidChange);
  auto calls = delegate_->waitForCalls(1);
  EXPECT_EQ(calls, std::vector<std::string>{"accounts"});
  EXPECT_NE(stored("u2"), nullptr);
}

TEST_F(SSOAccountsSourceTest, StaleCachedProfileIsFetchedFreshOneIsNot) {
  auto identity = FakeSSOService::makeIdentity("u1", "One");
  sso_->add(identity);
  const auto cachedProfile = profile({"ZINTRA_USER"});
  sso_->profiles->cached["u1"] = cachedProfile;
  startSource();
  EXPECT_EQ(fetches(), 0);

  sso_->profiles->stale.push_back(cachedProfile);
  sso_->profiles->fetched["u1"] = profile({"ZPLUS_USER"});
  auto refreshed = accountIn(await(source_->refreshAccountWithSSOIdentity(identity)));
  EXPECT_EQ(fetches(), 1);
  ASSERT_NE(refreshed, nullptr);
  EXPECT_EQ(OIVSSOAccountBuilder(*refreshed).userType, 2u);
  EXPECT_EQ(delegate_->waitForCalls(1), std::vector<std::string>{"account:u1"});
}

TEST_F(SSOAccountsSourceTest, FailedFetchDropsProfileDataButKeepsNameAndEmail) {
  auto identity = FakeSSOService::makeIdentity("u1", "One", "one@example.com");
  sso_->add(identity);
  sso_->profiles->cached["u1"] = profile({"ZINTRA_USER"});
  startSource();
  ASSERT_TRUE(OIVSSOAccountBuilder(*stored("u1")).avatarURL.has_value());

  sso_->profiles->cached.clear();  // forces a fetch, which fails
  auto refreshed = accountIn(await(source_->refreshAccountWithSSOIdentity(identity)));
  ASSERT_NE(refreshed, nullptr);
  OIVSSOAccountBuilder fields(*stored("u1"));
  EXPECT_FALSE(fields.avatarURL.has_value());
  EXPECT_EQ(fields.avatarImage, nullptr);
  EXPECT_EQ(fields.userType, 0u);
  EXPECT_EQ(fields.emailAddress, "one@example.com");
  EXPECT_EQ(stored("u1")->displayName(), "One");
}

TEST_F(SSOAccountsSourceTest, DisabledProfileSourceRefreshesAtOnceWithoutStoring) {
  auto identity = FakeSSOService::makeIdentity("u1", "One");
  sso_->add(identity);
  sso_->config.disableProfileSource = true;
  sso_->profiles->cached["u1"] = profile({"ZINTRA_USER"});
  startSource();
  auto before = stored("u1");
  EXPECT_EQ(OIVSSOAccountBuilder(*before).userType, 0u);

  auto promise = source_->refreshAccountWithSSOIdentity(FakeSSOService::makeIdentity("u1", "Renamed"));
  EXPECT_FALSE(promise->isPending());
  EXPECT_EQ(accountIn(await(promise))->displayName(), "Renamed");
  EXPECT_EQ(stored("u1")->displayName(), "One");
}

TEST_F(SSOAccountsSourceTest, RefreshNeverAddsAnAccount) {
  startSource();
  auto result = await(source_->refreshAccountWithSSOIdentity(FakeSSOService::makeIdentity("gone")));
  auto* error = YOXErrorFromResult(result);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->is("OIVSSOAccountsSource.ErrorDomain", 5));
  EXPECT_TRUE(source_->accounts().empty());
}

TEST_F(SSOAccountsSourceTest, DeletionForgetsTheIdentityOrJustTheEntry) {
  sso_->add(FakeSSOService::makeIdentity("u1"));
  sso_->add(FakeSSOService::makeIdentity("u2"));
  startSource();

  sso_->forgetError = Error("test.forget", 2);
  auto failed = await(source_->deleteAccountWithID(EUKTumoAccountID::accountIDWithTumoID("u1"), {}));
  ASSERT_NE(YOXErrorFromResult(failed), nullptr);
  EXPECT_NE(stored("u1"), nullptr);

  sso_->forgetError.reset();
  auto removed = await(source_->deleteAccountWithID(EUKTumoAccountID::accountIDWithTumoID("u1"), {}));
  EXPECT_EQ(std::any_cast<EUKAccountIDRef>(removed)->identifier(), "u1");
  EXPECT_EQ(stored("u1"), nullptr);
  EXPECT_EQ(sso_->forgets, 2);

  // The identity is already gone: only the local entry goes.
  sso_->remove("u2");
  auto dropped = await(source_->deleteAccountWithID(EUKTumoAccountID::accountIDWithTumoID("u2"), {}));
  EXPECT_EQ(std::any_cast<EUKAccountIDRef>(dropped)->identifier(), "u2");
  EXPECT_TRUE(source_->accounts().empty());
  EXPECT_EQ(sso_->forgets, 2);
}

TEST_F(SSOAccountsSourceTest, ProfileNotificationWithoutIdentityIsReported) {
  startSource();
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { center_.post(kSSOProfileSourceProfileDidUpdate); }), 1);
}

TEST(SSOAccountsSourceStartTest, NullSignOnServiceIsReportedAndLeavesTheSourceEmpty) {
  platform::storage::NotificationCenter center;
  std::shared_ptr<OIVSSOAccountsSource> source;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [&] { source = OIVSSOAccountsSource::create(nullptr, nullptr, {false, &center}); }),
            1);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->accounts().empty());
}

}  // namespace
