#include "orvandakit/Services/KnockingRemoteDevicesManager/Registry/KnockingRemoteDevicesManagerFactory.h"

#include <map>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Services/CallsLocalNotificationManager/CallsLocalNotificationManager.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/KnockingRemoteDevicesManager/Dialog/KnockingDialog.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManager.h"
#include "orvandakit/UI/AlertUIService/AlertUIService.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"
#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"

namespace {

// The helper over the meeting's device collection: it is its own publisher.
class Helper final : public knocking_deps::KnockingHelper {
 public:
  explicit Helper(std::shared_ptr<WDFKnockingHelperImpl> helper) : helper_(std::move(helper)) {}
  std::shared_ptr<PSPublisher> publisher() const override { return helper_; }
  std::vector<knocking_deps::DeviceRef> knockingDevices() const override { return helper_->knockingDevices(); }
  void admit(const std::string& id) override { helper_->admitKnockingDevice(id); }
  void reject(const std::string& id) override { helper_->rejectKnockingDevice(id); }

 private:
  const std::shared_ptr<WDFKnockingHelperImpl> helper_;
};

class Call final : public knocking_deps::Call {
 public:
  Call(std::shared_ptr<Meeting> meeting, CallContextRef context)
      : meeting_(std::move(meeting)), context_(std::move(context)) {}
  std::optional<std::string> localDeviceID() const override {
    auto local = meeting_->localDevice();
    if (!local || local->meeting_device_id().empty()) return std::nullopt;
    return local->meeting_device_id();
  }
  // The call state keeps no title yet.
  std::optional<std::string> title() const override { return std::nullopt; }
  std::shared_ptr<PSPublisher> callLeftPublisher() const override { return context_; }

 private:
  const std::shared_ptr<Meeting> meeting_;
  const CallContextRef context_;
};

// A presented view controller seen as the manager's screen.
class ControllerScreen final : public knocking_deps::PresentedScreen {
 public:
  explicit ControllerScreen(std::weak_ptr<platform::ui::ViewController> controller)
      : controller_(std::move(controller)) {}
  bool isBeingDismissed() const override {
    auto strong = controller_.lock();
    return !strong || strong->isBeingDismissed();
  }
  void dismiss(bool animated, std::function<void()> completion) override {
    if (auto strong = controller_.lock()) strong->dismiss(animated, std::move(completion));
  }

 private:
  const std::weak_ptr<platform::ui::ViewController> controller_;
};

class Screens final : public knocking_deps::Screens {
 public:
  std::shared_ptr<QEMNavigationService> navigation;
  std::shared_ptr<AlertUIService> alerts;
  std::shared_ptr<SystemSoundsManager> sounds;
  std::shared_ptr<QEMSnackbarManager> snackbars;
  std::shared_ptr<ImpressionReporter> impressions;
  std::shared_ptr<OngoingCallMonitor> ongoingCallMonitor;
  std::shared_ptr<ColorScheme> colorScheme;

  std::shared_ptr<knocking_deps::PresentedScreen> presentFullDialog(
      const KnockingDialogContent& content, std::weak_ptr<KnockingDialogDelegate> delegate) override {
    if (!navigation || !colorScheme) return nullptr;
    auto dialog = KnockingDialog::create(content, colorScheme, std::move(delegate));
    return present(dialog);
  }
  std::shared_ptr<knocking_deps::PresentedScreen> presentKnockingAlert(std::function<void()> onIgnore,
                                                                       std::function<void()> onReturn) override {
    if (!navigation || !alerts) return nullptr;
    auto alert = alerts->makeKnockingAlert([onIgnore](const auto&) { onIgnore(); },
                                           [onReturn](const auto&) { onReturn(); });
    return alert ? present(alert) : nullptr;
  }
  void closeTopViewController() override {
    if (navigation) navigation->closeTopViewController();
  }
  void dismissTopAlertWithoutAnimation(std::function<void()> completion) override {
    auto presenter = navigation ? navigation->modalPresenterViewController() : nullptr;
    auto top = presenter ? presenter->presentedViewController() : nullptr;
    if (!top) {
      completion();
      return;
    }
    top->dismiss(false, std::move(completion));
  }
  void presentCallScreen() override {
    if (ongoingCallMonitor) ongoingCallMonitor->presentCallViewController(nullptr);
  }
  // The floating call window has no return-to-call button in this client.
  void setReturnToCallButtonEnabled(bool) override {}
  void playMeetingRequestSound() override {
    if (sounds) sounds->playMeetingRequestSound();
  }
  bool isOnTheGo() const override { return false; }
  void showSnackbar(const std::string& message, int64_t category) override {
    if (snackbars) snackbars->showSnackbarForMessage(message, category);
  }
  void reportImpression(int32_t impression) override {
    if (impressions) impressions->reportImpression(impression);
  }

 private:
  // The returned pointer shares the controller's lifetime, so the manager's
  // weak reference expires with the controller.
  std::shared_ptr<knocking_deps::PresentedScreen> present(const platform::ui::ViewController::Ptr& controller) {
    std::erase_if(screens_, [](const auto& entry) { return entry.first.expired(); });
    auto screen = std::make_shared<ControllerScreen>(controller);
    screens_.emplace_back(controller, screen);
    auto options = OIVNavigationOptions::create(OIVNavigationOptionValueYes, OIVNavigationOptionValueYes, {}, {}, nullptr);
    navigation->navigateToViewController(controller, options);
    return std::shared_ptr<knocking_deps::PresentedScreen>(controller, screen.get());
  }
  std::vector<std::pair<std::weak_ptr<platform::ui::ViewController>, std::shared_ptr<ControllerScreen>>> screens_;
};

template <typename API>
std::shared_ptr<API> lookUp(const std::weak_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags) {
  return InCallOptionalLookUp<API>(registry, tags);
}

}  // namespace

KnockingRemoteDevicesManagerFactory::KnockingRemoteDevicesManagerFactory(std::weak_ptr<SRLRegistry> registry,
                                                                         SRLScopeTagSet tags)
    : registry_(std::move(registry)), tags_(std::move(tags)) {
  InCallScopeTags(tags_, "Implementation_GeneratedFactoryImpl");
}

std::shared_ptr<KnockingRemoteDevicesManagerImpl> KnockingRemoteDevicesManagerFactory::makeKnockingRemoteDevicesManager(
    CallContextRef callContext) const {
  auto provider = lookUp<InCallMeetingProvider>(registry_, tags_);
  auto meeting = provider ? provider->meeting() : nullptr;
  auto collections = meeting ? meeting->collections() : nullptr;
  auto devices = collections ? collections->deviceCollection() : nullptr;
  if (!devices) {
    EUK_LOG_ERROR("KnockingRemoteDevicesManager: the call has no meeting devices");
    return nullptr;
  }
  KnockingRemoteDevicesManagerImpl::Dependencies deps;
  deps.knockingHelper = std::make_shared<Helper>(WDFKnockingHelperImpl::make(std::move(devices)));
  deps.call = std::make_shared<Call>(std::move(meeting), std::move(callContext));
  auto screens = std::make_shared<Screens>();
  screens->navigation = lookUp<QEMNavigationService>(registry_, tags_);
  screens->alerts = lookUp<AlertUIService>(registry_, tags_);
  screens->sounds = lookUp<SystemSoundsManager>(registry_, tags_);
  screens->snackbars = lookUp<QEMSnackbarManager>(registry_, tags_);
  if (auto impressions = lookUp<ImpressionService>(registry_, tags_)) {
    screens->impressions = impressions->impressionReporter();
  }
  screens->ongoingCallMonitor = lookUp<OngoingCallMonitor>(registry_, tags_);
  screens->colorScheme = lookUp<ColorScheme>(registry_, tags_);
  deps.screens = std::move(screens);
  deps.localNotifications = lookUp<CallsLocalNotificationManager>(registry_, tags_);
  return KnockingRemoteDevicesManagerImpl::create(std::move(deps));
}
