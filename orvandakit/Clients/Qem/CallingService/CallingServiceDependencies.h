#pragma once

// What the calling service reads from the account's and the application's
// services, reduced to the questions it asks. The registry form
// (CallingServiceBindings.cc) answers them from the bound services; tests
// answer them with fakes.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Promise.h"
#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProvider.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"
#include "platform/ui/ViewController.h"

namespace calling_service_deps {

// Keeps the host's calling capabilities of an account (capability 1: may
// ring others from the host).
class CallingCapabilityService {
 public:
  virtual ~CallingCapabilityService() = default;
  virtual void addCallingCapability(int64_t capability) = 0;
  virtual void removeCallingCapability(int64_t capability) = 0;
};

// Calls of the sibling calling app.
class ActiveCallMonitor {
 public:
  virtual ~ActiveCallMonitor() = default;
  virtual bool hasAnyActiveCall() const = 0;
};

// The app came to the foreground (published by the app-lifecycle service).
class AppDidBecomeActiveEvent final : public PSEvent {
  PS_EVENT_CLASS(AppDidBecomeActiveEvent, PSEvent)
};

// Authorization statuses of a media permission; 3 is authorized.
inline constexpr int64_t kPermissionAuthorized = 3;

enum class MediaPermission { microphone, camera };

class CallingServiceDependencies {
 public:
  virtual ~CallingServiceDependencies() = default;

  // App configuration: host variant (4 mail, 2 meeting product, 5 sibling
  // calling app) and the product name shown in texts.
  virtual int64_t appIdentifier() const = 0;
  virtual std::string productName() const = 0;

  // Experiments.
  virtual bool isTrampolineForced() const = 0;
  virtual bool isOutgoingRingingDisabled() const = 0;
  virtual std::string upgradeURL() const = 0;

  // The cached user record's mayCreateMeetingSpace; none without a record.
  virtual std::optional<bool> userMayCreateMeetingSpace() const = 0;
  virtual bool hasActiveAccountWithId(const EUKAccountIDRef& accountID) const = 0;

  // Optional services: null when none is bound.
  virtual std::shared_ptr<CallingCapabilityService> callingCapabilityService() = 0;
  virtual std::shared_ptr<ActiveCallMonitor> activeCallMonitor() = 0;

  virtual std::shared_ptr<OngoingCallMonitor> ongoingCallMonitor() = 0;
  virtual std::shared_ptr<VideoCallProvider> videoCallProvider() = 0;

  // Publishers of UserPermissionsChangedEvent and AppDidBecomeActiveEvent;
  // null when the service is missing.
  virtual std::shared_ptr<PSPublisher> userPermissionPublisher() = 0;
  virtual std::shared_ptr<PSPublisher> appLifecyclePublisher() = 0;

  // The permission manager: the promise carries the authorization status;
  // it fails when the request itself failed.
  virtual Promise<int64_t> requestAccess(MediaPermission permission, const std::string& settingsMessage,
                                         const std::string& settingsTitle) = 0;

  // Performance monitoring: the context of a navigation (empty for none).
  virtual std::any guestAppWillNavigate() = 0;
  virtual void guestAppDidFailToPresent(const std::any& context) = 0;

  // The host snackbar.
  virtual void showSnackbar(const std::string& text, int64_t category) = 0;
  // The alert of a call that cannot be placed, presented modally.
  virtual void showCallFailureAlert() = 0;
  // Navigation for the call's screen. |animated| false means "no animation".
  virtual void navigateToViewController(const platform::ui::ViewController::Ptr& controller, bool animated) = 0;
  // The screen is in a window.
  virtual bool isViewControllerVisible(const platform::ui::ViewController::Ptr& controller) = 0;
  // A pre-join screen is in the current navigation stack, or the window's
  // root (or a screen it presents, at any depth) is an in-call screen.
  virtual bool isCallScreenInNavigation() = 0;
  virtual void popToRootViewController(std::function<void()> completion) = 0;
  virtual void closeAllModalViewControllers(std::function<void()> completion) = 0;
  // Tells the call's mute state that its in-call screen is not visible.
  virtual void setVideoCallNotVisible(const CallContextRef& callContext) = 0;
};

}  // namespace calling_service_deps
