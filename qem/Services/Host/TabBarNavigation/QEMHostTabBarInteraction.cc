// Selection (programmatic and by the user), repeated taps, hiding the bar
// while content scrolls, and the return to the foreground.

#include <deque>

#include "platform/dispatch/DispatchQueue.h"
#include "qem/Libraries/UI/QEMScrollToTop.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarNavigationUpdatedServiceImpl.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarSupport.h"

using platform::ui::TabBarController;
using platform::ui::ViewController;

namespace {

constexpr char kHideOnScrollStateKey[] = "hide_on_scroll_state";

}  // namespace

int64_t QEMHostTabBarNavigationUpdatedServiceImpl::tabForRootViewController(const ViewController::Ptr& root) const {
  auto it = root ? rootViewControllerTabs_.find(root.get()) : rootViewControllerTabs_.end();
  return it == rootViewControllerTabs_.end() ? QEMHostTabNone : it->second;
}

void QEMHostTabBarNavigationUpdatedServiceImpl::subscribeToViewControllerChangesWithChannel(
    const std::shared_ptr<PHSChannel>& channel) {
  if (!channel) return;
  channel->send(PHSMessage(viewController()));
  viewControllerChangesBroadcast_->addSubchannel(channel);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::subscribeToUserTappedTabWithChannel(
    const std::shared_ptr<PHSChannel>& channel) {
  userTabSelectionsBroadcast_->addSubchannel(channel);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::switchToTab(int64_t tab) {
  if (!platform::dispatch::isMainThread()) QEM_TAB_BAR_FAULT("Must be called on the main thread.");
  auto section = tracer_->startTracePeriodWithName("switchToTab", 0);
  if (currentAccountID_) {
    auto accounts = dependencies_->accountsService();
    auto foreground = accounts ? accounts->foregroundAccounts() : std::vector<OIVAccountRef>{};
    EUKAccountIDRef foregroundID = foreground.empty() || !foreground.front() ? nullptr : foreground.front()->accountId();
    if (!SRLScopeTagsEqual(foregroundID, currentAccountID_)) {
      section->annotateDouble(1, "foreground_account_ID_update_required");
      updateWithForegroundAccounts(foreground);
    }
  }
  auto it = tabRootViewControllers_.find(tab);
  if (it == tabRootViewControllers_.end()) {
    QEM_TAB_BAR_FAULT("Trying to switch to the %@ tab, but it's missing!", QEMHostTabLogName(tab));
  } else if (tab != QEMHostTabNone) {
    setActiveNavigationStackForTab(tab);
    if (bottomNavigationBarController_) bottomNavigationBarController_->setSelectedViewController(it->second);
    currentTab_ = tab;
  }
  loadedTabs_.insert(tab);
}

int64_t QEMHostTabBarNavigationUpdatedServiceImpl::selectedTab() const {
  if (bottomNavigationBarController_) return tabForRootViewController(bottomNavigationBarController_->selectedViewController());
  return tabForRootViewController(viewController_);
}

int64_t QEMHostTabBarNavigationUpdatedServiceImpl::guestAppIdentifierForSelectedTab() const {
  return QEMGuestAppIdentifierForHostTab(selectedTab());
}

bool QEMHostTabBarNavigationUpdatedServiceImpl::shouldSelectViewController(TabBarController& tabs,
                                                                          const ViewController::Ptr& controller) {
  if (&tabs != bottomNavigationBarController_.get()) {
    QEM_TAB_BAR_FAULT("There are multiple navigation bars in use at once: %@ and %@",
                      std::string(tabs.typeName()) + "@" + std::to_string(reinterpret_cast<uintptr_t>(&tabs)),
                      std::string("TabBarController@") +
                          std::to_string(reinterpret_cast<uintptr_t>(bottomNavigationBarController_.get())));
    return false;
  }
  int64_t tappedTab = tabForRootViewController(controller);
  if (tappedTab == QEMHostTabNone) {
    QEM_TAB_BAR_FAULT("The user tapped on a tab that is taking us to a view controller we don't know of.");
    return false;
  }
  auto selected = tabs.selectedViewController();
  int64_t previousTab = tabForRootViewController(selected);
  if (!selected || previousTab == QEMHostTabNone) {
    QEM_TAB_BAR_FAULT("The user tapped on a tab but one we're navigating from is not one we know of.");
    return false;
  }

  auto stacks = dependencies_->multiStackNavigationSupport();
  auto tappedStack = stacks ? stacks->viewControllersInStackWithKey(tappedTab) : std::vector<ViewController::Ptr>{};
  auto performance = dependencies_->performanceMonitoringManagerService();
  if (performance) performance->qemWillSwitchToTab(tappedTab, tappedStack.size() < 2, previousTab);
  if (!tappedStack.empty() && tappedStack.back()->isViewLoaded() && loadedTabs_.count(tappedTab) == 0) {
    QEM_TAB_BAR_FAULT(
        "The viewController's (%@) view was loaded before the user had selected the tab. This is likely because the "
        "viewController's self.view was called by an external event, such as the device rotating or a notification "
        "firing that the viewController is subscribed to. Please investigate why the view was loaded prematurely.",
        std::string(tappedStack.back()->typeName()));
  }
  setActiveNavigationStackForTab(tappedTab);
  auto previousStack = stacks ? stacks->viewControllersInStackWithKey(previousTab) : std::vector<ViewController::Ptr>{};
  userTabSelectionsBroadcast_->send(
      PHSMessage(std::make_shared<const QEMTabTappedEvent>(previousTab, tappedTab, previousStack.size())));
  loadedTabs_.insert(tappedTab);
  return true;
}

void QEMHostTabBarNavigationUpdatedServiceImpl::didSelectViewController(TabBarController&,
                                                                       const ViewController::Ptr& controller) {
  int64_t tab = tabForRootViewController(controller);
  if (tab == currentTab_) handleRepeatedTapOnTab(tab);
  currentTab_ = tab;
}

void QEMHostTabBarNavigationUpdatedServiceImpl::handleRepeatedTapOnTab(int64_t tab) {
  auto stacks = dependencies_->multiStackNavigationSupport();
  auto stack = stacks ? stacks->viewControllersInStackWithKey(tab) : std::vector<ViewController::Ptr>{};
  if (stack.empty()) return;
  if (auto handler = dynamic_cast<QEMTabBarItemTapBehaviorHandler*>(stack.back().get())) {
    handler->didTapCurrentTabBarItem();
  } else if (stack.size() == 1) {
    qem_scrollToTop(*stack.front());
  } else if (auto navigation = dependencies_->navigationService()) {
    navigation->popToRootViewController();
  }
}

std::shared_ptr<platform::ui::TabBar> QEMHostTabBarNavigationUpdatedServiceImpl::tabBarNavigationView() const {
  return bottomNavigationBarController_ ? bottomNavigationBarController_->tabBar() : nullptr;
}

std::shared_ptr<platform::ui::View> QEMHostTabBarNavigationUpdatedServiceImpl::tabViewForTab(int64_t tab) const {
  auto it = tabRootViewControllers_.find(tab);
  if (it == tabRootViewControllers_.end() || !bottomNavigationBarController_) return nullptr;
  auto item = it->second->tabBarItem();
  return item ? bottomNavigationBarController_->tabBar()->viewForItem(item.get()) : nullptr;
}

int64_t QEMHostTabBarNavigationUpdatedServiceImpl::numberOfTabsRendered() const {
  return bottomNavigationBarController_ ? static_cast<int64_t>(bottomNavigationBarController_->tabBar()->items().size())
                                        : 0;
}

bool QEMHostTabBarNavigationUpdatedServiceImpl::isBottomNavigationBarVisible() const {
  return bottomNavigationBarController_ && !bottomNavigationBarController_->isTabBarHidden();
}

bool QEMHostTabBarNavigationUpdatedServiceImpl::isHideOnScrollEnabled() const {
  return userDefaults_ ? userDefaults_->boolForKey(kHideOnScrollStateKey).value_or(true) : true;
}

void QEMHostTabBarNavigationUpdatedServiceImpl::setHideOnScrollEnabled(bool enabled) {
  if (userDefaults_) userDefaults_->setBool(kHideOnScrollStateKey, enabled);
  if (!enabled) forceShowBottomNavigationBarAnimated(true);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::hideBottomNavigationBar() {
  if (isPad_ || !isHideOnScrollEnabled()) return;
  forceHideBottomNavigationBarAnimated(true);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::showBottomNavigationBar() {
  if (isPad_ || !isHideOnScrollEnabled()) return;
  forceShowBottomNavigationBarAnimated(true);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::forceHideBottomNavigationBarAnimated(bool animated) {
  if (!bottomNavigationBarController_) return;
  if (!animated) bottomNavigationBarController_->tabBar()->setHidden(true);
  bottomNavigationBarController_->setTabBarHidden(true, animated);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::forceShowBottomNavigationBarAnimated(bool animated) {
  if (!bottomNavigationBarController_) return;
  if (!animated) bottomNavigationBarController_->tabBar()->setHidden(false);
  bottomNavigationBarController_->setTabBarHidden(false, animated);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::showBottomNavigationBarIfScrollViewReachedBottom(
    platform::ui::ScrollView& scrollView) {
  const double contentHeight = scrollView.contentSize().height;
  const double offsetY = scrollView.contentOffset().y;
  const double frameHeight = scrollView.frame().height();
  if (!(contentHeight <= offsetY + frameHeight || contentHeight <= frameHeight)) return;
  showBottomNavigationBar();
  scrollView.setContentOffset(
      {scrollView.contentOffset().x, std::max(contentHeight - scrollView.bounds().height(), 0.0)}, true);
}

void QEMHostTabBarNavigationUpdatedServiceImpl::appStateManagerAppDidEnterForeground(QEMAppStateManager&) {
  if (!bottomNavigationBarController_ ||
      bottomNavigationBarController_->selectedIndex() == TabBarController::kNotFound) {
    return;
  }
  auto selected = bottomNavigationBarController_->selectedViewController();
  int64_t tab = tabForRootViewController(selected);
  if (!selected || tab == QEMHostTabNone) return;
  auto stacks = dependencies_->multiStackNavigationSupport();
  auto stack = stacks ? stacks->viewControllersInStackWithKey(tab) : std::vector<ViewController::Ptr>{};
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    // The controller, then its children breadth first.
    std::deque<ViewController::Ptr> pending{*it};
    while (!pending.empty()) {
      auto controller = pending.front();
      pending.pop_front();
      auto visibility = dynamic_cast<QEMTabBarVisibility*>(controller.get());
      if (visibility && visibility->shouldKeepTabBarHiddenOnAppForeground()) return;
      for (const auto& child : controller->children()) pending.push_back(child);
    }
  }
  showBottomNavigationBar();
}
