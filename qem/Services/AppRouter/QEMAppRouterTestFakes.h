#pragma once

// Fakes of the services the app router and its guest manager call, sharing
// one journal so tests can check the order of calls.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "app/Async/YOXPromise.h"
#include "app/PubSub/PHSChannel.h"
#include "app/Util/EUKAccountID.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestManagerDependencies.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestRegistrationService.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceDependencies.h"
#include "qem/Services/AppRouter/QEMSystemURLOpening.h"

namespace qem_router_test {

using namespace qem_router_deps;
using Journal = std::vector<std::string>;

inline EUKAccountIDRef accountID(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

class FakeAccounts : public qem_host_test::ProtectedAccountsServiceDefaults {
 public:
  using ProtectedAccountsServiceDefaults::addAccount;
  using ProtectedAccountsServiceDefaults::setForegroundAccountsWithIds;
  explicit FakeAccounts(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  // An account on the device; |active| signs it in.
  void addAccount(const std::string& id, const std::string& email, bool active) {
    all.push_back(qem_host_test::makeAccount(accountID(id), "Name " + id, email));
    if (active) activeIDs.insert(id);
  }
  void setForeground(const std::string& id) { foregroundID = id; }
  // Signs |id| in as the first account and tells the subscribers.
  void signInFirstAccount(const std::string& id) {
    addAccount(id, id + "@example.com", true);
    setForegroundAccountsWithIds(OIVAccountIDOrderedSet{accountID(id)});
  }

  std::vector<OIVAccountRef> activeAccounts() const override {
    std::vector<OIVAccountRef> out;
    for (const auto& a : all) {
      if (activeIDs.count(a->accountId()->identifier())) out.push_back(a);
    }
    return out;
  }
  std::vector<OIVAccountRef> foregroundAccounts() const override {
    for (const auto& a : all) {
      if (foregroundID && a->accountId()->identifier() == *foregroundID) return {a};
    }
    return {};
  }
  std::vector<OIVAccountRef> accounts() const override { return all; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(std::move(channel));
  }
  bool hasActiveAccountWithId(const EUKAccountIDRef& id) const override {
    return id && activeIDs.count(id->identifier()) > 0;
  }
  OIVAccountRef accountWithId(const EUKAccountIDRef& id) const override {
    for (const auto& a : all) {
      if (id && a->accountId()->identifier() == id->identifier()) return a;
    }
    return nullptr;
  }
  YOXPromisePtr activateAccountWithId(const EUKAccountIDRef& id) override {
    journal_->push_back("accounts.activate:" + id->identifier());
    lastActivation = YOXPromise::create();
    lastActivationID = id->identifier();
    return lastActivation;
  }
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& given,
                                    const std::optional<std::string>&) override {
    const OIVAccountIDOrderedSet ids = given.value_or(OIVAccountIDOrderedSet{});
    journal_->push_back("accounts.setForeground:" + (ids.empty() ? std::string() : ids.front()->identifier()));
    foregroundID = ids.empty() ? std::nullopt : std::optional<std::string>(ids.front()->identifier());
    auto event = OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts(foregroundAccounts());
    for (const auto& channel : channels) channel->send(PHSMessage(event));
  }
  // Completes the last activation: the account becomes active.
  void finishActivation(bool success) {
    if (success) {
      activeIDs.insert(lastActivationID);
      lastActivation->resolve(std::any(true));
    } else {
      lastActivation->reject(Error("Activation", 1));
    }
  }

  std::vector<OIVAccountRef> all;
  std::set<std::string> activeIDs;
  std::optional<std::string> foregroundID;
  std::vector<std::shared_ptr<PHSChannel>> channels;
  YOXPromisePtr lastActivation;
  std::string lastActivationID;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeSSO : public qem_router_deps::SSOService {
 public:
  std::vector<std::pair<std::string, qem_router_deps::SSOIdentityRef>> identities() const override { return list; }
  qem_router_deps::SSOIdentityRef identityForHashedUserID(const std::string& hashed) const override {
    for (const auto& [id, identity] : list) {
      if (identity->hashedUserID == hashed) return identity;
    }
    return nullptr;
  }
  bool openURL(platform::app::Application&, const platform::app::URL& url, const platform::app::Dictionary*) override {
    return consumes && url.absoluteString.find("signin") != std::string::npos;
  }
  void addIdentity(const std::string& id, const std::string& hashed) {
    list.emplace_back(id, std::make_shared<const qem_router_deps::SSOIdentity>(qem_router_deps::SSOIdentity{hashed, accountID(id), std::nullopt}));
  }

  std::vector<std::pair<std::string, qem_router_deps::SSOIdentityRef>> list;
  bool consumes = true;
};

class FakeAppState : public QEMAppStateManager {
 public:
  int64_t applicationState() override { return QEMApplicationStateActive; }
  void addListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void removeListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void applicationWillFinishLaunchingWithOptions() override {}
  void applicationDidBecomeActive() override {}
  bool applicationOpenedWithPendingAction() const override { return pendingActions > 0; }
  void setApplicationOpenedWithPendingAction(bool pending) override { pendingActions += pending ? 1 : 0; }
  int pendingActions = 0;
};

class FakeUpgrade : public QEMHostUpgradeService {
 public:
  bool shouldForceUpdateAppFromExperiment() const override { return forceUpdate; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel>) override {}
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t, bool) override { return nullptr; }
  bool forceUpdate = false;
};

class FakeDeviceStable : public QEMDeviceStable, public QEMAppTogglingImprovementsFlag {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return false; }
  bool AppTogglingImprovementsFeature__enabled() const override { return appToggling; }
  bool appToggling = false;
};

class FakePerformanceMonitor : public QEMPerformanceMonitoringManagerService {
 public:
  explicit FakePerformanceMonitor(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void qemWillFollowLinkWithTargetGuestApp(QEMGuestAppIdentifier guest) override {
    journal_->push_back("perf.followLink:" + std::to_string(guest));
  }
  void qemGuestAppDidFailToNavigateFromTab(QEMHostTab tab) override {
    journal_->push_back("perf.failedFromTab:" + std::to_string(tab));
  }
  void qemWillSwitchToAccountInState(int64_t state) override {
    journal_->push_back("perf.switchState:" + std::to_string(state));
  }

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeMigrationLogger : public QEMClassicMigrationLoggerService {
 public:
  void logStep(int32_t step, const std::optional<platform::app::URL>&) override { steps.push_back(step); }
  std::vector<int32_t> steps;
};

// Availability of one account: the availability identifiers whose app is
// enabled.
class FakeAvailability : public QEMAppAvailabilityService {
 public:
  bool isFeatureEnabledForApp(int64_t feature, int64_t app) const override {
    return feature == 1 && enabledApps.count(app) > 0;
  }
  bool shouldRunStartupForApp(int64_t app) const override { return enabledApps.count(app) > 0; }
  bool isVoskTabUIToggleAvailable() const override { return false; }
  int64_t qemConfigurationForLogging() const override { return 0; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  EUKAccountIDRef accountID() const override { return nullptr; }

  std::set<int64_t> enabledApps = {1, 2, 3};
};

class FakeAppScopedAvailability : public QEMAppScopedAppAvailabilityService {
 public:
  explicit FakeAppScopedAvailability(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  bool shouldRunStartupCodeForApp(int64_t) const override { return runsStartup; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  void temporarilyAllowStartUpForApp(int64_t app) override {
    journal_->push_back("availability.temporarilyAllow:" + std::to_string(app));
  }
  bool runsStartup = true;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeStartUp : public QEMHostAppStartUpService {
 public:
  explicit FakeStartUp(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void startUpGuestApps() override {
    journal_->push_back("startUpGuestApps");
    if (onStartUp) onStartUp();
  }
  std::function<void()> onStartUp;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeTabBar : public QEMHostTabBarNavigationService {
 public:
  explicit FakeTabBar(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  int64_t guestAppIdentifierForSelectedTab() const override { return QEMGuestAppIdentifierUnknown; }
  int64_t selectedTab() const override { return selected; }
  void switchToTab(int64_t tab) override {
    journal_->push_back("tab.switch:" + std::to_string(tab));
    selected = tab;
  }
  int64_t selected = QEMHostTabMail;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeNavigation : public QEMNavigationService {
 public:
  explicit FakeNavigation(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr options) override {
    journal_->push_back(std::string("navigation.closeModals:animated=") + (options->isAnimated() ? "1" : "0"));
  }
  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller,
                                OIVNavigationOptions::Ptr options) override {
    journal_->push_back(std::string("navigation.show:modal=") + (options->isModal() ? "1" : "0"));
    shown.push_back(controller);
    return true;
  }
  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller) override {
    return navigateToViewController(controller, OIVNavigationOptions::defaultOptions());
  }
  platform::ui::ViewController::Ptr closeTopViewController() override { return nullptr; }
  platform::ui::ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr) override { return nullptr; }
  void popToRootViewController() override {}
  void popToRootViewController(OIVNavigationOptions::Ptr) override {}
  void resetWithRootViewController(const platform::ui::ViewController::Ptr&) override {}
  std::vector<platform::ui::ViewController::Ptr> viewControllersInCurrentStack() override { return shown; }
  platform::ui::ViewController::Ptr modalPresenterViewController() override { return nullptr; }
  void resetWithViewControllers(const std::vector<platform::ui::ViewController::Ptr>&, OIVNavigationOptions::Ptr) override {}
  void closeViewController(const platform::ui::ViewController::Ptr&, OIVNavigationOptions::Ptr) override {}
  bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr&) override { return false; }
  std::vector<platform::ui::ViewController::Ptr> shown;

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeAccountsUI : public QEMAccountsUIService {
 public:
  void selectAccounts() override { ++selections; }
  int selections = 0;
};

class FakeColorScheme : public QEMColorScheme {
 public:
  platform::ui::Color primaryTextColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color bottomNavigationBarPrimaryColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color bottomNavigationBarBackgroundColor() const override { return platform::ui::Color::white(); }
  platform::ui::Color backgroundColor() const override { return platform::ui::Color::white(); }
  platform::ui::Color blueInkColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color hairlineColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color primaryBlueColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color primaryGreenColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color secondaryBlueColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color secondaryGreyColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color secondaryTextColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color settingsBackgroundColor() const override { return platform::ui::Color::white(); }
  platform::ui::Color tertiaryBlueColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color tertiaryGreyColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color primaryRedColor() const override { return platform::ui::Color::black(); }
};

class FakeFirstUserExperience : public QEMFirstUserExperienceService {
 public:
  explicit FakeFirstUserExperience(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  bool firstUserExperienceExternallyDisabled() const override { return false; }
  void disableFirstUserExperience() override { journal_->push_back("fue.disabled"); }
  bool shouldShowFirstUserExperience() override { return false; }
  platform::ui::ViewController::Ptr firstUserExperienceViewControllerUsingChannel(std::shared_ptr<PHSChannel>) override {
    return nullptr;
  }

 private:
  std::shared_ptr<Journal> journal_;
};

// A guest registration with configurable claims and answers.
class FakeRegistration : public QEMAppRouterGuestRegistrationService {
 public:
  FakeRegistration(std::string name, std::shared_ptr<Journal> journal)
      : name_(std::move(name)), journal_(std::move(journal)) {}

  Claims supportedURLs() const override { return urls; }
  Claims supportedSchemes() const override { return schemes; }
  Claims supportedUserActivityTypes() const override { return activityTypes; }
  Claims supportedIntentClasses() const override { return intentClasses; }
  bool canOpenURL(const platform::app::URL&, const QEMLinkSource&) override {
    ++canOpenQuestions;
    return canOpen;
  }
  bool canContinueUserActivity(const platform::app::UserActivity&) override { return canContinue; }
  bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource,
                      std::optional<Error>& error) override {
    journal_->push_back(name_ + ".open:" + url.absoluteString + " type=" + std::to_string(linkSource.type()));
    lastLinkSource = linkSource;
    error = openError;
    return opens;
  }
  std::optional<std::string> targetAccountForUserActivity(const platform::app::UserActivity&) override {
    return activityAccount;
  }
  bool continueUserActivity(const platform::app::UserActivity& activity, RestorationHandler) override {
    journal_->push_back(name_ + ".continue:" + activity.activityType);
    return continues;
  }

  Claims urls, schemes, activityTypes, intentClasses;
  bool canOpen = true;
  bool canContinue = true;
  bool opens = true;
  std::optional<Error> openError;
  std::optional<std::string> activityAccount;
  bool continues = true;
  int canOpenQuestions = 0;
  std::optional<QEMLinkSource> lastLinkSource;

 private:
  std::string name_;
  std::shared_ptr<Journal> journal_;
};

class FakeSystemURLOpening : public QEMSystemURLOpening {
 public:
  bool canOpenURL(const platform::app::URL& url) override { return installedSchemes.count(url.absoluteString) > 0; }
  void openURL(const platform::app::URL& url, const platform::app::Dictionary& options,
               std::function<void(bool)> completion) override {
    opened.emplace_back(url, options);
    if (completion) completion(opens);
  }
  std::set<std::string> installedSchemes;
  std::vector<std::pair<platform::app::URL, platform::app::Dictionary>> opened;
  bool opens = true;
};

// Every fake, with dependency objects of the router and the guest manager
// that hand them out.
struct FakeHost {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<FakeAccounts> accounts = std::make_shared<FakeAccounts>(journal);
  std::shared_ptr<FakeSSO> sso = std::make_shared<FakeSSO>();
  std::shared_ptr<FakeAppState> appState = std::make_shared<FakeAppState>();
  std::shared_ptr<FakeUpgrade> upgrade = std::make_shared<FakeUpgrade>();
  std::shared_ptr<FakeDeviceStable> deviceStable = std::make_shared<FakeDeviceStable>();
  std::shared_ptr<FakePerformanceMonitor> performance = std::make_shared<FakePerformanceMonitor>(journal);
  std::shared_ptr<FakeMigrationLogger> migration = std::make_shared<FakeMigrationLogger>();
  std::map<std::string, std::shared_ptr<FakeAvailability>> availability;
  std::shared_ptr<FakeAppScopedAvailability> appScoped = std::make_shared<FakeAppScopedAvailability>(journal);
  std::shared_ptr<FakeStartUp> startUp = std::make_shared<FakeStartUp>(journal);
  std::shared_ptr<FakeTabBar> tabBar = std::make_shared<FakeTabBar>(journal);
  std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>(journal);
  std::shared_ptr<FakeAccountsUI> accountsUI = std::make_shared<FakeAccountsUI>();
  std::shared_ptr<FakeColorScheme> colorScheme = std::make_shared<FakeColorScheme>();
  std::shared_ptr<FakeFirstUserExperience> firstUserExperience = std::make_shared<FakeFirstUserExperience>(journal);
  std::vector<std::shared_ptr<QEMAppRouterGuestRegistrationService>> registrations;

  std::shared_ptr<FakeAvailability> availabilityFor(const std::string& id) {
    auto& slot = availability[id];
    if (!slot) slot = std::make_shared<FakeAvailability>();
    return slot;
  }

  std::shared_ptr<QEMAppRouterServiceDependencies> routerDependencies(
      std::shared_ptr<QEMAppRouterGuestManager> guestManager) {
    auto deps = std::make_shared<QEMAppRouterServiceDependencies>();
    deps->accountsServiceInjector = [a = accounts] { return a; };
    deps->appRouterGuestManagerInjector = [guestManager] { return guestManager; };
    deps->appStateManagerInjector = [s = appState] { return s; };
    deps->classicMigrationLoggerServiceInjector = [m = migration] { return m; };
    deps->deviceStableInjector = [d = deviceStable] { return d; };
    deps->hostUpgradeServiceInjector = [u = upgrade] { return u; };
    deps->performanceMonitoringManagerServiceInjector = [p = performance] { return p; };
    deps->SSOServiceInjector = [s = sso] { return s; };
    deps->appRouterGuestRegistrationServicesInjector = [this] { return registrations; };
    return deps;
  }

  std::shared_ptr<QEMAppRouterGuestManagerDependencies> guestManagerDependencies() {
    auto deps = std::make_shared<QEMAppRouterGuestManagerDependencies>();
    deps->accountsProtectedServiceInjector = [a = accounts] { return a; };
    deps->accountsServiceInjector = [a = accounts] { return a; };
    deps->appAvailabilityServiceInjector = [this](const SRLScopeTagRef& tag) -> std::shared_ptr<QEMAppAvailabilityService> {
      auto id = std::dynamic_pointer_cast<const EUKAccountID>(tag);
      return id ? availabilityFor(id->identifier()) : nullptr;
    };
    deps->appScopedAppAvailabilityServiceInjector = [s = appScoped] { return s; };
    deps->classicMigrationLoggerServiceInjector = [m = migration] { return m; };
    deps->colorSchemeInjector = [c = colorScheme] { return c; };
    deps->deviceStableInjector = [d = deviceStable] { return d; };
    deps->firstUserExperienceServiceInjector = [f = firstUserExperience](const SRLScopeTagRef&) { return f; };
    deps->hostAppStartUpServiceInjector = [s = startUp] { return s; };
    deps->hostTabBarNavigationServiceInjector = [t = tabBar] { return t; };
    deps->qemAccountsUIServiceInjector = [u = accountsUI] { return u; };
    deps->navigationServiceInjector = [n = navigation] { return n; };
    deps->performanceMonitoringManagerServiceInjector = [p = performance] { return p; };
    return deps;
  }
};

}  // namespace qem_router_test
