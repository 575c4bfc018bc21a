#include <gtest/gtest.h>

#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/Kestrow/PUZKestrowBindings.h"
#include "accounts/MolvenKit/AccountMenu/AccountMenuTestFakes.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuBindings.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuUIServices.h"
#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceImpl.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;

namespace {
class BoundSSO : public kestrow_test::FakeSSOService {};
class BoundSSOInfo : public menu_test::FakeAccountInfoService {};
class BoundForeground : public menu_test::FakeForeground {};
class BoundMulti : public menu_test::FakeMultiActive {};
class BoundController : public VIXPrivacyPolicyToSController {
 public:
  void showPrivacyPolicyForAccount(const VIXAccountRef&, const ViewPtr&, Completion) override {}
  void showTermsOfServiceForAccount(const VIXAccountRef&, const ViewPtr&, Completion) override {}
  void showCustomLinkForAccount(const VIXAccountRef&, const ViewPtr&, Completion) override {}
  int64_t buttonTextMode() override { return 0; }
  bool showCustomLinkButton() override { return false; }
  std::string customLinkText() override { return {}; }
};
}  // namespace

SRL_IMPLEMENTATION(BoundSSO, SRLScopeTypeApplication, SRLLifetimeMemoized, SSOService) {
  return std::make_shared<BoundSSO>();
}
SRL_IMPLEMENTATION(BoundSSOInfo, SRLScopeTypeAccount, SRLLifetimeMemoized, PUZSSOAccountInfoService) {
  return std::make_shared<BoundSSOInfo>();
}
SRL_IMPLEMENTATION(BoundForeground, SRLScopeTypeApplication, SRLLifetimeMemoized, PUZForegroundAccountService,
                   PUZMutableForegroundAccountService) {
  return std::make_shared<BoundForeground>();
}
SRL_IMPLEMENTATION(BoundMulti, SRLScopeTypeApplication, SRLLifetimeMemoized, PUZMutableMultiActiveAccountService) {
  return std::make_shared<BoundMulti>();
}
SRL_IMPLEMENTATION(BoundController, SRLScopeTypeApplication, SRLLifetimeMemoized, VIXPrivacyPolicyToSController) {
  return std::make_shared<BoundController>();
}

namespace {

template <typename API>
std::shared_ptr<API> lookup(SRLRegistry& registry, const SRLScopeTagSet& tags = {}) {
  return std::static_pointer_cast<API>(registry.internalService(&SRLAPIRecord<API>, tags));
}

TEST(PUZAccountMenuBindingsTest, LifetimesAndAccountScope) {
  SRLBindingsModuleBuilder builder;
  PUZAddKestrowBindings(builder);
  PUZAddAccountMenuBindings(builder);
  PUZAddConfiguratorOptions(builder, [] { return std::make_shared<PUZConfiguration>(); });
  builder.bind<SSOService, BoundSSO>();
  builder.bind<PUZSSOAccountInfoService, BoundSSOInfo>();
  builder.bind<PUZForegroundAccountService, BoundForeground>();
  builder.bind<PUZMutableForegroundAccountService, BoundForeground>();
  builder.bind<PUZMutableMultiActiveAccountService, BoundMulti>();
  builder.bind<VIXPrivacyPolicyToSController, BoundController>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  // Made anew on every lookup.
  EXPECT_NE(lookup<VIXAccountService>(*registry), lookup<VIXAccountService>(*registry));
  EXPECT_NE(lookup<PUZAccountMenuUIService>(*registry), lookup<PUZAccountMenuUIService>(*registry));
  EXPECT_NE(lookup<PUZAccountPickerUIService>(*registry), lookup<PUZAccountPickerUIService>(*registry));
  EXPECT_NE(lookup<PUZPrivacyPolicyTosUIService>(*registry), lookup<PUZPrivacyPolicyTosUIService>(*registry));
  EXPECT_NE(lookup<PUZVIXAccountMenuDelegate>(*registry), lookup<PUZVIXAccountMenuDelegate>(*registry));
  // Kept for the process.
  EXPECT_EQ(lookup<PUZAccountSourceService>(*registry), lookup<PUZAccountSourceService>(*registry));
  EXPECT_EQ(lookup<VIXProfileSource>(*registry), lookup<VIXProfileSource>(*registry));

  // Account info is per account, with the sign-on backend for account-system ids.
  auto one = SRLScopeTagSetCreateWithOneTag(kestrow_test::tumo("1"));
  auto two = SRLScopeTagSetCreateWithOneTag(kestrow_test::tumo("2"));
  auto infoOne = std::dynamic_pointer_cast<PUZAccountInfoServiceImpl>(lookup<PUZAccountInfoService>(*registry, one));
  ASSERT_NE(infoOne, nullptr);
  EXPECT_EQ(infoOne, lookup<PUZAccountInfoService>(*registry, one));
  EXPECT_NE(infoOne, lookup<PUZAccountInfoService>(*registry, two));
  EXPECT_NE(infoOne->internalAccountInfoService(), nullptr);
  EXPECT_EQ(infoOne->accountID()->identifier(), "1");

  // A session from the bound menu service carries the bound delegate.
  auto menu = lookup<PUZAccountMenuUIService>(*registry);
  auto session = std::dynamic_pointer_cast<PUZVIXAccountMenuSession>(
      menu->accountMenuSessionWithSourceViewController(std::make_shared<platform::ui::ViewController>()));
  ASSERT_NE(session, nullptr);
  EXPECT_NE(session->accountMenuDelegateStrongRef(), nullptr);
  EXPECT_NE(session->accountMenuDependencies()->privacyPolicyToSController(), nullptr);
}

}  // namespace
