#pragma once

// The least of the host services built beside the app delegate and the
// lifecycle (background work, shortcuts, flags, dynamic links, feedback,
// tab bar): only the calls the delegate, lifecycle and application services
// make on them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/Application.h"

class YOXPromise;
namespace platform::ui {
class Image;
}

class QEMBackgroundWorkService {
 public:
  virtual ~QEMBackgroundWorkService() = default;
  // Registers and schedules the background refresh task.
  virtual void configureBackgroundFetch() = 0;
};

class QEMBackgroundDataDownloadService {
 public:
  virtual ~QEMBackgroundDataDownloadService() = default;
  virtual void handleEventsForBackgroundURLSession(platform::app::Application& application,
                                                   const std::string& identifier,
                                                   std::function<void()> completionHandler) = 0;
};

class QEMHostHomescreenShortcutsService {
 public:
  virtual ~QEMHostHomescreenShortcutsService() = default;
  virtual void performActionForShortcutItem(const platform::app::ShortcutItem& shortcutItem,
                                            std::function<void(bool)> completionHandler) = 0;
  virtual void refreshShortcuts() = 0;
};

// The host flag service.
class QEMHostMarrowickService {
 public:
  virtual ~QEMHostMarrowickService() = default;
  virtual void registerPackages() = 0;
};

// Optional; not bound in this product.
class QEMHostLumbrookDynamicLinksService {
 public:
  virtual ~QEMHostLumbrookDynamicLinksService() = default;
  // True when the link was handled.
  virtual bool handleCustomSchemeURL(const platform::app::URL& url, std::shared_ptr<YOXPromise> promise) = 0;
};

// Optional; not bound in this product.
class QEMHostCallNotificationsService {
 public:
  virtual ~QEMHostCallNotificationsService() = default;
  virtual void requestPushKitDeviceTokenIfNeeded() = 0;
};

// Per account.
class QEMHostFeedbackService {
 public:
  virtual ~QEMHostFeedbackService() = default;
  virtual void storeScreenshotOfScreen() = 0;
  // Attached to the next report; a host without screenshots ignores it.
  virtual void storeScreenshot(std::shared_ptr<const platform::ui::Image>) {}
  virtual void presentFeedbackForGuestAppIdentifier(int64_t guestAppIdentifier) = 0;
};

// The public side of the tab bar (tabs are QEMHostTab values).
class QEMHostTabBarNavigationService {
 public:
  virtual ~QEMHostTabBarNavigationService() = default;
  // A QEMGuestAppIdentifier.
  virtual int64_t guestAppIdentifierForSelectedTab() const = 0;
  virtual void switchToTab(int64_t tab) = 0;
  // QEMHostTabNone when unknown.
  virtual int64_t selectedTab() const = 0;
};

// Optional; not bound in this product.
class QEMUserInteractionService {
 public:
  virtual ~QEMUserInteractionService() = default;
  virtual void recordUserInteraction() = 0;
};

// Optional; not bound in this product.
class QEMJespaltMenuManagerService {
 public:
  virtual ~QEMJespaltMenuManagerService() = default;
  virtual std::shared_ptr<platform::app::Responder> nextResponder() const = 0;
};

SRL_API(QEMBackgroundWorkService, SRLScopeTypeApplication);
SRL_API(QEMBackgroundDataDownloadService, SRLScopeTypeApplication);
SRL_API(QEMHostHomescreenShortcutsService, SRLScopeTypeApplication);
SRL_API(QEMHostMarrowickService, SRLScopeTypeApplication);
SRL_API(QEMHostLumbrookDynamicLinksService, SRLScopeTypeApplication);
SRL_API(QEMHostCallNotificationsService, SRLScopeTypeApplication);
SRL_API(QEMHostFeedbackService, SRLScopeTypeAccount);
SRL_API(QEMHostTabBarNavigationService, SRLScopeTypeApplication);
SRL_API(QEMUserInteractionService, SRLScopeTypeApplication);
SRL_API(QEMJespaltMenuManagerService, SRLScopeTypeApplication);
