#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Clients/Qem/TabBarGuest/CallsGuestTabBarServiceImpl.h"

namespace {

// The home screen's call tab of one account; a new one on every lookup.
class FakeCallTab : public CallTabViewController {
 public:
  explicit FakeCallTab(std::string account) : account(std::move(account)) {}
  const std::string account;
};

}  // namespace

SRL_IMPLEMENTATION(FakeCallTab, SRLScopeTypeAccount, SRLLifetimeDirect, CallTabViewController) {
  auto account = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return std::make_shared<FakeCallTab>(account ? account->identifier() : "");
}

namespace {

// A registry with the calls tab bound, and the call tab when |withCallTab|.
class CallsGuestTabBarServiceTest : public ::testing::Test {
 protected:
  void install(bool withCallTab) {
    SRLBindingsModuleBuilder builder;
    TUOAddCallsGuestTabBarServiceBindings(builder);
    if (withCallTab) builder.bind<CallTabViewController, FakeCallTab>();
    auto registry = SRLRegistry::create();
    registry->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry);
    installed_ = true;
  }
  void TearDown() override {
    if (installed_) SRLRegistry::setSharedInstance(previous_);
  }

 private:
  std::shared_ptr<SRLRegistry> previous_;
  bool installed_ = false;
};

TEST_F(CallsGuestTabBarServiceTest, AnswersTheHostForEachAccount) {
  install(/*withCallTab=*/true);
  auto one = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  auto service = SRLService<TUOCallsGuestTabBarService>(one);
  ASSERT_TRUE(service);
  EXPECT_EQ(SRLService<TUOCallsGuestTabBarService>(one), service);
  EXPECT_NE(SRLService<TUOCallsGuestTabBarService>(EUKTumoAccountID::accountIDWithTumoID("tumo-2")), service);

  // The root is asked of the call tab binding on every read.
  auto root = std::dynamic_pointer_cast<FakeCallTab>(service->tabRootViewController());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->account, "tumo-1");
  EXPECT_NE(service->tabRootViewController(), root);

  EXPECT_EQ(service->tabTitle(), "Vosk");

  auto first = service->navigationStackConfiguration();
  auto second = service->navigationStackConfiguration();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  for (const auto& configuration : {first, second}) {
    EXPECT_FALSE(configuration->splitViewEnabled());
    EXPECT_TRUE(configuration->navigationBarHidden());
    EXPECT_FALSE(configuration->emptyViewControllerBlock());
  }
}

using CallsGuestTabBarServiceDeathTest = CallsGuestTabBarServiceTest;

TEST_F(CallsGuestTabBarServiceDeathTest, MissingAccountOrCallTabStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CallsGuestTabBarServiceImplMakeForScope(nullptr),
               "accountID is required to construct CallsGuestTabBarServiceImpl");
  EXPECT_DEATH(
      {
        install(/*withCallTab=*/false);
        SRLService<TUOCallsGuestTabBarService>(EUKTumoAccountID::accountIDWithTumoID("tumo-1"))
            ->tabRootViewController();
      },
      "CallTabViewController");
}

}  // namespace
