#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/PubSub/PHSBroadcast.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/ui/TabBarController.h"
#include "qem/Libraries/Async/Channel/QEMChannel.h"
#include "qem/QEMTracer.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarDependencies.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

class SRLBindingsModuleBuilder;

// The tab bar of the foreground account: one tab per available guest (or, with
// a single tab, that tab's root alone), one navigation stack per tab, badges,
// user taps, hide on scroll, and a rebuild whenever the foreground account or
// the app availability changes. The root UI shows what it publishes.
class QEMHostTabBarNavigationUpdatedServiceImpl : public QEMHostTabBarProtectedService,
                                                  public QEMAppStateListener,
                                                  public platform::ui::TabBarControllerDelegate,
                                                  public std::enable_shared_from_this<QEMHostTabBarNavigationUpdatedServiceImpl> {
 public:
  // Nothing is built until viewController() is first asked for.
  static std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceImpl> initWithHostTabBarNavigationUpdatedServiceDependencies(
      std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceDependencies> dependencies,
      std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceOptions> options);

  // Public.
  platform::ui::ViewController::Ptr viewController() override;
  void subscribeToViewControllerChangesWithChannel(const std::shared_ptr<PHSChannel>& channel) override;
  void subscribeToUserTappedTabWithChannel(const std::shared_ptr<PHSChannel>& channel) override;
  void switchToTab(int64_t tab) override;
  int64_t selectedTab() const override;
  int64_t guestAppIdentifierForSelectedTab() const override;

  // Host-internal.
  platform::ui::ViewController::Ptr surveyPresenterViewController() const override { return bottomNavigationBarController_; }
  platform::ui::TabBarController::Ptr tabBarNavigationController() const override { return bottomNavigationBarController_; }
  std::shared_ptr<platform::ui::TabBar> tabBarNavigationView() const override;
  std::shared_ptr<platform::ui::View> tabViewForTab(int64_t tab) const override;
  void hideBottomNavigationBar() override;
  void showBottomNavigationBar() override;
  void showBottomNavigationBarIfScrollViewReachedBottom(platform::ui::ScrollView& scrollView) override;
  void forceHideBottomNavigationBarAnimated(bool animated) override;
  void forceShowBottomNavigationBarAnimated(bool animated) override;
  bool isBottomNavigationBarVisible() const override;
  bool isHideOnScrollEnabled() const override;
  void setHideOnScrollEnabled(bool enabled) override;
  int64_t numberOfTabsRendered() const override;

  // App state and bar delegate.
  void appStateManagerAppDidEnterForeground(QEMAppStateManager& manager) override;
  bool shouldSelectViewController(platform::ui::TabBarController& tabs,
                                  const platform::ui::ViewController::Ptr& controller) override;
  void didSelectViewController(platform::ui::TabBarController& tabs,
                               const platform::ui::ViewController::Ptr& controller) override;

  const std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceOptions>& options() const { return options_; }
  EUKAccountIDRef currentAccountID() const { return currentAccountID_; }
  int64_t currentTab() const { return currentTab_; }
  const std::set<int64_t>& loadedTabs() const { return loadedTabs_; }

 private:
  QEMHostTabBarNavigationUpdatedServiceImpl() = default;

  void finishInitializationIfNeeded();
  platform::ui::ViewController::Ptr buildViewController();
  platform::ui::ViewController::Ptr rootViewControllerForAccountID(const EUKAccountIDRef& account, int64_t tab,
                                                                   bool hardBrickEnabled);
  void configureBottomNavigationBar(platform::ui::TabBar& bar);
  void configureBadgeForAccountID(const EUKAccountIDRef& account, int64_t tab,
                                  const platform::ui::ViewController::Ptr& root);
  void configureVEForAccountID(const EUKAccountIDRef& account, int64_t tab,
                               const platform::ui::ViewController::Ptr& root);
  std::shared_ptr<platform::ui::View> tabViewForRootViewController(const platform::ui::ViewController::Ptr& root) const;
  int64_t tabForRootViewController(const platform::ui::ViewController::Ptr& root) const;
  void setActiveNavigationStackForTab(int64_t tab);
  void handleRepeatedTapOnTab(int64_t tab);
  void updateWithForegroundAccounts(const std::vector<OIVAccountRef>& accounts);
  void updateAppAvailabilityValuesFromAndSubscribeToService(const std::shared_ptr<QEMAppAvailabilityService>& service);
  void onAppAvailabilityValueUpdated(const PHSMessage& message);
  void onAccountListUpdated(const PHSMessage& message);
  void resetAccountScopedIvars();
  void publishViewController();
  bool enabled(const std::map<int64_t, bool>& values, int64_t app) const;

  std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceDependencies> dependencies_;
  std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceOptions> options_;
  platform::storage::UserDefaults::Ptr userDefaults_;
  std::shared_ptr<QEMTracer> tracer_;
  bool finishedInitialization_ = false;
  bool isPad_ = false;
  std::shared_ptr<QEMSelectorChannel> accountListUpdatedChannel_;
  std::shared_ptr<QEMSelectorChannel> appAvailabilityValueUpdatedChannel_;
  std::shared_ptr<PHSBroadcast> userTabSelectionsBroadcast_;
  std::shared_ptr<PHSBroadcast> viewControllerChangesBroadcast_;
  platform::ui::Color selectedTabColor_;
  platform::ui::Color bottomNavigationBarBackgroundColor_;
  std::vector<std::shared_ptr<QEMBlockChannel>> badgeCountChangedChannels_;
  std::set<int64_t> loadedTabs_;
  EUKAccountIDRef currentAccountID_;
  std::map<int64_t, bool> currentAccountAppEnabledValues_;
  std::map<int64_t, bool> currentAccountHardBrickEnabledValues_;
  platform::ui::ViewController::Ptr viewController_;
  platform::ui::TabBarController::Ptr bottomNavigationBarController_;
  std::map<int64_t, platform::ui::ViewController::Ptr> tabRootViewControllers_;
  std::map<platform::ui::ViewController*, int64_t> rootViewControllerTabs_;
  int64_t currentTab_ = QEMHostTabNone;
};

// The meeting-only build offers no hide-on-scroll switch.
class QEMQaVTabBarSettingServiceImpl : public QEMTabBarSettingService {
 public:
  bool shouldShowHideOnScrollSetting() const override { return false; }
  std::string hideOnScrollSettingTitle() const override { return ""; }
};

SRL_CONFIGURED_IMPLEMENTATION(QEMHostTabBarNavigationUpdatedServiceImpl, QEMHostTabBarNavigationUpdatedServiceOptions,
                              true, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMHostTabBarNavigationService,
                              QEMHostTabBarProtectedService) {
  auto options = QEMRequireImplOptions(context.configuration(), "`QEMHostTabBarNavigationUpdatedServiceImpl`");
  if (!options) return nullptr;
  return QEMHostTabBarNavigationUpdatedServiceImpl::initWithHostTabBarNavigationUpdatedServiceDependencies(
      std::make_shared<QEMHostTabBarNavigationUpdatedServiceDependenciesImpl>(context.registry().weak_from_this()),
      options);
}

SRL_IMPLEMENTATION(QEMQaVTabBarSettingServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMTabBarSettingService) {
  return std::make_shared<QEMQaVTabBarSettingServiceImpl>();
}

// Binds the tab bar service to its two interfaces with |options| (default:
// no default tab, 4) and the meeting-only tab-bar setting.
void QEMAddTabBarNavigationBindings(SRLBindingsModuleBuilder& builder,
                                    std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceOptions> options = nullptr);
