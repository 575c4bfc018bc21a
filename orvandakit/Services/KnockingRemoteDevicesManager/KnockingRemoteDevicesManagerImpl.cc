#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingRemoteDevicesManagerImpl.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallsLocalNotificationManager/CallsLocalNotificationManager.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"

namespace {

using knocking_deps::DeviceRef;
using participants_manager_logging::userData;

constexpr int64_t kCategoryInCall = 4;
constexpr int32_t kImpressionNotificationNotAuthorized = 7386;
constexpr int32_t kImpressionNotificationPosted = 7092;

std::optional<std::string> deviceID(const DeviceRef& device) {
  if (!device || device->meeting_device_id().empty()) return std::nullopt;
  return device->meeting_device_id();
}

std::string formatName(std::string pattern, const std::string& name) {
  const size_t at = pattern.find("%@");
  return at == std::string::npos ? pattern : pattern.replace(at, 2, name);
}

template <class T>
bool isPresented(const std::weak_ptr<T>& screen) {
  auto strong = screen.lock();
  return strong && !strong->isBeingDismissed();
}

}  // namespace

std::shared_ptr<KnockingRemoteDevicesManagerImpl> KnockingRemoteDevicesManagerImpl::create(Dependencies dependencies) {
  std::shared_ptr<KnockingRemoteDevicesManagerImpl> manager(
      new KnockingRemoteDevicesManagerImpl(std::move(dependencies)));
  if (manager->deps_.knockingHelper) {
    for (const DeviceRef& device : manager->deps_.knockingHelper->knockingDevices()) {
      if (deviceID(device)) manager->knockingDevices_.push_back(device);
    }
  }
  manager->showDialogIfNeeded();
  manager->subscribe();
  return manager;
}

KnockingRemoteDevicesManagerImpl::KnockingRemoteDevicesManagerImpl(Dependencies dependencies)
    : deps_(std::move(dependencies)), isAppInBackground_(deps_.isAppInBackground) {}

void KnockingRemoteDevicesManagerImpl::subscribe() {
  using Self = KnockingRemoteDevicesManagerImpl;
  auto self = std::static_pointer_cast<PSObject>(shared_from_this());
  if (auto helper = deps_.knockingHelper ? deps_.knockingHelper->publisher() : nullptr) {
    helper->addSubscriber<WDFRemoteDeviceKnockingStartedEvent>(
        self, [](PSObject& s, const WDFRemoteDeviceKnockingStartedEvent& e) {
          static_cast<Self&>(s).handleKnockingStarted(e.device());
        });
    helper->addSubscriber<WDFRemoteDeviceKnockingStoppedEvent>(
        self, [](PSObject& s, const WDFRemoteDeviceKnockingStoppedEvent& e) {
          static_cast<Self&>(s).handleKnockingStopped(e.device());
        });
  }
  if (auto call = deps_.call ? deps_.call->callLeftPublisher() : nullptr) {
    call->addSubscriber<CallLeftEvent>(self,
                                       [](PSObject& s, const CallLeftEvent&) { static_cast<Self&>(s).handleCallLeft(); });
  }
}

std::vector<std::string> KnockingRemoteDevicesManagerImpl::knockingDeviceIDs() const {
  std::vector<std::string> ids;
  for (const DeviceRef& device : knockingDevices_) ids.push_back(device->meeting_device_id());
  return ids;
}

bool KnockingRemoteDevicesManagerImpl::isShowingDialog() const {
  return isPresented(simplifiedAlertController_) || isPresented(pendingAlertController_);
}

bool KnockingRemoteDevicesManagerImpl::mayShowFullDialog() {
  auto delegate = delegate_.lock();
  return !delegate || delegate->knockingRemoteDevicesManagerShouldShowFullDialog(*this);
}

void KnockingRemoteDevicesManagerImpl::handleKnockingStarted(const DeviceRef& device) {
  auto id = deviceID(device);
  if (!id) {
    EUK_LOG_ERROR("KnockingRemoteDevicesManager: Event without deviceId");
    return;
  }
  EUK_LOG_INFO("KnockingRemoteDevicesManager: knocking started for %@", userData(*id));
  // A device already listed keeps its place: a second entry would bring its
  // dialog back after it stopped knocking.
  const bool listed = std::any_of(knockingDevices_.begin(), knockingDevices_.end(),
                                  [&](const DeviceRef& d) { return d->meeting_device_id() == *id; });
  if (!listed) knockingDevices_.push_back(device);
  showDialogIfNeeded();
}

void KnockingRemoteDevicesManagerImpl::showDialogIfNeeded() {
  if (knockingDevices_.empty()) return;
  const DeviceRef first = knockingDevices_.front();
  auto firstID = deviceID(first);
  auto localID = deps_.call ? deps_.call->localDeviceID() : std::nullopt;
  // Never about the user's own device.
  if (!firstID || !localID || localID->empty() || *firstID == *localID) return;
  if (auto delegate = delegate_.lock()) delegate->knockingRemoteDevicesManagerWillAlert();
  if (isAppInBackground_) {
    sendKnockingLocalNotification(first);
    return;
  }
  alertForDevice(first, true);
}

void KnockingRemoteDevicesManagerImpl::alertForDevice(const DeviceRef& device, bool withSound) {
  if (mayShowFullDialog()) {
    showFullDialog(device, withSound);
  } else {
    showSimplifiedDialog(withSound);
  }
}

void KnockingRemoteDevicesManagerImpl::showFullDialog(const DeviceRef& device, bool withSound) {
  if (pendingAlertController_.lock()) return;  // one full dialog at a time
  knockingDevice_ = device;
  EUK_LOG_INFO("KnockingRemoteDevicesManager: Showing alert for device with id %@",
               userData(deviceID(device).value_or("nil")));
  if (!deps_.screens) return;
  const KnockingDialogContent content = KnockingDialogContentForDevice(*device, deps_.screens->isOnTheGo());
  pendingAlertController_ = deps_.screens->presentFullDialog(
      content, std::static_pointer_cast<KnockingDialogDelegate>(shared_from_this()));
  if (withSound) deps_.screens->playMeetingRequestSound();
  deps_.screens->setReturnToCallButtonEnabled(false);
}

void KnockingRemoteDevicesManagerImpl::showSimplifiedDialog(bool withSound) {
  if (simplifiedAlertController_.lock() || !deps_.screens) return;
  std::weak_ptr<KnockingRemoteDevicesManagerImpl> weak = weak_from_this();
  simplifiedAlertController_ = deps_.screens->presentKnockingAlert(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->deps_.screens->setReturnToCallButtonEnabled(true);
        self->simplifiedAlertController_.reset();
      },
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->deps_.screens->dismissTopAlertWithoutAnimation([weak] {
          auto self = weak.lock();
          if (!self) return;
          self->deps_.screens->setReturnToCallButtonEnabled(true);
          self->simplifiedAlertController_.reset();
          self->deps_.screens->presentCallScreen();
        });
      });
  if (withSound) deps_.screens->playMeetingRequestSound();
  deps_.screens->setReturnToCallButtonEnabled(false);
}

std::string KnockingRemoteDevicesManagerImpl::notificationIdentifier() const {
  auto title = deps_.call ? deps_.call->title() : std::nullopt;
  return title && !title->empty() ? *title : "YourMeeting";
}

void KnockingRemoteDevicesManagerImpl::sendKnockingLocalNotification(const DeviceRef& device) {
  if (localNotificationSent_) return;
  localNotificationSent_ = true;
  const bool suspicious =
      device->knock_warning_reason() == knocking_deps::Device::KNOCK_WARNING_REASON_SUSPICIOUS_USER;
  const std::string body =
      suspicious ? orvandakit::localizedString("Knocking_systemNotificationBodyForSuspiciousPerson",
                                               "A possible suspicious person wants to join. Tap to return to the call.")
                 : orvandakit::localizedString("Knocking_systemNotificationBody",
                                               "Someone wants to join. Tap to return to the meeting.");
  if (!deps_.localNotifications) {
    localNotificationSent_ = false;
    alertForDevice(device, true);
    return;
  }
  auto title = deps_.call ? deps_.call->title() : std::nullopt;
  std::weak_ptr<KnockingRemoteDevicesManagerImpl> weak = weak_from_this();
  deps_.localNotifications->postKnockingNotification("", body, 0, notificationIdentifier(), title)
      .mapResult(platform::dispatch::DispatchQueue::main(), [weak, device](const AsyncResult<Void>& result) {
        auto self = weak.lock();
        if (!self) return Void{};
        if (result.isFailure()) {
          self->localNotificationSent_ = false;
          if (IsCallsLocalNotificationNotAuthorized(result.error())) {
            if (self->deps_.screens) self->deps_.screens->reportImpression(kImpressionNotificationNotAuthorized);
            EUK_LOG_INFO("KnockingRemoteDevicesManager: notification is not enabled.");
          }
          self->alertForDevice(device, true);
        } else {
          if (self->deps_.screens) {
            self->deps_.screens->reportImpression(kImpressionNotificationPosted);
            self->deps_.screens->playMeetingRequestSound();
          }
          // Waiting for the user's return, without a second sound.
          self->alertForDevice(device, false);
        }
        return Void{};
      });
}

void KnockingRemoteDevicesManagerImpl::handleKnockingStopped(const DeviceRef& device) {
  auto id = deviceID(device);
  if (!id) {
    EUK_LOG_ERROR("KnockingRemoteDevicesManager: Event without deviceId");
    return;
  }
  EUK_LOG_INFO("KnockingRemoteDevicesManager: knocking stopped for %@", userData(*id));
  const bool wasFirst = !knockingDevices_.empty() && knockingDevices_.front()->meeting_device_id() == *id;
  // Every entry of the device goes, so no dialog comes back for it.
  std::erase_if(knockingDevices_, [&](const DeviceRef& d) { return d->meeting_device_id() == *id; });
  if (wasFirst) {
    EUK_LOG_INFO("Device was the first, removing it from the knocking list");
    auto dialog = pendingAlertController_.lock();
    std::weak_ptr<KnockingRemoteDevicesManagerImpl> weak = weak_from_this();
    auto showNext = [weak] {
      auto self = weak.lock();
      if (!self || !self->mayShowFullDialog() || self->isAppInBackground_) return;
      self->showDialogIfNeeded();
    };
    if (dialog && !dialog->isBeingDismissed()) {
      EUK_LOG_INFO("KnockingRemoteDevicesManager: Alert was shown for the device, dismissing it.");
      if (deps_.screens) deps_.screens->setReturnToCallButtonEnabled(true);
      dialog->dismiss(true, [weak, showNext] {
        if (auto self = weak.lock()) self->pendingAlertController_.reset();
        showNext();
      });
    } else {
      EUK_LOG_INFO("KnockingRemoteDevicesManager: Alert already dismissed, checking if a new one is needed.");
      showNext();
    }
  } else {
    EUK_LOG_INFO("KnockingRemoteDevicesManager: Device wasn't first, removing from the knocking list.");
  }
  if (knockingDevices_.empty()) {
    auto alert = simplifiedAlertController_.lock();
    if (alert && !alert->isBeingDismissed()) {
      if (deps_.screens) deps_.screens->setReturnToCallButtonEnabled(true);
      std::weak_ptr<KnockingRemoteDevicesManagerImpl> weak = weak_from_this();
      alert->dismiss(true, [weak] {
        if (auto self = weak.lock()) self->simplifiedAlertController_.reset();
      });
    }
  }
  if (device->join_state() == knocking_deps::Device::DENIED && deps_.screens) {
    const std::string pattern =
        orvandakit::localizedString("Knocking_knockingDeniedFormat", "%@ was not allowed to join this call");
    deps_.screens->showSnackbar(formatName(pattern, KnockingDeviceName(*device)), kCategoryInCall);
  }
}

void KnockingRemoteDevicesManagerImpl::dismissSimplifiedDialog() {
  auto alert = simplifiedAlertController_.lock();
  if (!alert || alert->isBeingDismissed()) return;
  if (deps_.screens) deps_.screens->setReturnToCallButtonEnabled(true);
  std::weak_ptr<KnockingRemoteDevicesManagerImpl> weak = weak_from_this();
  alert->dismiss(false, [weak] {
    if (auto self = weak.lock()) self->simplifiedAlertController_.reset();
  });
}

void KnockingRemoteDevicesManagerImpl::knockingDialogAdmitDevice() { answerKnock(true); }
void KnockingRemoteDevicesManagerImpl::knockingDialogDenyDevice() { answerKnock(false); }

void KnockingRemoteDevicesManagerImpl::answerKnock(bool admit) {
  auto id = deviceID(knockingDevice_);
  if (!id) return;
  if (admit) {
    EUK_LOG_INFO("KnockingRemoteDevicesManager: admit knocking for device: %@", userData(*id));
  } else {
    EUK_LOG_INFO("KnockingRemoteDevicesManager: deny knocking for device: %@", userData(*id));
  }
  pendingAlertController_.reset();
  // The device stays listed until the helper reports that it stopped.
  if (deps_.knockingHelper) {
    if (admit) {
      deps_.knockingHelper->admit(*id);
    } else {
      deps_.knockingHelper->reject(*id);
    }
  }
  if (deps_.screens) {
    deps_.screens->setReturnToCallButtonEnabled(true);
    deps_.screens->closeTopViewController();
  }
}

void KnockingRemoteDevicesManagerImpl::applicationWillEnterForeground() {
  isAppInBackground_ = false;
  localNotificationSent_ = false;
  if (mayShowFullDialog()) showDialogIfNeeded();
}

void KnockingRemoteDevicesManagerImpl::handleCallLeft() {
  if (deps_.localNotifications) deps_.localNotifications->removeDeliveredNotifications(notificationIdentifier());
}
