#include <gtest/gtest.h>

#include "accounts/Kestrow/PUZActivityIndicatorUIService.h"
#include "accounts/Kestrow/PUZAddAccountUIService.h"
#include "accounts/MolvenKit/AccountMenu/AccountMenuTestFakes.h"
#include "accounts/MolvenKit/AccountMenu/PUZSSOAppHooks.h"
#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;
using namespace kestrow_test;
using namespace menu_test;
using platform::dispatch::MainRunLoop;

namespace {

using Strings = std::vector<std::string>;

Strings names(const std::vector<VIXAccountRef>& accounts) {
  Strings out;
  for (const auto& a : accounts) out.push_back(a->accountID);
  return out;
}

class FakeForwarding : public PUZVIXNotificationForwardingService {
 public:
  void start() override { started = true; }
  void stop() override { started = false; }
  bool started = false;
};

class FakeShield : public PUZActivityIndicatorUIService {
 public:
  void showActivityIndicatorOnAccountActivation(const EUKAccountIDRef&, const std::shared_ptr<platform::ui::View>&) override {}
  void showActivityIndicatorOnAddAccountWithPresentingView(const std::shared_ptr<platform::ui::View>& view) override {
    shownOn = view;
    shown = true;
  }
  void stopAndRemove() override { shown = false; }
  void displayAndAnimateWithTitle(const std::string&, const std::shared_ptr<platform::ui::View>&) override {}
  bool shown = false;
  std::shared_ptr<platform::ui::View> shownOn;
};

class FakeManageCustomization : public PUZManageAccountsCustomizationService {
 public:
  std::optional<std::vector<EUKAccountIDRef>> toggledAccountIDsForManageAccounts(
      const std::vector<EUKAccountIDRef>& ids) override {
    asked = ids.size();
    return answer;
  }
  std::optional<std::vector<EUKAccountIDRef>> answer;
  size_t asked = 0;
};

class FakeIdentities : public PUZSSOIdentityService {
 public:
  std::shared_ptr<YOXPromise> ssoIdentityForTumoAccountID(const EUKAccountIDRef&) override { return nullptr; }
  SSOIdentityRef deprecatedSynchronousSSOIdentityForTumoAccountID(const EUKAccountIDRef& id,
                                                                  std::optional<Error>* error) override {
    if (failing && error) *error = Error("lookup", 1);
    return failing || !id ? nullptr : identity(id->identifier());
  }
  bool failing = false;
};

class FakeMyAccount : public VIXMyZintraService {
 public:
  void presentHomeScreenForIdentity(const SSOIdentityRef& identity, const std::shared_ptr<const ::ZJOOptions>&,
                                    const ViewControllerPtr&, std::function<void()>, std::function<void()>,
                                    Completion) override {
    homeFor = identity;
  }
  void presentDeepLinkForIdentity(const SSOIdentityRef& identity, const std::shared_ptr<const ::ZJOOptions>&,
                                  const ViewControllerPtr&, int64_t screenId, Completion completion) override {
    deepLinkFor = identity;
    deepLinkScreen = screenId;
    if (completion) completion();
  }
  SSOIdentityRef homeFor, deepLinkFor;
  int64_t deepLinkScreen = 0;
};

class PUZVIXAccountServiceTest : public testing::Test {
 protected:
  PUZVIXAccountServiceTest() {
    source_ = std::make_shared<FakeAccountSource>();
    multi_ = std::make_shared<FakeMultiActive>();
    configuration_ = std::make_shared<PUZConfiguration>();
    sso_ = std::make_shared<FakeSSOService>();
    forwarding_ = std::make_shared<FakeForwarding>();
    shield_ = std::make_shared<FakeShield>();
    manage_ = std::make_shared<FakeManageCustomization>();
    identities_ = std::make_shared<FakeIdentities>();
    myAccount_ = std::make_shared<FakeMyAccount>();

    PUZVIXAccountServiceDependenciesImpl::Injectors i;
    i.accountSourceServiceInjector = [this] { return source_; };
    i.activityIndicatorUIServiceInjector = [this] { return shield_; };
    i.configuratorInjector = [this] { return std::make_shared<PUZConfiguratorImpl>(configuration_); };
    i.manageAccountsCustomizationServiceInjector = [this] { return manage_; };
    i.mutableMultiActiveAccountServiceInjector = [this] { return multi_; };
    i.notificationForwardingServiceInjector = [this] { return forwarding_; };
    i.vixMyZintraServiceInjector = [this] { return myAccount_; };
    i.SSOIdentityServiceInjector = [this] { return identities_; };
    i.SSOServiceInjector = [this] { return sso_; };
    service_ = PUZVIXAccountServiceImpl::create(std::make_shared<PUZVIXAccountServiceDependenciesImpl>(std::move(i)));

    source_->ids = {tumo("1"), tumo("2"), tumo("3")};
    multi_->active = {tumo("1"), tumo("3")};
  }

  std::shared_ptr<FakeAccountSource> source_;
  std::shared_ptr<FakeMultiActive> multi_;
  std::shared_ptr<PUZConfiguration> configuration_;
  std::shared_ptr<FakeSSOService> sso_;
  std::shared_ptr<FakeForwarding> forwarding_;
  std::shared_ptr<FakeShield> shield_;
  std::shared_ptr<FakeManageCustomization> manage_;
  std::shared_ptr<FakeIdentities> identities_;
  std::shared_ptr<FakeMyAccount> myAccount_;
  std::shared_ptr<PUZVIXAccountServiceImpl> service_;
};

TEST_F(PUZVIXAccountServiceTest, CreationStartsNotificationForwarding) { EXPECT_TRUE(forwarding_->started); }

TEST_F(PUZVIXAccountServiceTest, DisplayListsFollowTheToggleMode) {
  configuration_->setAllowMultiActiveAccounts(true);
  struct Case {
    int64_t mode;
    bool togglesHidden;
    Strings display;
  };
  for (const Case& c : {Case{0, true, {"1", "2", "3"}}, Case{1, true, {"1", "2", "3"}}, Case{2, false, {"1", "3"}}}) {
    configuration_->setManageAccountsToggleMode(c.mode);
    EXPECT_EQ(service_->manageAccountsTogglesHidden(), c.togglesHidden) << c.mode;
    EXPECT_EQ(names(service_->accountsSortedForDisplay()), c.display) << c.mode;
    EXPECT_EQ(names(service_->accountsForManageAccounts()), (Strings{"1", "2", "3"})) << c.mode;
  }

  // Mode 2 asks the customisation service; without an answer the display list is used.
  EXPECT_EQ(names(service_->activeAccountsForManageAccounts()), (Strings{"1", "3"}));
  EXPECT_EQ(manage_->asked, 3u);
  manage_->answer = std::vector<EUKAccountIDRef>{tumo("2")};
  EXPECT_EQ(names(service_->activeAccountsForManageAccounts()), (Strings{"2"}));

  configuration_->setAllowMultiActiveAccounts(false);
  EXPECT_EQ(names(service_->accountsSortedForDisplay()), (Strings{"1", "2", "3"}));
  EXPECT_EQ(names(service_->activeAccountsForManageAccounts()), (Strings{"1", "2", "3"}));
}

TEST_F(PUZVIXAccountServiceTest, AccountsRequiringReauthComeFirstWhenEnabled) {
  sso_->reauth_["9"] = identity("9");
  source_->reauth = {tumo("9")};
  EXPECT_TRUE(service_->accountsRequiringReauth().empty()) << "off unless enabled";
  EXPECT_EQ(names(service_->accountsSortedForDisplay()), (Strings{"1", "2", "3"}));

  configuration_->setEnableIdentitiesRequiringReauth(true);
  ASSERT_EQ(service_->accountsRequiringReauth().size(), 1u);
  EXPECT_EQ(names(service_->accountsSortedForDisplay()), (Strings{"9", "1", "2", "3"}));
  EXPECT_EQ(names(service_->accountsForManageAccounts()), (Strings{"9", "1", "2", "3"}));
  EXPECT_EQ(service_->defaultAccount()->accountID, "9");
}

TEST_F(PUZVIXAccountServiceTest, AccountsAndDefaults) {
  auto accounts = service_->accounts();
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts["2"]->eukAccountID->identifier(), "2");

  EXPECT_EQ(service_->defaultZintraAccount(), nullptr);
  sso_->userDefault_ = identity("2");
  EXPECT_EQ(service_->defaultZintraAccount()->accountID, "2");

  source_->ids.clear();
  EXPECT_EQ(service_->defaultAccount(), nullptr);
}

TEST_F(PUZVIXAccountServiceTest, AddAccountShowsTheShieldAndReportsOnTheMainQueue) {
  auto presenting = std::make_shared<platform::ui::ViewController>();
  VIXAddAccountParams params;
  params.presentingViewController = presenting;
  params.accountToReauthenticate = PUZVIXAccountIDConverterVixAccountFromAccountID(email("me@x"));

  std::vector<std::pair<VIXAccountRef, std::optional<Error>>> results;
  auto callback = [&](VIXAccountRef a, std::optional<Error> e) { results.emplace_back(a, e); };
  service_->startAddAccountWithParams(params, callback);
  EXPECT_TRUE(shield_->shown);
  EXPECT_EQ(shield_->shownOn, presenting->view());
  const auto* sent = std::any_cast<PUZAddAccountUIParamsRef>(&multi_->lastAddParams);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ((*sent)->presentingViewController(), presenting);
  EXPECT_EQ((*sent)->reauthenticationAccountEmail(), std::optional<std::string>("me@x"));

  multi_->addPromise->resolve(std::any(tumo("4")));
  EXPECT_TRUE(results.empty());
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(shield_->shown);
  EXPECT_EQ(results[0].first->accountID, "4");

  service_->startReauthWithParams(params, callback);
  multi_->addPromise->reject(Error("add", 9));
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].first, nullptr);
  EXPECT_TRUE(results[1].second->is("add", 9));
  EXPECT_FALSE(shield_->shown);

  // The cancel-button variants answer at once and start nothing.
  multi_->addPromise = nullptr;
  service_->startAddAccountShowingCancelButton(true, "ctx", callback);
  service_->startAddAccountWithUserEmail("x@y", false, "ctx", callback);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[3].first, nullptr);
  EXPECT_FALSE(results[3].second);
  EXPECT_EQ(multi_->addPromise, nullptr);
}

TEST_F(PUZVIXAccountServiceTest, RemoveAccountHandsTheParametersOn) {
  auto params = std::make_shared<VIXRemoveAccountParams>();
  params->accountToRemove = PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("2"));
  std::vector<std::optional<Error>> results;
  service_->startRemoveAccountWithParams(params, [&](std::optional<Error> e) { results.push_back(e); });
  multi_->removeError = Error("remove", 4);
  service_->startRemoveAccountWithParams(params, [&](std::optional<Error> e) { results.push_back(e); });
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0]);
  EXPECT_TRUE(results[1]->is("remove", 4));
  EXPECT_EQ(multi_->lastRemovedID->identifier(), "2");
  EXPECT_EQ(std::any_cast<VIXRemoveAccountParamsRef>(multi_->lastRemoveParams), params);
}

TEST_F(PUZVIXAccountServiceTest, SignInOptionsFollowTheColourTheme) {
  struct Case {
    uint64_t theme;
    std::optional<int64_t> style;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, std::nullopt}}) {
    configuration_->setColorTheme(c.theme);
    service_->setZjoOptions(::ZJOOptions());  // stored options are used as they are...
    auto stored = service_->zjoOptions();
    EXPECT_FALSE(stored->hasUserInterfaceStyle());
  }
  // ...so make a service without stored options for each theme.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, std::nullopt}}) {
    configuration_->setColorTheme(c.theme);
    PUZVIXAccountServiceDependenciesImpl::Injectors i;
    i.configuratorInjector = [this] { return std::make_shared<PUZConfiguratorImpl>(configuration_); };
    auto fresh = PUZVIXAccountServiceImpl::create(std::make_shared<PUZVIXAccountServiceDependenciesImpl>(i));
    auto options = fresh->zjoOptions();
    EXPECT_EQ(options->hasUserInterfaceStyle() ? std::optional<int64_t>(options->userInterfaceStyle()) : std::nullopt,
              c.style)
        << c.theme;
    configuration_->setColorTheme(0);
    EXPECT_EQ(fresh->zjoOptions()->hasUserInterfaceStyle(), c.style.has_value()) << "built once, then kept";
  }
}

TEST_F(PUZVIXAccountServiceTest, AccountSettingsNeedASignOnIdentity) {
  auto account = PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("1"));
  int completions = 0;
  service_->showMyAccountViewControllerForAccount(account, {});
  ASSERT_NE(myAccount_->homeFor, nullptr);
  service_->triggerAccountSettingsFlow(account, 17, nullptr, [&] { ++completions; });
  EXPECT_EQ(myAccount_->deepLinkScreen, 17);
  EXPECT_EQ(completions, 1);

  identities_->failing = true;
  myAccount_->homeFor = nullptr;
  myAccount_->deepLinkFor = nullptr;
  service_->showMyAccountViewControllerForAccount(account, {});
  service_->triggerAccountSettingsFlow(account, 18, nullptr, [&] { ++completions; });
  service_->handleInAppMessage(VIXInAppMessage{account, "m"}, nullptr, [&] { ++completions; });
  EXPECT_EQ(myAccount_->homeFor, nullptr);
  EXPECT_EQ(myAccount_->deepLinkFor, nullptr);
  EXPECT_EQ(completions, 3) << "completions still run without an identity";
}

TEST(PUZVIXAccountServiceErrorsTest, CancellationAndSubtitle) {
  EXPECT_TRUE(PUZVIXAccountServiceImpl::isSignInCancellationError(Error("com.zintra.sso", kSSOErrorUserCancelled)));
  EXPECT_FALSE(PUZVIXAccountServiceImpl::isSignInCancellationError(Error("com.zintra.sso", -1)));
  Error described("x", 1, {{kErrorLocalizedDescriptionKey, std::string("Something broke")}});
  EXPECT_EQ(PUZVIXAccountServiceImpl::alertSubtitleFromError(described), "Something broke");
}

class RecordingUILogger : public VIXUILogger {
 public:
  bool hasClientVisualElement(const ViewPtr& view) override { return instrumented.count(view.get()) > 0; }
  void instrumentRootView(const ViewPtr& view, int64_t id, const VIXAccountRef&) override {
    instrumented[view.get()] = id;
  }
  void instrumentView(const ViewPtr& view, int64_t id) override { instrumented[view.get()] = id; }
  void logTapInteractionOnView(const ViewPtr&) override { ++taps; }
  std::map<const void*, int64_t> instrumented;
  int taps = 0;
};

TEST(VIXDefaultAccountLoggerTest, InstrumentsEachViewOnce) {
  auto ui = std::make_shared<RecordingUILogger>();
  VIXDefaultAccountLogger logger(nullptr, [ui] { return ui; });
  auto management = std::make_shared<platform::ui::View>();
  auto done = std::make_shared<platform::ui::View>();

  logger.defaultAccountSelectorLogTapInteractionOnView(done);
  EXPECT_EQ(ui->taps, 0) << "taps are logged only on instrumented views";
  logger.defaultAccountSelectorInstrumentManagementView(management);
  logger.defaultAccountSelectorInstrumentDoneButton(done);
  logger.defaultAccountSelectorInstrumentSelectionView(done);  // already instrumented: kept
  logger.defaultAccountSelectorInstrumentSelectionView(nullptr);
  EXPECT_EQ(ui->instrumented[management.get()], 132883);
  EXPECT_EQ(ui->instrumented[done.get()], 132884);
  logger.defaultAccountSelectorLogTapInteractionOnView(done);
  EXPECT_EQ(ui->taps, 1);
}

TEST(SSODefaultAccountHelperTest, PushesOntoANavigationControllerOrPresents) {
  auto nav = std::make_shared<JEXNavigationController>();
  nav->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  VIXDefaultAccountParams params;
  params.navController = nav;
  auto options = std::make_shared<::ZJOOptions>();
  options->setUserInterfaceStyle(2);
  SSODefaultAccountHelper::showDefaultAccountViewControllerWithSsoService(nullptr, params, options);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto screen = std::dynamic_pointer_cast<SSODefaultAccountSelectorViewController>(nav->viewControllers().back());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->colorTheme(), 1);
  EXPECT_NE(screen->logger(), nullptr);
  ASSERT_TRUE(nav->navigationStyle());
  EXPECT_EQ(nav->navigationStyle()->headerScrollBehavior, 3);
  screen->finish();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  auto window = std::make_shared<platform::ui::Window>(platform::ui::Rect::make(0, 0, 320, 640));
  auto parent = std::make_shared<platform::ui::ViewController>();
  window->setRootViewController(parent);
  window->makeKeyAndVisible();
  VIXDefaultAccountParams presentParams;
  presentParams.parentViewController = parent;
  SSODefaultAccountHelper::showDefaultAccountViewControllerWithSsoService(nullptr, presentParams, nullptr);
  MainRunLoop::runUntilIdle();
  auto presented = std::dynamic_pointer_cast<SSODefaultAccountSelectorViewController>(parent->presentedViewController());
  ASSERT_NE(presented, nullptr);
  EXPECT_EQ(presented->colorTheme(), 2);
  presented->finish();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(parent->presentedViewController(), nullptr);
}

}  // namespace
