#pragma once

// Fakes of what the tab bar service reaches, for its tests.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/ui/ScrollView.h"
#include "qem/Libraries/Async/Channel/QEMBroadcast.h"
#include "qem/Libraries/Navigation/QEMNavigationTestSupport.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarDependencies.h"
#include "qem/Services/Navigation/QEMNavigationServiceImpl.h"

namespace qem_tabbar_test {

class FakeAccounts : public qem_host_test::AccountsServiceDefaults<> {
 public:
  std::vector<OIVAccountRef> activeAccounts() const override { return foreground; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return foreground; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    broadcast->addSubchannel(channel);
  }
  void setForeground(std::vector<EUKAccountIDRef> ids) {
    foreground.clear();
    for (auto& id : ids) foreground.push_back(qem_host_test::makeAccount(id, "user"));
    broadcast->send(OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts(foreground));
  }
  std::vector<OIVAccountRef> foreground;
  std::shared_ptr<QEMBroadcast> broadcast = QEMBroadcast::init();
};

class FakeAvailability : public QEMAppAvailabilityService, public std::enable_shared_from_this<FakeAvailability> {
 public:
  bool isFeatureEnabledForApp(int64_t feature, int64_t app) const override {
    return (feature == 1 ? enabled : bricked).count(app) > 0;
  }
  bool shouldRunStartupForApp(int64_t) const override { return true; }
  bool isVoskTabUIToggleAvailable() const override { return false; }
  int64_t qemConfigurationForLogging() const override { return 7; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel> channel) override {
    broadcast->addSubchannel(channel);
  }
  EUKAccountIDRef accountID() const override { return account; }
  void change(std::set<int64_t> newEnabled, std::set<int64_t> newBricked) {
    enabled = std::move(newEnabled);
    bricked = std::move(newBricked);
    broadcast->send(std::static_pointer_cast<QEMAppAvailabilityService>(shared_from_this()));
  }
  EUKAccountIDRef account;
  std::set<int64_t> enabled{3};
  std::set<int64_t> bricked;
  std::shared_ptr<QEMBroadcast> broadcast = QEMBroadcast::init();
};

class FakeGuestTab : public QEMGuestTabBarService {
 public:
  explicit FakeGuestTab(std::string title) : title_(std::move(title)) {}
  platform::ui::ViewController::Ptr tabRootViewController() override { return content; }
  std::string tabTitle() const override { return title_; }
  std::shared_ptr<const QEMNavigationStackConfiguration> navigationStackConfiguration() const override {
    return nullptr;
  }
  platform::ui::ViewController::Ptr content = QEMTestScreen::make("content");

 private:
  std::string title_;
};

class FakeBadge : public QEMGuestBadgeService {
 public:
  int64_t badgeCount() const override { return count; }
  void subscribeToBadgeCountChanges(const std::shared_ptr<PHSChannel>& channel) override {
    broadcast->addSubchannel(channel);
  }
  void change(int64_t value) {
    count = value;
    broadcast->send(QEMGuestBadgeCountChangedEvent::eventWithAccountID(nullptr, value));
  }
  int64_t count = 0;
  std::shared_ptr<QEMBroadcast> broadcast = QEMBroadcast::init();
};

class FakeVisualElements : public QEMClientVisualElementService {
 public:
  std::shared_ptr<HUVClientVisualElement> cveWithVisualElementID(
      int32_t, std::shared_ptr<const HUVVisualElementMetadata>) override {
    return nullptr;
  }
  std::shared_ptr<HUVVisualElementParams> paramsForVisualElementID(
      int32_t, std::shared_ptr<const HUVVisualElementMetadata>) override {
    return nullptr;
  }
  std::shared_ptr<HUVClientVisualElement> rootCveWithVisualElementID(
      int32_t id, std::shared_ptr<const HUVVisualElementMetadata>) override {
    ids.push_back(id);
    return std::make_shared<HUVClientVisualElement>(HUVVisualElementParams::paramsWithVisualElementID(id));
  }
  std::vector<int32_t> ids;
};

class FakeColorScheme : public QEMColorScheme {
 public:
  platform::ui::Color primaryTextColor() const override { return platform::ui::Color::fromHex(0x202124); }
  platform::ui::Color bottomNavigationBarPrimaryColor() const override { return platform::ui::Color::fromHex(0x0000FF); }
  platform::ui::Color bottomNavigationBarBackgroundColor() const override {
    return platform::ui::Color::fromHex(0xFFFFFF);
  }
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

class FakeCrashMetadata : public QEMCrashReportMetadataService {
 public:
  void setSelectedBottomBarTab(int64_t tab) override { tabs.push_back(tab); }
  void setCurrentGroupSizeBucket(const std::string&) override {}
  void setLargestLoadedGroupSizeBucket(const std::string&) override {}
  std::vector<int64_t> tabs;
};

class FakeDeviceStable : public QEMDeviceStable {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return crashpad; }
  bool crashpad = true;
};

class FakeUpgrade : public QEMHostUpgradeService {
 public:
  bool shouldForceUpdateAppFromExperiment() const override { return false; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel>) override {}
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool) override {
    return QEMTestScreen::make("bricked " + std::to_string(tab));
  }
};

class FakePerformance : public QEMPerformanceMonitoringManagerService {
 public:
  void qemWillSwitchToTab(int64_t tab, bool atRoot, int64_t fromTab) override {
    switches.push_back({tab, atRoot ? 1 : 0, fromTab});
  }
  std::vector<std::vector<int64_t>> switches;
};

class FakeAppState : public QEMAppStateManager {
 public:
  int64_t applicationState() override { return 1; }
  void addListener(const std::shared_ptr<QEMAppStateListener>& l) override { listener = l; }
  void removeListener(const std::shared_ptr<QEMAppStateListener>&) override {}
  void applicationWillFinishLaunchingWithOptions() override {}
  void applicationDidBecomeActive() override {}
  bool applicationOpenedWithPendingAction() const override { return false; }
  void setApplicationOpenedWithPendingAction(bool) override {}
  void enterForeground() {
    if (auto l = listener.lock()) l->appStateManagerAppDidEnterForeground(*this);
  }
  std::weak_ptr<QEMAppStateListener> listener;
};

class FakeDeps : public QEMHostTabBarNavigationUpdatedServiceDependencies {
 public:
  std::shared_ptr<OIVAccountsService> accountsService() const override { return accounts; }
  std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService(const Account&) const override {
    return availability;
  }
  std::shared_ptr<qem_tabbar_deps::QEMProtectedAppAvailabilityService> protectedAppAvailabilityService(
      const Account&) const override {
    return nullptr;
  }
  std::shared_ptr<QEMAppStateManager> appStateManager() const override { return appState; }
  std::shared_ptr<QEMGuestTabBarService> guestTabBarService(int64_t tab, const Account&) const override {
    auto it = tabs.find(tab);
    return it == tabs.end() ? nullptr : it->second;
  }
  std::shared_ptr<QEMGuestBadgeService> guestBadgeService(int64_t tab, const Account&) const override {
    auto it = badges.find(tab);
    return it == badges.end() ? nullptr : it->second;
  }
  std::shared_ptr<QEMClientVisualElementService> clientVisualElementService(
      const Account&) const override {
    return visualElements;
  }
  std::shared_ptr<QEMColorScheme> colorScheme() const override { return colors; }
  std::shared_ptr<QEMCrashReportMetadataService> crashReportMetadataService() const override { return crash; }
  std::shared_ptr<QEMDeviceStable> deviceStable() const override { return flags; }
  std::shared_ptr<QEMHostUpgradeService> hostUpgradeService() const override { return upgrade; }
  std::shared_ptr<qem_tabbar_deps::QEMVellorNewShadowFeatureService> vellorNewShadowFeatureService() const override {
    return nullptr;
  }
  std::shared_ptr<QEMMultiStackNavigationSupport> multiStackNavigationSupport() const override { return navigation; }
  std::shared_ptr<QEMNavigationService> navigationService() const override { return navigation; }
  std::shared_ptr<QEMPerformanceMonitoringManagerService> performanceMonitoringManagerService() const override {
    return performance;
  }
  std::shared_ptr<QEMAccountHelper> accountHelper() const override { return nullptr; }
  platform::storage::UserDefaults::Ptr userDefaults() const override { return defaults; }
  bool isPad() const override { return pad; }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<FakeAccounts> accounts = std::make_shared<FakeAccounts>();
  std::shared_ptr<FakeAvailability> availability = std::make_shared<FakeAvailability>();
  std::shared_ptr<FakeAppState> appState = std::make_shared<FakeAppState>();
  std::map<int64_t, std::shared_ptr<FakeGuestTab>> tabs;
  std::map<int64_t, std::shared_ptr<FakeBadge>> badges;
  std::shared_ptr<FakeVisualElements> visualElements = std::make_shared<FakeVisualElements>();
  std::shared_ptr<FakeColorScheme> colors = std::make_shared<FakeColorScheme>();
  std::shared_ptr<FakeCrashMetadata> crash = std::make_shared<FakeCrashMetadata>();
  std::shared_ptr<FakeDeviceStable> flags = std::make_shared<FakeDeviceStable>();
  std::shared_ptr<FakeUpgrade> upgrade = std::make_shared<FakeUpgrade>();
  std::shared_ptr<QEMNavigationServiceImpl> navigation = std::make_shared<QEMNavigationServiceImpl>();
  std::shared_ptr<FakePerformance> performance = std::make_shared<FakePerformance>();
  platform::storage::UserDefaults::Ptr defaults =
      platform::storage::UserDefaults::atPath(home.path() / "defaults.plist");
  bool pad = false;
};

}  // namespace qem_tabbar_test
