#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "qem/Services/AppSwitching/QEMPellarkServiceImpl.h"

#include <gtest/gtest.h>

#include "accounts/core/SSO/OIVFakeIdentityProvider.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"

namespace {

class FakeAccounts : public qem_host_test::AccountsServiceDefaults<> {
 public:
  std::vector<OIVAccountRef> activeAccounts() const override { return active; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return foreground; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel>) override {}
  std::vector<OIVAccountRef> active;
  std::vector<OIVAccountRef> foreground;
};

using FakeSSO = accounts_core_sso_testing::FakeSSOService;

class CountingComponents : public PellarkComponents {
 public:
  void setupComponents(const std::vector<std::string>& components, const std::string& apiKey,
                       std::shared_ptr<SSOService> authService, CurrentIdentityBlock current,
                       SignedInIdentitiesBlock signedIn) override {
    ++setups;
    lastComponents = components;
    lastAPIKey = apiKey;
    PellarkComponents::setupComponents(components, apiKey, std::move(authService), std::move(current),
                                       std::move(signedIn));
  }
  int setups = 0;
  std::vector<std::string> lastComponents;
  std::string lastAPIKey;
};

OIVAccountRef account(const std::string& id) {
  return qem_host_test::makeAccount(EUKTumoAccountID::accountIDWithTumoID(id), id);
}

SSOIdentityRef identity(const std::string& id) {
  return accounts_core_sso_testing::FakeSSOService::makeIdentity(id);
}

class QEMPellarkServiceTest : public ::testing::Test {
 protected:
  // The SDK keeps the service's blocks, and with them the service, for the
  // process; this test's own SDK lets them go when the test ends.
  ~QEMPellarkServiceTest() override { components_->PellarkComponents::setupComponents({"None"}, "", nullptr, {}, {}); }

  std::shared_ptr<FakeAccounts> accounts_ = std::make_shared<FakeAccounts>();
  std::shared_ptr<FakeSSO> sso_ = std::make_shared<FakeSSO>();
  std::shared_ptr<CountingComponents> components_ = std::make_shared<CountingComponents>();
  std::shared_ptr<QEMPellarkServiceImpl> service_ = std::make_shared<QEMPellarkServiceImpl>(
      QEMPellarkServiceDependencies{[this] { return accounts_; }, [this] { return sso_; }, components_},
      std::make_shared<QEMPellarkServiceOptions>("key-1"));
};

TEST_F(QEMPellarkServiceTest, SetUpOnceWithAppSwitchingAndTheApiKey) {
  service_->ensureInitialized();
  service_->ensureInitialized();
  service_->performStartupSetup();
  EXPECT_EQ(components_->setups, 1);
  EXPECT_EQ(components_->lastComponents, std::vector<std::string>{"AppSwitching"});
  EXPECT_EQ(components_->lastAPIKey, "key-1");
  EXPECT_TRUE(components_->appSwitchingEnabled());
  EXPECT_EQ(service_->options()->apiKey(), "key-1");
}

TEST_F(QEMPellarkServiceTest, IdentitiesComeFromTheForegroundAndActiveAccounts) {
  sso_->identityMap = {{"a", identity("a")}, {"c", identity("c")}};
  accounts_->active = {account("a"), account("b"), account("c")};
  EXPECT_EQ(service_->currentIdentity(), nullptr);
  accounts_->foreground = {account("a")};
  service_->ensureInitialized();
  // The SDK asks through the blocks it was given.
  ASSERT_TRUE(components_->currentIdentity());
  EXPECT_EQ(components_->currentIdentity()->userID, "a");
  auto signedIn = components_->signedInIdentities();
  ASSERT_EQ(signedIn.size(), 2u);
  EXPECT_EQ(signedIn[1]->userID, "c");

  accounts_->foreground = {account("c"), account("a")};
  QEMLogCapture logs;
  EXPECT_EQ(service_->currentIdentity()->userID, "c");
  EXPECT_EQ(service_->currentIdentity()->userID, "c");
  EXPECT_EQ(logs.count("PellarkService assumes a single-foreground-account paradigm.", EUKLogLevelFault), 2u);
}

}  // namespace
