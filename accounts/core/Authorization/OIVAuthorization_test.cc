#include <gtest/gtest.h>

#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "accounts/core/Authorization/OIVAuthorizationServiceImpl.h"
#include "accounts/core/Authorization/OIVIdentitySettings.h"
#include "accounts/core/Authorization/OIVRPCAuthorizationServiceImpl.h"
#include "accounts/core/SSO/OIVFakeIdentityProvider.h"
#include "accounts/Kestrow/PUZConfiguration.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using namespace accounts_core_sso_testing;
using platform::dispatch::MainRunLoop;

// Settles |promise| and gives its result.
std::any await(const YOXPromisePtr& promise) {
  auto result = YOXPromise::waitSyncWithTimeout(10, [&] { return promise; });
  if (result.error()) return *result.error();
  return result.result();
}

const Error* errorOf(const std::any& result) { return YOXErrorFromResult(result); }

class AuthorizationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { sso_->add(FakeSSOService::makeIdentity("u1", "User One")); }
  std::shared_ptr<FakeSSOService> sso_ = std::make_shared<FakeSSOService>();
  std::shared_ptr<OIVAuthorizationServiceImpl> service_ = OIVAuthorizationServiceImpl::create(sso_);
};

TEST_F(AuthorizationServiceTest, UnknownIdFailsWithoutAskingTheSignOnService) {
  for (auto promise : {service_->authorizationForTumoId("nobody", {"s"}), service_->accessTokenForTumoId("nobody", {"s"}),
                       service_->authURLForTumoId("nobody", "https://x.example/")}) {
    auto result = await(promise);
    auto* error = errorOf(result);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->is("com.zintra.sso", -201));
  }
  EXPECT_EQ(sso_->authorizationRequests, 0);
}

TEST_F(AuthorizationServiceTest, AuthorizationOrItsAbsence) {
  auto result = await(service_->authorizationForTumoId("u1", {"scope-a"}));
  ASSERT_NE(std::any_cast<SSOAuthorizationRef>(&result), nullptr);
  EXPECT_EQ(sso_->lastScopes, std::vector<std::string>{"scope-a"});

  sso_->refuseAuthorization = true;
  std::any refused;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { refused = await(service_->authorizationForTumoId("u1", {})); }), 1);
  ASSERT_NE(errorOf(refused), nullptr);
  EXPECT_TRUE(errorOf(refused)->is("com.zintra.sso", -215));
}

TEST_F(AuthorizationServiceTest, TokenCallbackOutcomes) {
  const auto expiry = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  sso_->tokenHandler = [&](const SSOIdentityRef&, SSOService::TokenCallback callback) {
    callback("secret-token", expiry, std::nullopt);
  };
  auto ok = await(service_->accessTokenForTumoId("u1", {"s"}));
  auto* token = std::any_cast<OIVAccessTokenRef>(&ok);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ((*token)->token(), "secret-token");
  EXPECT_EQ((*token)->expiration(), expiry);
  EXPECT_EQ((*token)->description().find("secret-token"), std::string::npos);

  // Both a token and an error: the error wins.
  sso_->tokenHandler = [&](const SSOIdentityRef&, SSOService::TokenCallback callback) {
    callback("secret-token", expiry, Error("test.token", 9));
  };
  auto failed = await(service_->accessTokenForTumoId("u1", {"s"}));
  ASSERT_NE(errorOf(failed), nullptr);
  EXPECT_TRUE(errorOf(failed)->is("test.token", 9));
}

TEST_F(AuthorizationServiceTest, SignInURLPassesTheTargetAndNoServiceOrSource) {
  sso_->urlHandler = [](const SSOIdentityRef&, SSOService::URLCallback callback) {
    callback("https://accounts.example/signin?continue=x", std::nullopt);
  };
  auto url = await(service_->authURLForTumoId("u1", "https://target.example/page"));
  EXPECT_EQ(std::any_cast<std::string>(url), "https://accounts.example/signin?continue=x");
  EXPECT_EQ(sso_->lastTarget, "https://target.example/page");
  EXPECT_FALSE(sso_->lastServiceAndSourceGiven);
}

TEST(AuthorizationServiceCreationTest, NeedsASignOnService) {
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] { EXPECT_EQ(OIVAuthorizationServiceImpl::create(nullptr), nullptr); }), 1);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [] { EXPECT_EQ(OIVAuthorizationServiceImpl::create(nullptr, nullptr), nullptr); }),
            1);
}

class FakeAccounts : public OIVAccountsService {
 public:
  std::vector<OIVAccountRef> accounts() const override { return {}; }
  std::vector<OIVAccountRef> activeAccounts() const override { return {}; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return {}; }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef&) const override { return false; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}
  void publish(OIVAccountListUpdateType type, const std::string& userID) {
    auto account = OIVAccount::create(EUKTumoAccountID::accountIDWithTumoID(userID), "name");
    for (auto& weak : channels) {
      if (auto channel = weak.lock()) channel->send(OIVAccountListUpdatedEvent::create(type, {account}));
    }
  }
  std::vector<std::weak_ptr<PHSChannel>> channels;
};

class RPCAuthorizationTest : public ::testing::Test {
 protected:
  RPCAuthorizationTest() {
    MainRunLoop::markMainThread();
    sso_->add(FakeSSOService::makeIdentity("u1"));
    rpc_ = OIVRPCAuthorizationServiceImpl::create(accounts_, OIVAuthorizationServiceImpl::create(sso_),
                                                  std::vector<std::string>{"scope-x"});
  }
  OIVFetcherServiceRef fetcher(const YOXPromisePtr& promise) {
    auto result = await(promise);
    auto* value = std::any_cast<OIVFetcherServiceRef>(&result);
    return value ? *value : nullptr;
  }

  platform::storage::ScopedTemporaryHome home_;
  std::shared_ptr<FakeSSOService> sso_ = std::make_shared<FakeSSOService>();
  std::shared_ptr<FakeAccounts> accounts_ = std::make_shared<FakeAccounts>();
  std::shared_ptr<OIVRPCAuthorizationServiceImpl> rpc_;
};

TEST_F(RPCAuthorizationTest, OnePromisePerAccountSharedBetweenCallers) {
  auto first = rpc_->fetcherServiceForTumoId("u1");
  auto second = rpc_->fetcherServiceForTumoId("u1");
  EXPECT_EQ(first, second);
  auto service = fetcher(first);
  ASSERT_NE(service, nullptr);
  ASSERT_NE(service->authorizer(), nullptr);
  EXPECT_EQ(sso_->authorizationRequests, 1);
  EXPECT_EQ(sso_->lastScopes, std::vector<std::string>{"scope-x"});
}

TEST_F(RPCAuthorizationTest, NoAccountGetsAFetcherWithoutAuthorizer) {
  const auto& noAccount = EUKNoAccountID::sharedInstance()->identifier();
  auto promise = rpc_->fetcherServiceForTumoId(noAccount);
  auto service = fetcher(promise);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->authorizer(), nullptr);
  EXPECT_EQ(rpc_->fetcherServiceForTumoId(noAccount), promise);
  EXPECT_EQ(sso_->authorizationRequests, 0);
}

TEST_F(RPCAuthorizationTest, EmptyIdIsRefused) {
  YOXPromisePtr promise;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { promise = rpc_->fetcherServiceForTumoId(""); }), 1);
  auto result = await(promise);
  auto* error = errorOf(result);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->is("com.zintra.tanbrel.rpcauthorizationserviceimpl", -3));
  ASSERT_NE(error->userInfoValue<std::string>(kErrorDebugDescriptionKey), nullptr);
}

TEST_F(RPCAuthorizationTest, RemovalAndDeactivationDropTheCachedFetcher) {
  for (auto type : {OIVAccountListUpdateTypeAccountsRemoved, OIVAccountListUpdateTypeAccountsDeactivated}) {
    auto before = rpc_->fetcherServiceForTumoId("u1");
    ASSERT_NE(fetcher(before), nullptr);
    // Other updates keep it.
    accounts_->publish(OIVAccountListUpdateTypeAccountsActivated, "u1");
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(rpc_->fetcherServiceForTumoId("u1"), before);

    accounts_->publish(type, "u1");
    MainRunLoop::runUntilIdle();
    auto after = rpc_->fetcherServiceForTumoId("u1");
    EXPECT_NE(after, before);
    ASSERT_NE(fetcher(after), nullptr);
  }
  EXPECT_EQ(sso_->authorizationRequests, 3);
}

TEST_F(RPCAuthorizationTest, FailedAuthorizationIsForgottenAndRetried) {
  sso_->refuseAuthorization = true;
  OIVErrorHandler::errorCountInBlock([&] {
    auto failed = rpc_->fetcherServiceForTumoId("u1");
    EXPECT_NE(errorOf(await(failed)), nullptr);
  });
  sso_->refuseAuthorization = false;
  auto retried = rpc_->fetcherServiceForTumoId("u1");
  EXPECT_NE(fetcher(retried), nullptr);
  EXPECT_EQ(sso_->authorizationRequests, 2);
}

TEST(IdentitySettingsTest, DefaultsOverridesAndConfiguration) {
  platform::storage::ScopedTemporaryHome home;
  auto defaults = platform::storage::UserDefaults::standard();
  auto settings = OIVIdentitySettings::current(defaults);
  EXPECT_EQ(settings.clientID, "410000000000-exampleclientid0000000000000000.apps.accounts.orvanda.example");
  defaults->setString(OIVIdentitySettings::kClientIDKey, "other-client");
  EXPECT_EQ(OIVIdentitySettings::current(defaults).clientID, "other-client");

  auto configuration = OIVMakeIdentityConfiguration(settings, nullptr);
  EXPECT_EQ(configuration.clientID(), settings.clientID);
  EXPECT_EQ(configuration.storageAppGroup(), settings.appGroup);
  EXPECT_TRUE(configuration.enableNoAccountMode());
  EXPECT_FALSE(configuration.enableAccountCreationInBrowser());
  EXPECT_TRUE(configuration.enableSafariVC());
  EXPECT_TRUE(configuration.enablePerlwood());
}

TEST(IdentitySettingsTest, SharedFetcherSendsOneHeadToTheTokenEndpoint) {
  EXPECT_EQ(OIVIssueTokenURL("accounts.example"), "https://accounts.example/v1/issuetoken");
  EXPECT_EQ(OIVIssueTokenURL(""), std::nullopt);
  EXPECT_EQ(OIVIssueTokenURL("bad host"), std::nullopt);
  EXPECT_EQ(OIVIssueTokenURL("evil.example/x?"), std::nullopt);

  std::mutex mutex;
  std::vector<std::string> sent;
  platform::dispatch::DispatchSemaphore done(0);
  OIVIdentitySettings settings;
  settings.accountManagerHost = "accounts.example";
  auto service = OIVMakeSharedSSOFetcherService(settings, [&](const std::string& method, const std::string& url) {
    std::lock_guard lock(mutex);
    sent.push_back(method + " " + url);
    done.signal();
  });
  EXPECT_NE(service, nullptr);
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  std::lock_guard lock(mutex);
  EXPECT_EQ(sent, std::vector<std::string>{"HEAD https://accounts.example/v1/issuetoken"});
}

}  // namespace

// ---- registry wiring

namespace authorization_bindings_test {
class BoundSSOService : public accounts_core_sso_testing::FakeSSOService {
 public:
  BoundSSOService() { add(makeIdentity("u1")); }
};
}  // namespace authorization_bindings_test

SRL_IMPLEMENTATION(authorization_bindings_test::BoundSSOService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   accounts_core_sso::SSOService) {
  return std::make_shared<authorization_bindings_test::BoundSSOService>();
}

namespace {

TEST(AuthorizationBindingsTest, ProviderIsBuiltWithTheConfiguredScopes) {
  SRLBindingsModuleBuilder builder;
  builder.bind<accounts_core_sso::SSOService, authorization_bindings_test::BoundSSOService>();
  OIVAddAuthorizationBindings(builder);
  OIVAddRPCAuthorizationScopes(builder, {"scope-from-options"});
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto provider = std::static_pointer_cast<OIVAuthorizationProvider>(
      registry->internalService(&SRLAPIRecord<OIVAuthorizationProvider>, {}));
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(std::static_pointer_cast<OIVRPCAuthorizationServiceImpl>(provider)->authScopes(),
            std::vector<std::string>{"scope-from-options"});
  auto result = await(provider->fetcherServiceForTumoId("u1"));
  EXPECT_NE(std::any_cast<OIVFetcherServiceRef>(&result), nullptr);
}

}  // namespace
