#pragma once

#include <cstdint>
#include <memory>

#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTab.h"

// Sent to the user-tap subscribers when the user selects a tab.
class QEMTabTappedEvent {
 public:
  QEMTabTappedEvent(int64_t previousTab, int64_t tappedTab, uint64_t previousTabNavStackCount)
      : previousTab_(previousTab), tappedTab_(tappedTab), previousTabNavStackCount_(previousTabNavStackCount) {}
  int64_t previousTab() const { return previousTab_; }
  int64_t tappedTab() const { return tappedTab_; }
  uint64_t previousTabNavStackCount() const { return previousTabNavStackCount_; }

 private:
  int64_t previousTab_;
  int64_t tappedTab_;
  uint64_t previousTabNavStackCount_;
};

// The tab bar as the host sees it. It extends the public tab-bar interface
// (QEMHostTabBarNavigationService, which the start-up services already
// declare with the guest-app identifier of the selected tab) with the
// public operations and the host-internal ones.
class QEMHostTabBarProtectedService : public QEMHostTabBarNavigationService {
 public:
  // Public: the root view controller for the foreground account (built on
  // first request; null without an account or an available tab).
  virtual platform::ui::ViewController::Ptr viewController() = 0;
  // Sends the current view controller (a ViewController::Ptr, maybe null) at
  // once, then every rebuilt one.
  virtual void subscribeToViewControllerChangesWithChannel(const std::shared_ptr<PHSChannel>& channel) = 0;
  // Receives a std::shared_ptr<const QEMTabTappedEvent> per user tap.
  virtual void subscribeToUserTappedTabWithChannel(const std::shared_ptr<PHSChannel>& channel) = 0;

  // Host-internal.
  virtual platform::ui::ViewController::Ptr surveyPresenterViewController() const = 0;
  virtual platform::ui::TabBarController::Ptr tabBarNavigationController() const = 0;
  virtual std::shared_ptr<platform::ui::TabBar> tabBarNavigationView() const = 0;
  virtual std::shared_ptr<platform::ui::View> tabViewForTab(int64_t tab) const = 0;
  virtual void hideBottomNavigationBar() = 0;
  virtual void showBottomNavigationBar() = 0;
  virtual void showBottomNavigationBarIfScrollViewReachedBottom(platform::ui::ScrollView& scrollView) = 0;
  virtual void forceHideBottomNavigationBarAnimated(bool animated) = 0;
  virtual void forceShowBottomNavigationBarAnimated(bool animated) = 0;
  virtual bool isBottomNavigationBarVisible() const = 0;
  virtual bool isHideOnScrollEnabled() const = 0;
  virtual void setHideOnScrollEnabled(bool enabled) = 0;
  virtual int64_t numberOfTabsRendered() const = 0;
};

SRL_API(QEMHostTabBarProtectedService, SRLScopeTypeApplication);

struct QEMHostTabBarNavigationUpdatedServiceOptions {
  // Stored; no decision reads it.
  int32_t defaultHostTabIdentifier = QEMHostTabNone;
  static std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceOptions> initWithDefaultHostTabIdentifier(int32_t tab) {
    auto options = std::make_shared<QEMHostTabBarNavigationUpdatedServiceOptions>();
    options->defaultHostTabIdentifier = tab;
    return options;
  }
};
