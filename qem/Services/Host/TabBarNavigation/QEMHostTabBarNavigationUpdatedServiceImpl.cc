// Creation, building the bar and rebuilding it for account and availability
// changes.

#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarNavigationUpdatedServiceImpl.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Image.h"
#include "qem/Libraries/UI/QEMBrandStyle.h"
#include "qem/Libraries/UI/QEMColor.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"
#include "qem/Libraries/UI/QEMViewClientVisualElement.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarSupport.h"
#include "qem/Services/Host/TabBarNavigation/QEMTabBarItemBadge.h"

using platform::ui::Color;
using platform::ui::TabBarController;
using platform::ui::ViewController;

namespace {

constexpr int64_t kApps[] = {1, 2, 3};
constexpr int64_t kFeatureAppEnabled = 1;
constexpr int64_t kFeatureHardBricked = 2;

const char* userTypeName(int64_t userType) {
  switch (userType) {
    case 1:
      return "zintrar";
    case 2:
      return "pomrik";
    case 3:
    case 4:
      return "consumer";
    default:
      return "unknown";
  }
}

void checkMainThread() {
  if (!platform::dispatch::isMainThread()) QEM_TAB_BAR_FAULT("Must be called on the main thread.");
}

}  // namespace

std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceImpl>
QEMHostTabBarNavigationUpdatedServiceImpl::initWithHostTabBarNavigationUpdatedServiceDependencies(
    std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceDependencies> dependencies,
    std::shared_ptr<const QEMHostTabBarNavigationUpdatedServiceOptions> options) {
  auto service = std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceImpl>(new QEMHostTabBarNavigationUpdatedServiceImpl());
  service->tracer_ = QEMTracer::tracerWithName("QEMHostTabBarNavigationUpdatedServiceImpl");
  auto section = service->tracer_->startTracePeriodWithName("init", 0);
  service->dependencies_ = std::move(dependencies);
  service->options_ = std::move(options);
  const auto& deps = *service->dependencies_;
  if (auto manager = deps.appStateManager()) manager->addListener(service);
  if (auto scheme = deps.colorScheme()) {
    service->selectedTabColor_ = scheme->bottomNavigationBarPrimaryColor();
    service->bottomNavigationBarBackgroundColor_ = scheme->bottomNavigationBarBackgroundColor();
  }
  service->isPad_ = deps.isPad();
  service->userTabSelectionsBroadcast_ = PHSBroadcast::create();
  service->viewControllerChangesBroadcast_ = PHSBroadcast::create();
  service->accountListUpdatedChannel_ = QEMSelectorChannel::mainQueueDeliveryChannelWithTarget(
      service, &QEMHostTabBarNavigationUpdatedServiceImpl::onAccountListUpdated);
  service->appAvailabilityValueUpdatedChannel_ = QEMSelectorChannel::mainQueueDeliveryChannelWithTarget(
      service, &QEMHostTabBarNavigationUpdatedServiceImpl::onAppAvailabilityValueUpdated);
  service->userDefaults_ = deps.userDefaults();
  if (auto accounts = deps.accountsService()) {
    accounts->subscribeToAccountListUpdatesWithChannel(service->accountListUpdatedChannel_);
  }
  return service;
}

void QEMHostTabBarNavigationUpdatedServiceImpl::finishInitializationIfNeeded() {
  checkMainThread();
  if (finishedInitialization_) return;
  finishedInitialization_ = true;
  auto accounts = dependencies_->accountsService();
  updateWithForegroundAccounts(accounts ? accounts->foregroundAccounts() : std::vector<OIVAccountRef>{});
}

ViewController::Ptr QEMHostTabBarNavigationUpdatedServiceImpl::viewController() {
  finishInitializationIfNeeded();
  if (!viewController_ && currentAccountID_) viewController_ = buildViewController();
  return viewController_;
}

bool QEMHostTabBarNavigationUpdatedServiceImpl::enabled(const std::map<int64_t, bool>& values, int64_t app) const {
  auto it = values.find(app);
  return it != values.end() && it->second;
}

ViewController::Ptr QEMHostTabBarNavigationUpdatedServiceImpl::buildViewController() {
  auto section = tracer_->startTracePeriodWithName("viewController", 0);
  const auto& deps = *dependencies_;
  const bool e1 = enabled(currentAccountAppEnabledValues_, 1), e2 = enabled(currentAccountAppEnabledValues_, 2),
             e3 = enabled(currentAccountAppEnabledValues_, 3);
  const bool h1 = enabled(currentAccountHardBrickEnabledValues_, 1), h2 = enabled(currentAccountHardBrickEnabledValues_, 2),
             h3 = enabled(currentAccountHardBrickEnabledValues_, 3);

  auto stacks = deps.multiStackNavigationSupport();
  if (stacks) stacks->removeAllNavigationStacks();

  std::vector<std::pair<int64_t, ViewController::Ptr>> kept;
  auto consider = [&](int64_t tab, bool shown, bool bricked) {
    if (!shown && !bricked) return;
    if (auto root = rootViewControllerForAccountID(currentAccountID_, tab, bricked)) kept.emplace_back(tab, root);
  };
  consider(QEMHostTabMail, e1, h1);
  consider(QEMHostTabChat, e2, h2);
  consider(QEMHostTabGroups, e2, h2);
  consider(QEMHostTabCalls, e3, h3);
  section->annotateDouble(static_cast<double>(kept.size()), "tab_count");

  if (kept.empty()) return nullptr;
  if (kept.size() == 1) {
    setActiveNavigationStackForTab(kept.front().first);
    return stacks ? stacks->rootViewControllerForStackWithKey(kept.front().first) : kept.front().second;
  }

  if (auto shadow = deps.vellorNewShadowFeatureService(); shadow && shadow->enabled()) {
    QEMSetBottomNavigationBarPerformantShadowEnabled(true);
  }
  auto controller = TabBarController::create();
  controller->setDelegate(std::weak_ptr<platform::ui::TabBarControllerDelegate>(shared_from_this()));
  configureBottomNavigationBar(*controller->tabBar());
  std::vector<ViewController::Ptr> roots;
  for (const auto& [tab, root] : kept) roots.push_back(root);
  controller->setViewControllers(roots);
  bottomNavigationBarController_ = controller;

  const std::map<int64_t, bool> appEnabled = {{QEMHostTabMail, e1}, {QEMHostTabChat, e2}, {QEMHostTabGroups, e2},
                                              {QEMHostTabCalls, e3}};
  for (const auto& [tab, root] : kept) {
    // A hard-bricked but disabled app gets neither badge nor element.
    if (!appEnabled.at(tab)) continue;
    configureBadgeForAccountID(currentAccountID_, tab, root);
    configureVEForAccountID(currentAccountID_, tab, root);
  }
  viewController_ = controller;
  switchToTab(kept.front().first);
  return controller;
}

void QEMHostTabBarNavigationUpdatedServiceImpl::configureBottomNavigationBar(platform::ui::TabBar& bar) {
  vqdc_applyBrandV040(bar);
  bar.setElevationDidChangeHandler(nullptr);
  bar.setTraitCollectionDidChangeHandler(nullptr);
  bar.setTitleVisibility(platform::ui::TabBarTitleVisibility::Never);
  bar.setBarHeight(48);
  bar.setNeedsLayout();
  bar.setSelectedItemTintColor(selectedTabColor_);
  bar.setSelectedItemTitleColor(selectedTabColor_);
  bar.setBackgroundColor(bottomNavigationBarBackgroundColor_);
  bar.setBarTintColor(bottomNavigationBarBackgroundColor_);
  bar.setElevation(2);
}

ViewController::Ptr QEMHostTabBarNavigationUpdatedServiceImpl::rootViewControllerForAccountID(
    const EUKAccountIDRef& account, int64_t tab, bool hardBrickEnabled) {
  const auto& deps = *dependencies_;
  auto guest = deps.guestTabBarService(tab, account);
  if (!guest) return nullptr;
  ViewController::Ptr content;
  if (hardBrickEnabled) {
    if (auto upgrade = deps.hostUpgradeService()) content = upgrade->hardBrickingVCForTab(tab, false);
  } else {
    content = guest->tabRootViewController();
  }
  if (!content) return nullptr;

  auto stacks = deps.multiStackNavigationSupport();
  if (!stacks) return nullptr;
  stacks->initializeStackWithKey(tab, content, guest->navigationStackConfiguration());
  auto root = stacks->rootViewControllerForStackWithKey(tab);
  if (!root) return nullptr;

  auto item = platform::ui::TabBarItem::create(guest->tabTitle(), platform::ui::Image::named(QEMHostTabImageName(tab)),
                                               platform::ui::Image::named(QEMHostTabSelectedImageName(tab)));
  item->setAccessibilityIdentifier(QEMHostTabAccessibilityIdentifier(tab));
  root->setTabBarItem(item);
  tabRootViewControllers_[tab] = root;
  rootViewControllerTabs_[root.get()] = tab;
  return root;
}

std::shared_ptr<platform::ui::View> QEMHostTabBarNavigationUpdatedServiceImpl::tabViewForRootViewController(
    const ViewController::Ptr& root) const {
  if (!root || !bottomNavigationBarController_) return nullptr;
  auto item = root->tabBarItem();
  if (!item) {
    QEM_TAB_BAR_FAULT("Navigation controller is expected to have a tab bar item");
    return nullptr;
  }
  return bottomNavigationBarController_->tabBar()->viewForItem(item.get());
}

void QEMHostTabBarNavigationUpdatedServiceImpl::configureBadgeForAccountID(const EUKAccountIDRef& account, int64_t tab,
                                                                           const ViewController::Ptr& root) {
  if (!root) return;
  auto service = dependencies_->guestBadgeService(tab, account);
  if (!service) return;
  auto badge = QEMTabBarItemBadge::initWithBackgroundColor(
      QEMColor::dualColorWithDefaultColor(Color::fromHex(0xD93025), Color::fromHex(0xF28B82)),
      bottomNavigationBarBackgroundColor_);
  auto tabView = tabViewForRootViewController(root);
  QEMAttachBadgeToTabView(badge, tabView);
  UpdateBadgeAndTabView(badge, tabView, service->badgeCount());

  std::weak_ptr<QEMTabBarItemBadge> weakBadge = badge;
  std::weak_ptr<platform::ui::View> weakTabView = tabView;
  auto channel = QEMBlockChannel::mainQueueDeliveryChannelWithBlock([weakBadge, weakTabView, tab](const PHSMessage& m) {
    int64_t count = 0;
    if (auto* e = std::any_cast<std::shared_ptr<QEMGuestBadgeCountChangedEvent>>(&m)) {
      count = *e ? (*e)->badgeCount() : 0;
    } else if (auto* c = std::any_cast<std::shared_ptr<const QEMGuestBadgeCountChangedEvent>>(&m)) {
      count = *c ? (*c)->badgeCount() : 0;
    } else {
      return;
    }
    if (count < 0 && count != -1) {
      QEM_TAB_BAR_FAULT("Received invalid badge count: %zd for tab: %@", static_cast<ssize_t>(count),
                        QEMHostTabLogName(tab));
    }
    UpdateBadgeAndTabView(weakBadge.lock(), weakTabView.lock(), count);
  });
  service->subscribeToBadgeCountChanges(channel);
  badgeCountChangedChannels_.push_back(channel);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::configureVEForAccountID(const EUKAccountIDRef& account, int64_t tab,
                                                                        const ViewController::Ptr& root) {
  if (!root) return;
  if (tab == QEMHostTabNone) {
    QEM_TAB_BAR_FAULT("Tab value None is invalid for VE!");
    return;
  }
  int32_t id = QEMHostTabVisualElementID(tab);
  if (id == 0) {
    QEM_TAB_BAR_FAULT("Invalid tab value for VE!");
    return;
  }
  auto service = dependencies_->clientVisualElementService(account);
  auto tabView = tabViewForRootViewController(root);
  if (!service || !tabView) return;
  huv_setClientVisualElement(*tabView, service->rootCveWithVisualElementID(id, nullptr));
  huv_enableAutomaticTapInteractions(*tabView);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::setActiveNavigationStackForTab(int64_t tab) {
  const auto& deps = *dependencies_;
  if (auto stacks = deps.multiStackNavigationSupport()) stacks->updateToStackWithKey(tab);
  auto flags = deps.deviceStable();
  if (flags && flags->CrashpadMigrationFeature__enabled()) {
    if (auto metadata = deps.crashReportMetadataService()) metadata->setSelectedBottomBarTab(QEMHostTabCrashMetadataTab(tab));
  } else {
    QEMSetBreakpadUploadParameter(QEMGuestAppName(QEMGuestAppIdentifierForHostTab(tab)), "QemSelectedTab");
  }
}

void QEMHostTabBarNavigationUpdatedServiceImpl::publishViewController() {
  viewControllerChangesBroadcast_->send(PHSMessage(viewController()));
}

void QEMHostTabBarNavigationUpdatedServiceImpl::updateWithForegroundAccounts(const std::vector<OIVAccountRef>& accounts) {
  if (accounts.size() > 1) {
    QEM_TAB_BAR_FAULT("Expected at most one foreground account.");
    return;
  }
  EUKAccountIDRef newID = accounts.empty() || !accounts.front() ? nullptr : accounts.front()->accountId();
  if ((!newID && !currentAccountID_) || (newID && SRLScopeTagsEqual(newID, currentAccountID_))) return;
  resetAccountScopedIvars();
  currentAccountID_ = newID;

  const auto& deps = *dependencies_;
  auto flags = deps.deviceStable();
  if (!flags || !flags->CrashpadMigrationFeature__enabled()) {
    auto helper = deps.accountHelper();
    int64_t userType = helper && newID ? helper->userTypeFromAccountID(newID) : 0;
    QEMSetBreakpadUploadParameter(userTypeName(userType), "com.zintra.qem.userType");
  }

  if (!newID) {
    currentAccountAppEnabledValues_ = {{1, false}, {2, false}, {3, false}};
    currentAccountHardBrickEnabledValues_ = {{1, false}, {2, false}, {3, false}};
    publishViewController();
    return;
  }
  if (auto protectedService = deps.protectedAppAvailabilityService(newID)) {
    std::weak_ptr<QEMHostTabBarNavigationUpdatedServiceImpl> weak = weak_from_this();
    std::weak_ptr<qem_tabbar_deps::QEMProtectedAppAvailabilityService> weakService = protectedService;
    protectedService->executeBlockAfterEnablementStatesSet([weak, weakService] {
      auto self = weak.lock();
      auto service = weakService.lock();
      if (!self || !service) return;
      self->updateAppAvailabilityValuesFromAndSubscribeToService(service);
      self->publishViewController();
    });
    return;
  }
  updateAppAvailabilityValuesFromAndSubscribeToService(deps.appAvailabilityService(newID));
  publishViewController();
}

void QEMHostTabBarNavigationUpdatedServiceImpl::updateAppAvailabilityValuesFromAndSubscribeToService(
    const std::shared_ptr<QEMAppAvailabilityService>& service) {
  if (!service) return;
  service->subscribeToAppAvailabilityValueUpdates(appAvailabilityValueUpdatedChannel_);
  for (int64_t app : kApps) {
    currentAccountHardBrickEnabledValues_[app] = service->isFeatureEnabledForApp(kFeatureHardBricked, app);
    currentAccountAppEnabledValues_[app] = service->isFeatureEnabledForApp(kFeatureAppEnabled, app);
  }
}

void QEMHostTabBarNavigationUpdatedServiceImpl::onAppAvailabilityValueUpdated(const PHSMessage& message) {
  auto* value = std::any_cast<std::shared_ptr<QEMAppAvailabilityService>>(&message);
  if (!value || !*value || !currentAccountID_ || !SRLScopeTagsEqual((*value)->accountID(), currentAccountID_)) return;
  bool changed = false;
  auto appEnabled = currentAccountAppEnabledValues_;
  auto hardBricked = currentAccountHardBrickEnabledValues_;
  for (const auto& [app, wasEnabled] : currentAccountAppEnabledValues_) {
    bool bricked = (*value)->isFeatureEnabledForApp(kFeatureHardBricked, app);
    bool enabledNow = (*value)->isFeatureEnabledForApp(kFeatureAppEnabled, app);
    if (bricked != enabled(hardBricked, app)) {
      hardBricked[app] = bricked;
      changed = true;
    }
    if (enabledNow != wasEnabled) {
      appEnabled[app] = enabledNow;
      changed = true;
    }
  }
  if (!changed) return;
  currentAccountAppEnabledValues_ = appEnabled;
  currentAccountHardBrickEnabledValues_ = hardBricked;
  resetAccountScopedIvars();
  publishViewController();
}

void QEMHostTabBarNavigationUpdatedServiceImpl::onAccountListUpdated(const PHSMessage& message) {
  const OIVAccountListUpdatedEvent* event = OIVAccountListUpdatedEventFromMessage(message);
  if (!event || event->type() != OIVAccountListUpdateTypeForegroundAccountsChanged) return;
  auto accounts = dependencies_->accountsService();
  updateWithForegroundAccounts(accounts ? accounts->foregroundAccounts() : std::vector<OIVAccountRef>{});
}

void QEMHostTabBarNavigationUpdatedServiceImpl::resetAccountScopedIvars() {
  viewController_ = nullptr;
  bottomNavigationBarController_ = nullptr;
  tabRootViewControllers_.clear();
  rootViewControllerTabs_.clear();
  // Counts still on their way are for badges that are gone.
  for (const auto& channel : badgeCountChangedChannels_) channel->invalidate();
  badgeCountChangedChannels_.clear();
  currentTab_ = QEMHostTabNone;
}

void QEMAddTabBarNavigationBindings(SRLBindingsModuleBuilder& builder,
                                    std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceOptions> options) {
  builder.bind<QEMHostTabBarNavigationService, QEMHostTabBarNavigationUpdatedServiceImpl>();
  builder.bind<QEMHostTabBarProtectedService, QEMHostTabBarNavigationUpdatedServiceImpl>();
  builder.bind<QEMTabBarSettingService, QEMQaVTabBarSettingServiceImpl>();
  builder.bind<QEMClientVisualElementService, VKMClientVisualElementServiceImpl>();
  if (!options) options = QEMHostTabBarNavigationUpdatedServiceOptions::initWithDefaultHostTabIdentifier(QEMHostTabNone);
  builder.addConfiguration<QEMHostTabBarNavigationUpdatedServiceImpl>([options] { return options; });
}
