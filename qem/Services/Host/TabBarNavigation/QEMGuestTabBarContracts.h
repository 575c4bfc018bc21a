#pragma once

// What a guest binds to take part in the tab bar and the badges.

#include <cstdint>
#include <memory>
#include <string>

#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/Navigation/QEMNavigationTypes.h"

// A guest's tab: its content, title and stack configuration.
class QEMGuestTabBarService {
 public:
  virtual ~QEMGuestTabBarService() = default;
  virtual platform::ui::ViewController::Ptr tabRootViewController() = 0;
  virtual std::string tabTitle() const = 0;
  // Null: the plain configuration.
  virtual std::shared_ptr<const QEMNavigationStackConfiguration> navigationStackConfiguration() const = 0;
};

// A guest's unread count for an account.
class QEMGuestBadgeService {
 public:
  virtual ~QEMGuestBadgeService() = default;
  // -1: unknown (nothing is shown).
  virtual int64_t badgeCount() const = 0;
  // |channel| receives a std::shared_ptr<QEMGuestBadgeCountChangedEvent> after
  // each change.
  virtual void subscribeToBadgeCountChanges(const std::shared_ptr<PHSChannel>& channel) = 0;
};

// The guests' own services (account scope).
class VKMQuiroGuestTabBarService : public QEMGuestTabBarService {};
class RUQChatGuestTabBarService : public QEMGuestTabBarService {};
class RUQGroupsGuestTabBarService : public QEMGuestTabBarService {};
class TUOCallsGuestTabBarService : public QEMGuestTabBarService {};
class VKMGuestBadgeService : public QEMGuestBadgeService {};
class RUQChatGuestBadgeService : public QEMGuestBadgeService {};
class RUQGroupsGuestBadgeService : public QEMGuestBadgeService {};
class CallGuestBadgeService : public QEMGuestBadgeService {};

// Adopted by a top controller that handles a repeated tap on its tab itself.
class QEMTabBarItemTapBehaviorHandler {
 public:
  virtual ~QEMTabBarItemTapBehaviorHandler() = default;
  virtual void didTapCurrentTabBarItem() = 0;
};

// Adopted by a controller that keeps the bar hidden when the app returns to
// the foreground.
class QEMTabBarVisibility {
 public:
  virtual ~QEMTabBarVisibility() = default;
  virtual bool shouldKeepTabBarHiddenOnAppForeground() const = 0;
};

// Whether the settings screen offers the hide-on-scroll switch.
class QEMTabBarSettingService {
 public:
  virtual ~QEMTabBarSettingService() = default;
  virtual bool shouldShowHideOnScrollSetting() const = 0;
  virtual std::string hideOnScrollSettingTitle() const = 0;
};

SRL_API(VKMQuiroGuestTabBarService, SRLScopeTypeAccount);
SRL_API(RUQChatGuestTabBarService, SRLScopeTypeAccount);
SRL_API(RUQGroupsGuestTabBarService, SRLScopeTypeAccount);
SRL_API(TUOCallsGuestTabBarService, SRLScopeTypeAccount);
SRL_API(VKMGuestBadgeService, SRLScopeTypeAccount);
SRL_API(RUQChatGuestBadgeService, SRLScopeTypeAccount);
SRL_API(RUQGroupsGuestBadgeService, SRLScopeTypeAccount);
SRL_API(CallGuestBadgeService, SRLScopeTypeAccount);
SRL_API(QEMTabBarSettingService, SRLScopeTypeApplication);
