#include <gtest/gtest.h>

#include <chrono>

#include "accounts/MolvenKit/AccountMenu/AccountMenuTestFakes.h"
#include "accounts/MolvenKit/AccountMenu/PUZPrivacyPolicyTosUIService.h"
#include "accounts/MolvenKit/AccountMenu/VIXCriticalAlertService.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;
using namespace kestrow_test;
using namespace menu_test;
using platform::dispatch::MainRunLoop;

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(platform::dispatch::clock().wallNow().time_since_epoch()).count();
}

RCHNotificationInfo validInfo(const std::string& id, int64_t priority = 0) {
  RCHNotificationInfo info;
  info.notificationIdentifier = id;
  info.titleText = "Own title";
  info.subtitleText = "Own subtitle";
  RCHNotificationHandlingConfig handling;
  handling.priority = priority;
  RCHInAppConfig inApp;
  inApp.titleText = "Check your account";
  inApp.subtitleText = "Something needs attention";
  inApp.actionButtonText = "Review";
  inApp.badgeType = 1;
  handling.inAppConfig = inApp;
  info.notificationHandlingConfig = handling;
  return info;
}

TEST(VIXCriticalAlertTest, ValidityAndTexts) {
  platform::dispatch::ScopedManualClock clock;
  auto account = PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("1"));
  auto with = [&](std::function<void(RCHNotificationInfo&)> change) {
    auto info = validInfo("n");
    change(info);
    return VIXCriticalAlert(info, account);
  };
  auto inApp = [](RCHNotificationInfo& i) -> RCHInAppConfig& { return *i.notificationHandlingConfig->inAppConfig; };

  struct Case {
    const char* name;
    std::function<void(RCHNotificationInfo&)> change;
    bool valid;
  };
  const Case cases[] = {
      {"as is", [](RCHNotificationInfo&) {}, true},
      {"no identifier", [](RCHNotificationInfo& i) { i.notificationIdentifier.reset(); }, false},
      {"badge type 2", [&](RCHNotificationInfo& i) { inApp(i).badgeType = 2; }, false},
      {"rendering option 1", [&](RCHNotificationInfo& i) { inApp(i).renderingOption = 1; }, true},
      {"rendering option 2", [&](RCHNotificationInfo& i) { inApp(i).renderingOption = 2; }, false},
      {"expired a second ago",
       [](RCHNotificationInfo& i) { i.notificationHandlingConfig->expirationTime = nowSeconds() - 1; }, false},
      {"expires later", [](RCHNotificationInfo& i) { i.notificationHandlingConfig->expirationTime = nowSeconds() + 60; },
       true},
      {"no button text", [&](RCHNotificationInfo& i) { inApp(i).actionButtonText.clear(); }, false},
      {"in-app title empty falls back", [&](RCHNotificationInfo& i) { inApp(i).titleText.clear(); }, true},
      {"both titles empty",
       [&](RCHNotificationInfo& i) {
         inApp(i).titleText.clear();
         i.titleText.clear();
       },
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(with(c.change).isValidForDisplay(), c.valid) << c.name;

  auto fallback = with([&](RCHNotificationInfo& i) { inApp(i).titleText.clear(); });
  EXPECT_EQ(fallback.titleText(), "Own title");
  EXPECT_EQ(fallback.subtitleText(), "Something needs attention");
  EXPECT_EQ(VIXCriticalAlert(validInfo("n"), account), VIXCriticalAlert(validInfo("n"), account));
  EXPECT_FALSE(VIXCriticalAlert(validInfo("n"), account) == VIXCriticalAlert(validInfo("m"), account));
}

class FakeResurfacing : public RCHResurfacingService {
 public:
  void setDelegate(std::weak_ptr<RCHResurfacingServiceDelegate> d) override { delegate = d; }
  void setMinimumTimeBetweenRefreshes(std::function<double()> s) override { minimum = std::move(s); }
  std::vector<RCHNotificationInfo> cachedNotificationsForTumoAccountID(const EUKAccountIDRef& id) override {
    ++fetches;
    return notifications[id->identifier()];
  }
  void presentViewForNotificationInfo(const RCHNotificationInfo&, const EUKAccountIDRef& id,
                                      const std::map<std::string, std::string>& parameters,
                                      ErrorCompletion dismiss) override {
    presentedFor = id;
    lastParameters = parameters;
    dismiss(presentError);
  }
  void updateAndPersistNotificationInfo(const RCHNotificationInfo&, const EUKAccountIDRef&,
                                        ErrorCompletion completion) override {
    ++updates;
    completion(std::nullopt);
  }
  std::weak_ptr<RCHResurfacingServiceDelegate> delegate;
  std::function<double()> minimum;
  std::map<std::string, std::vector<RCHNotificationInfo>> notifications;
  int fetches = 0, updates = 0;
  EUKAccountIDRef presentedFor;
  std::map<std::string, std::string> lastParameters;
  std::optional<Error> presentError;
};

class FakeFlags : public VIXMarrowickFlagService {
 public:
  bool enableCriticalAlerts() override { return alerts; }
  bool enableCriticalAlertsPolling() override { return polling; }
  double criticalAlertMinimumPollingInterval() override { return 30; }
  bool alerts = true, polling = true;
};

class AccountsForAlerts : public VIXAccountService {
 public:
  AccountMap accounts() override { return {}; }
  AccountMap accountsRequiringReauth() override { return {}; }
  std::vector<VIXAccountRef> accountsSortedForDisplay() override { return list; }
  std::vector<VIXAccountRef> accountsForManageAccounts() override { return list; }
  std::vector<VIXAccountRef> activeAccountsForManageAccounts() override { return list; }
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
  std::vector<VIXAccountRef> list;
};

class VIXCriticalAlertServiceTest : public testing::Test {
 protected:
  VIXCriticalAlertServiceTest() {
    resurfacing_ = std::make_shared<FakeResurfacing>();
    flags_ = std::make_shared<FakeFlags>();
    accounts_ = std::make_shared<AccountsForAlerts>();
    account_ = PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("1"));
    accounts_->list = {account_, PUZVIXAccountIDConverterVixAccountFromAccountID(email("a@x"))};
    service_ = VIXCriticalAlertService::create(resurfacing_, accounts_, false, flags_, center_);
  }
  platform::storage::NotificationCenter center_;
  std::shared_ptr<FakeResurfacing> resurfacing_;
  std::shared_ptr<FakeFlags> flags_;
  std::shared_ptr<AccountsForAlerts> accounts_;
  VIXAccountRef account_;
  std::shared_ptr<VIXCriticalAlertService> service_;
};

TEST_F(VIXCriticalAlertServiceTest, AlertsAreFilteredCachedAndRankedByPriority) {
  EXPECT_EQ(resurfacing_->delegate.lock(), service_);
  EXPECT_EQ(resurfacing_->minimum(), 30);
  auto invalid = validInfo("bad");
  invalid.notificationHandlingConfig->inAppConfig->badgeType = 0;
  resurfacing_->notifications["1"] = {validInfo("low", 5), invalid, validInfo("high", 1)};

  auto alerts = service_->alertsForAccount(account_);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(service_->mostProminentAlertForAccount(account_)->identifier(), std::optional<std::string>("high"));
  EXPECT_EQ(resurfacing_->fetches, 1) << "cached per account";

  center_.post(platform::storage::kApplicationWillEnterForegroundNotification);
  service_->alertsForAccount(account_);
  EXPECT_EQ(resurfacing_->fetches, 2);

  int updates = 0;
  auto token = center_.addObserver(kVIXCriticalAlertDidUpdateNotificationName, nullptr, nullptr,
                                   [&](const platform::storage::Notification&) { ++updates; });
  center_.post(kRCHResurfacedNotificationsDidUpdateNotificationName);
  EXPECT_EQ(updates, 1);
  service_->alertsForAccount(account_);
  EXPECT_EQ(resurfacing_->fetches, 3);

  flags_->alerts = false;
  EXPECT_TRUE(service_->alertsForAccount(account_).empty());
  EXPECT_EQ(service_->mostProminentAlertForAccount(account_), nullptr);
}

TEST_F(VIXCriticalAlertServiceTest, HandlingSendsTheURLParametersAndRefreshesWhenAsked) {
  auto info = validInfo("n");
  info.notificationHandlingConfig->pollAfterWebviewClosure = true;
  auto alert = std::make_shared<const VIXCriticalAlert>(info, account_);
  std::vector<std::optional<Error>> results;
  service_->handleCriticalAlert(alert, false, 42, [&](std::optional<Error> e) { results.push_back(e); });
  EXPECT_EQ(resurfacing_->lastParameters,
            (std::map<std::string, std::string>{{"sa", "0"}, {"ve", "42"}, {"origin", "9"}}));
  EXPECT_EQ(resurfacing_->updates, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);

  resurfacing_->presentError = Error("web", 3);
  service_->handleCriticalAlert(alert, true, 1, [&](std::optional<Error> e) { results.push_back(e); });
  EXPECT_TRUE(results[1]->is("web", 3));
  EXPECT_EQ(resurfacing_->lastParameters["sa"], "1");

  auto emailAlert = std::make_shared<const VIXCriticalAlert>(
      info, PUZVIXAccountIDConverterVixAccountFromAccountID(email("a@x")));
  service_->handleCriticalAlert(emailAlert, true, 1, [&](std::optional<Error> e) { results.push_back(e); });
  EXPECT_TRUE(results[2]->is(kVIXErrorDomain, -313));
  service_->handlePresentationDismissalForCriticalAlert(emailAlert,
                                                        [&](std::optional<Error> e) { results.push_back(e); });
  EXPECT_TRUE(results[3]->is(kVIXErrorDomain, -313)) << "a refresh was asked for but cannot be made";

  flags_->alerts = false;
  service_->handleCriticalAlert(alert, true, 1, [&](std::optional<Error> e) { results.push_back(e); });
  EXPECT_TRUE(results[4]->is(kVIXErrorDomain, -304));
}

TEST_F(VIXCriticalAlertServiceTest, PollingAccountsDependOnFlagsAndIntegration) {
  auto ids = service_->activeTumoAccountIDs();
  ASSERT_TRUE(ids);
  ASSERT_EQ(ids->size(), 1u) << "accounts without an account-system id are skipped";
  EXPECT_EQ((*ids)[0]->identifier(), "1");

  flags_->polling = false;
  EXPECT_FALSE(service_->activeTumoAccountIDs());
  flags_->polling = true;
  auto integrated = VIXCriticalAlertService::create(resurfacing_, accounts_, true, flags_, center_);
  EXPECT_FALSE(integrated->activeTumoAccountIDs());
  accounts_.reset();
  EXPECT_FALSE(service_->activeTumoAccountIDs()) << "the account service is held weakly";
}

TEST_F(VIXCriticalAlertServiceTest, AnAlertHandledDirectlyRefreshesThatAccountsAlerts) {
  auto info = validInfo("n");
  info.notificationHandlingConfig->pollAfterWebviewClosure = true;
  resurfacing_->notifications["1"] = {info};
  center_.post(kRCHResurfacedNotificationsDidHandleAlertDirectlyNotificationName, nullptr,
               {{kRCHResurfacedNotificationsDidHandleAlertNotificationUserIDKey, std::string("1")}});
  EXPECT_EQ(resurfacing_->updates, 1);
  center_.post(kRCHResurfacedNotificationsDidHandleAlertDirectlyNotificationName, nullptr,
               {{kRCHResurfacedNotificationsDidHandleAlertNotificationUserIDKey, std::string("nobody")}});
  EXPECT_EQ(resurfacing_->updates, 1);

  int discovered = 0;
  auto token = center_.addObserver(kVIXUserDiscoveredAccountMenuAlert, nullptr, nullptr,
                                   [&](const platform::storage::Notification&) { ++discovered; });
  service_->userDidDiscoverAccountMenuCriticalAlerts();
  EXPECT_EQ(discovered, 1);
}

class FakeLibraryController : public VIXPrivacyPolicyToSController {
 public:
  void showPrivacyPolicyForAccount(const VIXAccountRef& a, const ViewPtr&, Completion c) override {
    calls.push_back("privacy:" + (a ? a->accountID : std::string("-")));
    if (c) c();
  }
  void showTermsOfServiceForAccount(const VIXAccountRef& a, const ViewPtr&, Completion) override {
    calls.push_back("terms:" + (a ? a->accountID : std::string("-")));
  }
  void showCustomLinkForAccount(const VIXAccountRef& a, const ViewPtr&, Completion) override {
    calls.push_back("custom:" + (a ? a->accountID : std::string("-")));
  }
  int64_t buttonTextMode() override { return mode; }
  bool showCustomLinkButton() override { return true; }
  std::string customLinkText() override { return "Imprint"; }
  std::vector<std::string> calls;
  int64_t mode = 1;
};

class FakeCustomPrivacy : public PUZCustomPrivacyPolicyToSService {
 public:
  void showPrivacyPolicyForAccountID(const EUKAccountIDRef& id, const ViewPtr&, Completion) override {
    calls.push_back("privacy:" + id->identifier());
  }
  void showTermsOfServiceForAccountID(const EUKAccountIDRef& id, const ViewPtr&, Completion) override {
    calls.push_back("terms:" + id->identifier());
  }
  std::vector<std::string> calls;
};

TEST(PUZPrivacyPolicyTosTest, CustomServiceFirstAndTheForegroundAccountAlways) {
  auto foreground = std::make_shared<FakeForeground>();
  foreground->foreground = tumo("fg");
  auto library = std::make_shared<FakeLibraryController>();
  auto custom = std::make_shared<FakeCustomPrivacy>();

  auto withCustom = std::make_shared<PUZPrivacyPolicyTosUIServiceImpl>(custom, foreground, library);
  PUZVIXPrivacyPolicyToSControllerImpl adapter(withCustom);
  auto someoneElse = PUZVIXAccountIDConverterVixAccountFromAccountID(tumo("other"));
  adapter.showPrivacyPolicyForAccount(someoneElse, nullptr, nullptr);
  adapter.showTermsOfServiceForAccount(someoneElse, nullptr, nullptr);
  adapter.showCustomLinkForAccount(someoneElse, nullptr, nullptr);
  EXPECT_EQ(custom->calls, (std::vector<std::string>{"privacy:fg", "terms:fg"}));
  EXPECT_EQ(library->calls, (std::vector<std::string>{"custom:fg"}));
  EXPECT_EQ(adapter.buttonTextMode(), 1);
  EXPECT_TRUE(adapter.showCustomLinkButton());
  EXPECT_EQ(adapter.customLinkText(), "Imprint");
  library->mode = 0;
  EXPECT_EQ(adapter.buttonTextMode(), 0);

  library->calls.clear();
  PUZPrivacyPolicyTosUIServiceImpl libraryOnly(nullptr, foreground, library);
  bool completed = false;
  libraryOnly.showPrivacyPolicyWithWindow(nullptr, [&] { completed = true; });
  libraryOnly.showTermsOfServiceWithWindow(nullptr, nullptr);
  EXPECT_EQ(library->calls, (std::vector<std::string>{"privacy:fg", "terms:fg"}));
  EXPECT_TRUE(completed);
}

}  // namespace
