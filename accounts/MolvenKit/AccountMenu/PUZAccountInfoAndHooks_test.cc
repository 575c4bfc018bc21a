#include <gtest/gtest.h>

#include <thread>

#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"
#include "accounts/MolvenKit/AccountMenu/AccountMenuTestFakes.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZSSOAppHooks.h"
#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "platform/dispatch/MainRunLoop.h"

using namespace accounts_kestrow_deps;
using namespace kestrow_test;
using namespace menu_test;
using platform::dispatch::MainRunLoop;

namespace {

TEST(PUZAccountInfoServiceTest, PicksTheBackendByTheKindOfID) {
  auto sso = std::make_shared<FakeAccountInfoService>();
  auto zjo = std::make_shared<FakeAccountInfoService>();
  auto mail = std::make_shared<FakeAccountInfoService>();
  auto phones = std::make_shared<FakeAccountInfoService>();
  using Injector = PUZAccountInfoServiceDependenciesImpl::Injector;
  auto fixed = [](std::shared_ptr<PUZAccountInfoService> s) -> Injector {
    return [s](const EUKAccountIDRef&) { return s; };
  };
  auto deps = [&](bool withSSO) {
    return std::make_shared<PUZAccountInfoServiceDependenciesImpl>(nullptr, fixed(mail), fixed(zjo), fixed(phones),
                                                                   withSSO ? fixed(sso) : nullptr);
  };
  struct Case {
    EUKAccountIDRef id;
    bool withSSO;
    std::shared_ptr<PUZAccountInfoService> expected;
  };
  for (const Case& c : {Case{tumo("1"), true, sso}, Case{tumo("1"), false, zjo}, Case{email("a@x"), true, mail},
                        Case{phone("+1"), true, phones}, Case{EUKNoAccountID::sharedInstance(), true, nullptr}}) {
    // The dependencies resolve with their own account id.
    auto d = std::make_shared<PUZAccountInfoServiceDependenciesImpl>(
        c.id, fixed(mail), fixed(zjo), fixed(phones), c.withSSO ? fixed(sso) : nullptr);
    PUZAccountInfoServiceImpl service(c.id, d);
    EXPECT_EQ(service.internalAccountInfoService(), c.expected) << c.id->identifier();
  }
  // Injectors called without an account id give nothing.
  EXPECT_EQ(deps(true)->ssoAccountInfoService(), nullptr);
}

TEST(PUZAccountInfoServiceTest, WithoutBackendFetchesFailOnTheMainQueue) {
  auto deps = std::make_shared<PUZAccountInfoServiceDependenciesImpl>(EUKNoAccountID::sharedInstance(), nullptr,
                                                                      nullptr, nullptr, nullptr);
  PUZAccountInfoServiceImpl service(EUKNoAccountID::sharedInstance(), deps);
  EXPECT_EQ(service.cachedAccountInfo(), nullptr);
  EXPECT_EQ(service.subscribeToAccountInfoUpdatesWithBlock([](PUZAccountInfoRef) {}), nullptr);

  std::vector<Error> errors;
  bool onMain = false;
  auto other = platform::dispatch::DispatchQueue::createSerial("other");
  service.fetchAccountInfoWithForceRefresh(true, other, [&](PUZAccountInfoRef info, std::optional<Error> e) {
    EXPECT_EQ(info, nullptr);
    onMain = platform::dispatch::isMainThread();
    errors.push_back(*e);
  });
  service.fetchAccountInfoWithCompletion([&](PUZAccountInfoRef, std::optional<Error> e) { errors.push_back(*e); });
  EXPECT_TRUE(errors.empty());
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(onMain);
  for (const auto& e : errors) EXPECT_TRUE(e.is(kPUZInternalErrorDomain, 1));
}

class FakeMolvenKitAccounts : public OIVAccountsMolvenKitService {
 public:
  std::vector<OIVAccountRef> accounts() const override { return {}; }
  std::vector<OIVAccountRef> activeAccounts() const override { return {}; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef&) const override { return false; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> c) override { channel = c; }
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}
  YOXPromisePtr addAccount(const OIVAccountRef&) override { return nullptr; }
  YOXPromisePtr activateAccountWithId(const EUKAccountIDRef&) override { return nullptr; }
  YOXPromisePtr deactivateAccountWithId(const EUKAccountIDRef&) override { return nullptr; }
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>&) override {}
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>&, const std::optional<std::string>&) override {}
  void updateName(const std::optional<std::string>&, const EUKAccountIDRef&) override {}
  void insertAttributes(const std::optional<OIVAttributes>&, const std::optional<std::vector<std::string>>&,
                        const EUKAccountIDRef&) override {}
  YOXPromisePtr rerunOOBForActiveAccounts() override { return nullptr; }
  YOXPromisePtr deleteAccountWithId(const EUKAccountIDRef&) override { return nullptr; }
  YOXPromisePtr deleteAccountWithId(const EUKAccountIDRef&, const std::any&) override { return nullptr; }
  std::shared_ptr<PHSChannel> channel;
};

TEST(PUZAccountStateUpdateServiceTest, TranslatesListUpdatesIntoStateEvents) {
  auto accounts = std::make_shared<FakeMolvenKitAccounts>();
  auto service = PUZAccountStateUpdateServiceImpl::create(accounts);
  ASSERT_NE(accounts->channel, nullptr) << "subscribes once, at creation";

  std::mutex mutex;
  std::vector<PUZAccountStateUpdatedEventRef> received;
  auto channel = PHSBlockChannel::create(
      [&](const PHSMessage& m) {
        std::lock_guard guard(mutex);
        if (const auto* e = std::any_cast<PUZAccountStateUpdatedEventRef>(&m)) received.push_back(*e);
      },
      nullptr);
  service->subscribeToAccountStateUpdatesWithChannel(channel);

  auto a = OIVAccount::create(tumo("1"), std::nullopt, {});
  struct Case {
    OIVAccountListUpdateType listType;
    std::optional<PUZAccountStateUpdateType> stateType;
  };
  const Case cases[] = {
      {OIVAccountListUpdateTypeAccountsAdded, std::nullopt},
      {OIVAccountListUpdateTypeAccountsRemoved, std::nullopt},
      {OIVAccountListUpdateTypeAccountsActivated, PUZAccountStateUpdateTypeAccountsActivated},
      {OIVAccountListUpdateTypeAccountsDeactivated, PUZAccountStateUpdateTypeAccountsDeactivated},
      {OIVAccountListUpdateTypeForegroundAccountsWillChange, PUZAccountStateUpdateTypeForegroundAccountsWillChange},
      {OIVAccountListUpdateTypeForegroundAccountsChanged, PUZAccountStateUpdateTypeForegroundAccountsChanged},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard guard(mutex);
      received.clear();
    }
    accounts->channel->send(PHSMessage(OIVAccountListUpdatedEvent::create(
        c.listType, {a}, std::vector<EUKAccountIDRef>{}, std::string("test-source"))));
    service->pubsubQueue()->sync([] {});
    service->pubsubQueue()->sync([] {});
    std::lock_guard guard(mutex);
    if (!c.stateType) {
      EXPECT_TRUE(received.empty()) << c.listType;
      continue;
    }
    ASSERT_EQ(received.size(), 1u) << c.listType;
    EXPECT_EQ(received[0]->type(), *c.stateType);
    ASSERT_EQ(received[0]->accountIDs().size(), 1u);
    EXPECT_EQ(received[0]->accountIDs()[0]->identifier(), "1");
    if (c.listType >= OIVAccountListUpdateTypeForegroundAccountsWillChange) {
      ASSERT_TRUE(received[0]->previousForegroundAccountIDs());
      EXPECT_TRUE(received[0]->previousForegroundAccountIDs()->empty());
      EXPECT_EQ(received[0]->actionSource(), std::optional<std::string>("test-source"));
    }
  }
}

TEST(PUZSSOAppHooksTest, LookupsAndURLHandlingGoToTheSignOnService) {
  auto sso = std::make_shared<FakeSSOService>();
  PUZSSORecommendedAccountServiceImpl recommended(sso);
  PUZOnDeviceAccountIDRetrievalServiceImpl onDevice(sso);
  EXPECT_EQ(recommended.recommendedAccountID(), nullptr);
  EXPECT_EQ(onDevice.onDeviceAccountIDForTumoID("7"), nullptr);
  sso->recommended_ = identity("5");
  sso->identities_["7"] = identity("7");
  EXPECT_EQ(recommended.recommendedAccountID()->identifier(), "5");
  EXPECT_EQ(onDevice.onDeviceAccountIDForTumoID("7")->identifier(), "7");

  PUZSSOAppDelegateServiceImpl app(sso);
  PUZSSOSceneDelegateServiceImpl scene(sso);
  EXPECT_TRUE(app.openURL("sso:callback", {}));
  EXPECT_FALSE(app.openURL("https://other", {}));
  EXPECT_TRUE(scene.openURLContexts({"sso:scene"}));
  EXPECT_EQ(sso->openedURLs_.size(), 3u);

  PUZVIXNotificationForwardingServiceImpl forwarding(nullptr, sso);
  EXPECT_FALSE(forwarding.ssoAccountInterfaceDataSource()->shouldForwardNotifications());
  forwarding.start();
  EXPECT_TRUE(forwarding.ssoAccountInterfaceDataSource()->shouldForwardNotifications());
  forwarding.stop();
  EXPECT_FALSE(forwarding.ssoAccountInterfaceDataSource()->shouldForwardNotifications());
}

}  // namespace
