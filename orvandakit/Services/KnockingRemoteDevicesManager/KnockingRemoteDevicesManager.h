#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSPublisher.h"
#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingDialogModel.h"

class KnockingRemoteDevicesManager;

// The video-call screen.
class KnockingRemoteDevicesManagerDelegate {
 public:
  virtual ~KnockingRemoteDevicesManagerDelegate() = default;
  // True while the call screen is on screen (the full dialog fits), false
  // when the user is elsewhere in the app (the short alert fits).
  virtual bool knockingRemoteDevicesManagerShouldShowFullDialog(KnockingRemoteDevicesManager& manager) = 0;
  virtual void knockingRemoteDevicesManagerWillAlert() = 0;
};

// The devices knocking on the call, and telling the local user about the
// first of them: a full dialog over the call screen, a short alert elsewhere
// in the app, a system notification in the background.
class KnockingRemoteDevicesManager {
 public:
  virtual ~KnockingRemoteDevicesManager() = default;
  virtual std::weak_ptr<KnockingRemoteDevicesManagerDelegate> delegate() const = 0;
  virtual void setDelegate(std::weak_ptr<KnockingRemoteDevicesManagerDelegate> delegate) = 0;
  virtual bool isShowingDialog() const = 0;
  virtual void showDialogIfNeeded() = 0;
  virtual void dismissSimplifiedDialog() = 0;
};

// The full dialog's answers.
class KnockingDialogDelegate {
 public:
  virtual ~KnockingDialogDelegate() = default;
  virtual void knockingDialogAdmitDevice() = 0;
  virtual void knockingDialogDenyDevice() = 0;
};

namespace knocking_deps {

using Device = zintra::rtc::meetings::v1::MeetingDevice;
using DeviceRef = std::shared_ptr<const Device>;

// The meeting's knocking helper; publisher() publishes
// WDFRemoteDeviceKnockingStartedEvent and WDFRemoteDeviceKnockingStoppedEvent.
class KnockingHelper {
 public:
  virtual ~KnockingHelper() = default;
  virtual std::shared_ptr<PSPublisher> publisher() const = 0;
  // In no defined order.
  virtual std::vector<DeviceRef> knockingDevices() const = 0;
  virtual void admit(const std::string& deviceID) = 0;
  virtual void reject(const std::string& deviceID) = 0;
};

// The call: its local device, title, and the publisher of CallLeftEvent.
class Call {
 public:
  virtual ~Call() = default;
  virtual std::optional<std::string> localDeviceID() const = 0;
  virtual std::optional<std::string> title() const = 0;
  virtual std::shared_ptr<PSPublisher> callLeftPublisher() const = 0;
};

// A presented dialog or alert; the manager holds it weakly.
class PresentedScreen {
 public:
  virtual ~PresentedScreen() = default;
  virtual bool isBeingDismissed() const = 0;
  virtual void dismiss(bool animated, std::function<void()> completion) = 0;
};

// Navigation, sounds, the floating window and the surroundings.
class Screens {
 public:
  virtual ~Screens() = default;
  virtual std::shared_ptr<PresentedScreen> presentFullDialog(const KnockingDialogContent& content,
                                                             std::weak_ptr<KnockingDialogDelegate> delegate) = 0;
  virtual std::shared_ptr<PresentedScreen> presentKnockingAlert(std::function<void()> onIgnore,
                                                                std::function<void()> onReturnToMeeting) = 0;
  virtual void closeTopViewController() = 0;
  virtual void dismissTopAlertWithoutAnimation(std::function<void()> completion) = 0;
  virtual void presentCallScreen() = 0;
  virtual void setReturnToCallButtonEnabled(bool enabled) = 0;
  virtual void playMeetingRequestSound() = 0;
  virtual bool isOnTheGo() const = 0;
  virtual void showSnackbar(const std::string& message, int64_t category) = 0;
  virtual void reportImpression(int32_t impression) = 0;
};

}  // namespace knocking_deps
