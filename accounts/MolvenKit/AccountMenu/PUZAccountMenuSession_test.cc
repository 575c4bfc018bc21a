#include <gtest/gtest.h>

#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"
#include "accounts/MolvenKit/AccountMenu/AccountMenuTestFakes.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuUIServices.h"
#include "platform/dispatch/MainRunLoop.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;
using namespace kestrow_test;
using namespace menu_test;
using platform::dispatch::MainRunLoop;

namespace {

class FakeDepsService : public PUZVIXAccountMenuDepsService {
 public:
  std::shared_ptr<VIXAccountMenuDependencies> accountMenuDependencies() override {
    auto deps = std::make_shared<VIXAccountMenuDependencies>(nullptr);
    deps->setCustomItemsDataSource(sharedDataSource);
    ++made;
    return deps;
  }
  std::shared_ptr<VIXAccountMenuCustomItemsDataSource> sharedDataSource;
  int made = 0;
};

class RecordingDelegate : public PUZVIXAccountMenuDelegateImpl {
 public:
  RecordingDelegate() : PUZVIXAccountMenuDelegateImpl(nullptr, nullptr, nullptr) {}
  void runBlockAsyncOnMainThreadWhenIdle(std::function<void()> block) override {
    ++idleRuns;
    PUZVIXAccountMenuDelegateImpl::runBlockAsyncOnMainThreadWhenIdle(std::move(block));
  }
  int idleRuns = 0;
};

class Items : public PUZAccountMenuCustomItemsDataSource, public PUZAccountMenuCustomItemsDelegate {
 public:
  int64_t numberOfCustomSections(const ViewControllerPtr&) override { return 1; }
  int64_t numberOfCustomItemsInSection(const ViewControllerPtr&, int64_t) override { return 2; }
  std::shared_ptr<PUZAccountMenuCustomItem> customItemAtIndexPath(const ViewControllerPtr&, VIXIndexPath) override {
    auto item = std::make_shared<PUZAccountMenuCustomItem>("Help", platform::ui::Image::named("help"));
    item->setAccessibilityHint("Opens help");
    return item;
  }
  void performActionAtIndexPath(const ViewControllerPtr&, VIXIndexPath p) override { tapped = p.item; }
  int64_t tapped = -1;
};

class MenuSessionTest : public testing::Test {
 protected:
  MenuSessionTest() {
    deps_ = std::make_shared<FakeDepsService>();
    foreground_ = std::make_shared<FakeForeground>();
    delegate_ = std::make_shared<RecordingDelegate>();
    ui_ = std::make_shared<PUZAccountMenuUIServiceImpl>(deps_, foreground_, [this] { return delegate_; });
    source_ = std::make_shared<platform::ui::ViewController>();
  }
  std::shared_ptr<FakeDepsService> deps_;
  std::shared_ptr<FakeForeground> foreground_;
  std::shared_ptr<RecordingDelegate> delegate_;
  std::shared_ptr<PUZAccountMenuUIServiceImpl> ui_;
  std::shared_ptr<platform::ui::ViewController> source_;
};

TEST_F(MenuSessionTest, TheForegroundAccountIsPrimaryAndTheChoiceComesBackWhenIdle) {
  foreground_->foreground = tumo("1");
  auto session = ui_->makeSession(source_);
  EXPECT_EQ(session->sourceViewController(), source_);
  EXPECT_EQ(session->accountMenuDelegateStrongRef(), delegate_);
  EXPECT_EQ(delegate_->accountMenuSession().get(), static_cast<VIXAccountMenuSession*>(session.get()));
  EXPECT_FALSE(session->isActive()) << "the caller starts it";

  std::optional<EUKAccountIDRef> chosen;
  session->startWithInternalCompletion([&](EUKAccountIDRef id) { chosen = id; });
  ASSERT_TRUE(session->isActive());
  EXPECT_EQ(session->state().primaryAccount->accountID, "1");
  EXPECT_FALSE(session->state().incognito);

  session->finish(PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("2")));
  EXPECT_FALSE(chosen);
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(chosen);
  EXPECT_EQ((*chosen)->identifier(), "2");
  EXPECT_EQ(delegate_->idleRuns, 1);
  session->stopAnimated(true);  // the completion runs once
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate_->idleRuns, 1);
}

TEST_F(MenuSessionTest, PrimaryAccountFallbackAndIncognito) {
  foreground_->foreground = tumo("fg");
  auto viaService = ui_->makeSession(source_);
  viaService->startWithCompletion(nullptr);
  EXPECT_EQ(viaService->state().primaryAccount->accountID, "fg");

  foreground_->foreground = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(tumo("fg"));
  auto incognito = ui_->makeSession(source_);
  incognito->startWithCompletion(nullptr);
  EXPECT_TRUE(incognito->state().incognito);

  foreground_->foreground = nullptr;
  auto fallback = std::make_shared<PUZVIXAccountMenuSession>(std::make_shared<VIXAccountMenuDependencies>(nullptr),
                                                             tumo("primary"));
  fallback->startWithCompletion(nullptr);
  EXPECT_EQ(fallback->state().primaryAccount->accountID, "primary");
  EXPECT_EQ(fallback->sourceViewController(), nullptr) << "a modal transition without presenting controller";
}

TEST_F(MenuSessionTest, ConfigurationWrapsCustomItemsAndKeepsDependenciesWhenCleared) {
  auto items = std::make_shared<Items>();
  auto session = ui_->makeSession(source_);
  auto configuration = std::make_shared<PUZAccountMenuConfiguration>();
  configuration->flavor = 1;
  configuration->customItemsDataSource = items;
  configuration->customItemsDelegate = items;
  session->setAccountMenuConfiguration(configuration);

  auto deps = session->accountMenuDependencies();
  EXPECT_TRUE(deps->accountMenuConfiguration().collapsible);
  ASSERT_NE(session->customItemsDataSource(), nullptr);
  EXPECT_EQ(deps->customItemsDataSource(), session->customItemsDataSource());
  auto libraryItem = deps->customItemsDataSource()->customItemAtIndexPath(nullptr, {0, 1});
  EXPECT_EQ(libraryItem->title, "Help");
  EXPECT_EQ(libraryItem->itemType, 3);
  EXPECT_EQ(deps->customItemsDataSource()->numberOfCustomItemsInSectionAtIndex(nullptr, 0), 2);
  deps->customItemsDelegate()->performActionAtIndexPath(nullptr, {0, 1});
  EXPECT_EQ(items->tapped, 1);
  deps->customItemsDelegate()->willDisplayCustomItemCellAtIndexPath(nullptr, {0, 0});  // not implemented: ignored

  EXPECT_NE(session->accountMenuConfiguration(), configuration) << "handed out as a copy";
  EXPECT_EQ(session->accountMenuConfiguration()->flavor, 1u);

  auto plain = std::make_shared<PUZAccountMenuConfiguration>();
  session->setAccountMenuConfiguration(plain);
  EXPECT_EQ(session->customItemsDataSource(), nullptr);
  EXPECT_EQ(session->customItemsDelegate(), nullptr);
  EXPECT_NE(deps->customItemsDataSource(), nullptr);
  EXPECT_FALSE(deps->accountMenuConfiguration().collapsible);

  items.reset();  // the wrappers hold the caller's objects weakly
  EXPECT_EQ(deps->customItemsDataSource()->numberOfCustomSectionsForAccountMenuViewController(nullptr), 0);
}

TEST_F(MenuSessionTest, PickerSessionsShowNoCustomItemsAndHaveNoDelegate) {
  deps_->sharedDataSource = std::make_shared<PUZVIXAccountMenuCustomItemsDataSource>(std::weak_ptr<Items>());
  PUZAccountPickerUIServiceImpl picker(deps_);
  std::optional<EUKAccountIDRef> chosen;
  picker.startAccountPickerWithSourceViewController(source_, tumo("3"), [&](EUKAccountIDRef id) { chosen = id; });
  auto session = picker.lastSession();
  ASSERT_NE(session, nullptr);
  auto deps = session->accountMenuDependencies();
  EXPECT_EQ(deps->customItemsDataSource(), nullptr);
  const auto& menu = deps->accountMenuConfiguration();
  EXPECT_TRUE(menu.hideMyAccount);
  EXPECT_TRUE(menu.requiresSignIn);
  EXPECT_FALSE(menu.enableIncognitoModeOption);
  EXPECT_EQ(menu.commonItemTypes, 0u);
  EXPECT_EQ(menu.badgeSupportLevel, 0);
  EXPECT_EQ(session->state().primaryAccount->accountID, "3");
  EXPECT_EQ(session->sourceViewController(), source_);

  auto lifecycle = std::make_shared<PUZAccountMenuLifecycleDelegate>();
  session->setLifecycleDelegate(lifecycle);
  EXPECT_EQ(session->lifecycleDelegate(), nullptr);

  session->finish(PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("4")));
  MainRunLoop::runUntilIdle();
  ASSERT_TRUE(chosen);
  EXPECT_EQ((*chosen)->identifier(), "4");
}

class FakeAccountServiceForDeps : public VIXAccountService {
 public:
  AccountMap accounts() override { return {}; }
  AccountMap accountsRequiringReauth() override { return {}; }
  std::vector<VIXAccountRef> accountsSortedForDisplay() override { return {}; }
  std::vector<VIXAccountRef> accountsForManageAccounts() override { return {}; }
  std::vector<VIXAccountRef> activeAccountsForManageAccounts() override { return {}; }
  VIXAccountRef defaultAccount() override { return nullptr; }
  VIXAccountRef defaultZintraAccount() override { return nullptr; }
  bool multiActiveAccounts() override { return false; }
  bool manageAccountsTogglesHidden() override { return true; }
  bool isCanceling() override { return false; }
  void markAccountAsSelected(const VIXAccountRef&) override {}
  void markAccountAsUnselected(const VIXAccountRef&) override {}
  void startAddAccountWithParams(const VIXAddAccountParams&, AccountCallback) override {}
  void startReauthWithParams(const VIXAddAccountParams&, AccountCallback) override {}
  void startAddAccountShowingCancelButton(bool, const std::string&, AccountCallback) override {}
  void startAddAccountWithUserEmail(const std::string&, bool, const std::string&, AccountCallback) override {}
  void startRemoveAccountWithParams(const VIXRemoveAccountParamsRef&, ErrorCallback) override {}
  void showDefaultAccountViewControllerWithParams(const VIXDefaultAccountParams&) override {}
  void showMyAccountViewControllerForAccount(const VIXAccountRef&, const VIXAccountSettingsParams&) override {}
  void triggerAccountSettingsFlow(const VIXAccountRef&, int64_t, const ViewControllerPtr&, Completion) override {}
  void handleInAppMessage(const VIXInAppMessage&, const ViewControllerPtr&, Completion) override {}
  std::shared_ptr<VIXProfileSource> profileSource() override { return nullptr; }
};

TEST(PUZVIXAccountMenuDepsServiceTest, BuildsThemeAndMenuConfigurationFromTheIdentityKitConfiguration) {
  auto configuration = std::make_shared<PUZConfiguration>();
  configuration->setShortAppName("Meet");
  configuration->setEnableNoAccountMode(true);
  configuration->setEnableIncognitoMode(true);
  configuration->setManageAccountsToggleMode(2);
  auto configurator = std::make_shared<PUZConfiguratorImpl>(configuration);
  auto accountService = std::make_shared<FakeAccountServiceForDeps>();

  struct Case {
    uint64_t theme;
    std::optional<std::string> palette;
    bool followsSystem;
  };
  for (const Case& c : {Case{0, "light", false}, Case{1, "dark", false}, Case{2, std::nullopt, true},
                        Case{7, std::nullopt, true}}) {
    configuration->setColorTheme(c.theme);
    PUZVIXAccountMenuDepsServiceImpl service(accountService, nullptr, configurator, nullptr, nullptr);
    auto deps = service.accountMenuDependencies();
    ASSERT_NE(deps->vixTheme(), nullptr);
    EXPECT_EQ(deps->vixTheme()->updateByStyleTrait(), c.followsSystem) << c.theme;
    EXPECT_EQ(deps->vixTheme()->colorTheme() ? std::optional<std::string>(deps->vixTheme()->colorTheme()->name)
                                             : std::nullopt,
              c.palette);
    EXPECT_NE(service.accountMenuDependencies(), deps) << "new on every call";
  }

  auto settings = std::make_shared<ASMAccountUIService>();
  PUZVIXAccountMenuDepsServiceImpl service(accountService, settings, configurator, nullptr, nullptr);
  auto deps = service.accountMenuDependencies();
  const auto& menu = deps->accountMenuConfiguration();
  EXPECT_EQ(menu.shortAppName, std::optional<std::string>("Meet"));
  EXPECT_FALSE(menu.requiresSignIn);
  EXPECT_FALSE(menu.hideMyAccount);
  EXPECT_TRUE(menu.enableIncognitoModeOption);
  EXPECT_EQ(menu.manageAccountsMode, 2);
  EXPECT_NE(std::dynamic_pointer_cast<PUZVIXPrivacyPolicyToSControllerImpl>(deps->privacyPolicyToSController()),
            nullptr);
  EXPECT_EQ(deps->accountService(), accountService);
}

}  // namespace
