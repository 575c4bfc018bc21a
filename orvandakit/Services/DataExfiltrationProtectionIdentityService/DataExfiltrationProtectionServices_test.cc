#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/core/SSO/OIVFakeIdentityProvider.h"
#include "orvandakit/Services/DataExfiltrationProtectionIdentityService/DataExfiltrationProtectionServicesImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;

class FakeAccounts : public OIVAccountsService {
 public:
  std::vector<OIVAccountRef> accounts() const override { return {}; }
  std::vector<OIVAccountRef> activeAccounts() const override { return {}; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return foreground; }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef&) const override { return false; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}

  void post(OIVAccountListUpdateType type, std::vector<OIVAccountRef> accounts) {
    auto event = OIVAccountListUpdatedEvent::create(type, std::move(accounts));
    for (auto& weak : channels) {
      if (auto channel = weak.lock()) channel->send(event);
    }
    MainRunLoop::runUntilIdle();
  }

  std::vector<OIVAccountRef> foreground;
  std::vector<std::weak_ptr<PHSChannel>> channels;
};

using FakeSSO = accounts_core_sso_testing::FakeSSOService;

class FakeDXP : public dxp_deps::QEMDataExfiltrationProtectionPrimaryIdentity {
 public:
  void setPrimaryIdentity(const SSOIdentityRef& identity) override { calls.push_back(identity); }
  std::vector<SSOIdentityRef> calls;
};

struct FakeDeps : DataExfiltrationProtectionIdentityServiceImplDeps, DataExfiltrationProtectionEnablementServiceImplDeps {
  std::shared_ptr<OIVAccountsService> accountsService() const override { return accounts; }
  std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration() const override {
    return std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(appIdentifier, 4);
  }
  std::shared_ptr<dxp_deps::QEMDataExfiltrationProtectionPrimaryIdentity> dataExfiltrationProtectionService()
      const override {
    return dxp;
  }
  std::shared_ptr<SSOService> ssoService() const override { return sso; }

  int64_t appIdentifier = 0;
  std::shared_ptr<FakeAccounts> accounts = std::make_shared<FakeAccounts>();
  std::shared_ptr<FakeSSO> sso = std::make_shared<FakeSSO>();
  std::shared_ptr<FakeDXP> dxp = std::make_shared<FakeDXP>();
};

OIVAccountRef account(const std::string& id) {
  return OIVAccount::create(EUKTumoAccountID::accountIDWithTumoID(id), id);
}

SSOIdentityRef identity(const std::string& id) {
  return FakeSSO::makeIdentity(id, id);
}

TEST(DataExfiltrationProtectionEnablementTest, EnabledOnlyForAppVariantsZeroTwoAndFive) {
  auto deps = std::make_shared<FakeDeps>();
  DataExfiltrationProtectionEnablementServiceImpl service(deps);
  for (int64_t id = -1; id <= 6; ++id) {
    deps->appIdentifier = id;
    EXPECT_EQ(service.isDXPEnabled(), id == 0 || id == 2 || id == 5) << id;
  }
}

TEST(DataExfiltrationProtectionIdentityTest, FollowsTheFirstForegroundAccount) {
  auto deps = std::make_shared<FakeDeps>();
  auto a = identity("a"), b = identity("b");
  deps->sso->identityMap = {{"a", a}, {"b", b}};
  deps->accounts->foreground = {account("a"), account("b")};
  auto service = DataExfiltrationProtectionIdentityServiceImpl::create(deps);
  ASSERT_EQ(deps->dxp->calls, std::vector<SSOIdentityRef>{a});

  // Other event types leave the identity alone.
  for (auto type : {OIVAccountListUpdateTypeAccountsAdded, OIVAccountListUpdateTypeAccountsRemoved,
                    OIVAccountListUpdateTypeAccountsActivated, OIVAccountListUpdateTypeAccountsDeactivated,
                    OIVAccountListUpdateTypeForegroundAccountsWillChange}) {
    deps->accounts->post(type, {account("b")});
  }
  EXPECT_EQ(deps->dxp->calls.size(), 1u);

  deps->accounts->post(OIVAccountListUpdateTypeForegroundAccountsChanged, {account("b"), account("a")});
  deps->accounts->post(OIVAccountListUpdateTypeForegroundAccountsChanged, {account("nobody"), account("a")});
  deps->accounts->post(OIVAccountListUpdateTypeForegroundAccountsChanged, {});
  EXPECT_EQ(deps->dxp->calls, (std::vector<SSOIdentityRef>{a, b, nullptr, nullptr}));

  // Gone service: the channel goes with it.
  service.reset();
  deps->accounts->post(OIVAccountListUpdateTypeForegroundAccountsChanged, {account("a")});
  EXPECT_EQ(deps->dxp->calls.size(), 4u);
}

TEST(DataExfiltrationProtectionIdentityTest, NoForegroundAccountClearsOnceAndOtherVariantsNeverTouchIt) {
  auto deps = std::make_shared<FakeDeps>();
  auto service = DataExfiltrationProtectionIdentityServiceImpl::create(deps);
  EXPECT_EQ(deps->dxp->calls, std::vector<SSOIdentityRef>{nullptr});

  auto other = std::make_shared<FakeDeps>();
  other->appIdentifier = 3;
  other->sso->identityMap = {{"a", identity("a")}};
  other->accounts->foreground = {account("a")};
  auto quiet = DataExfiltrationProtectionIdentityServiceImpl::create(other);
  other->accounts->post(OIVAccountListUpdateTypeForegroundAccountsChanged, {});
  EXPECT_TRUE(other->dxp->calls.empty());
}

}  // namespace
