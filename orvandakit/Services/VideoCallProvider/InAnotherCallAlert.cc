// The question asked when the user starts or rings another call while one
// is in progress.

#include <chrono>
#include <string>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/VideoCallProvider/ConferenceJoinError.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderImpl.h"
#include "platform/dispatch/DispatchQueue.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"

namespace {

constexpr std::chrono::seconds kAlertCheckDelay{1};

// A call context made for a join the user did not go through with would
// otherwise stay with its call scope (and meeting) for good.
void leaveUnjoinedCall(const CallContextRef& call) { call->leave(WDFMeetingLeftReasonLocalDeviceEnded); }

}  // namespace

void VideoCallProviderImpl::handleOngoingCallTransition(const CallContextRef& newCallContext,
                                                        const CallContextRef& ongoingCallContext,
                                                        const ScreenPromise& promise) {
  EUK_LOG_INFO("VideoCallProvider: Already in another call, presenting an alert.");
  std::string ongoingTitle;
  if (auto titles = deps_.environment->callTitleDataSource(*ongoingCallContext)) ongoingTitle = titles->currentTitle();

  // One call-left subscription per alert, dropped once the alert is settled.
  const std::string subscriptionID = "VideoCallProvider.inAnotherCallAlert." + std::to_string(nextAlertNumber_++);
  std::weak_ptr<VideoCallProviderImpl> weakSelf = weakSelf_;
  std::weak_ptr<CallContext> weakOngoing = ongoingCallContext;
  auto finished = [weakSelf, weakOngoing, subscriptionID] {
    auto self = weakSelf.lock();
    auto ongoing = weakOngoing.lock();
    if (self && ongoing) ongoing->removeSubscriber(self.get(), CallLeftEvent::staticEventClass(), subscriptionID);
  };

  auto alert = makeInAnotherCallAlert(newCallContext, ongoingTitle, promise, finished);
  auto navigation = navigationService();
  if (!alert || !navigation) {
    EUK_LOG_ERROR("VideoCallProvider: Unable to present the in another call alert.");
    leaveUnjoinedCall(newCallContext);
    promise.reject(ConferenceJoinErrorMake(ConferenceJoinError::abortedWithoutConfirmation));
    return;
  }

  // The ongoing call ending makes the question moot: take the alert away.
  std::weak_ptr<platform::ui::ViewController> weakAlert = alert;
  ongoingCallContext->addSubscriber<CallLeftEvent>(
      weakSelf_.lock(), subscriptionID, [weakAlert](VideoCallProviderImpl&, const CallLeftEvent&) {
        platform::dispatch::DispatchQueue::main()->after(kAlertCheckDelay, [weakAlert] {
          auto alert = weakAlert.lock();
          if (alert && alert->presentingViewController() && !alert->isBeingDismissed()) alert->dismiss(false);
        });
      });

  navigation->navigateToViewController(alert, /*modal=*/true);
}

platform::ui::ViewController::Ptr VideoCallProviderImpl::makeInAnotherCallAlert(const CallContextRef& newCallContext,
                                                                                const std::string& ongoingCallTitle,
                                                                                const ScreenPromise& promise,
                                                                                std::function<void()> finished) {
  auto alerts = alertUIService();
  if (!alerts) return nullptr;

  // Still waiting for an answer; the first answer settles the promise.
  auto waiting = std::make_shared<bool>(true);
  std::weak_ptr<VideoCallProviderImpl> weakSelf = weakSelf_;

  video_call_provider_deps::AlertUIService::Confirmation confirmation;
  if (ongoingCallTitle.empty()) {
    confirmation.message = orvandakit::localizedString("Calling_joiningAnotherCallWhileInAnotherCallMessage",
                                                       "You're still in a meeting. Do you want to leave it?");
  } else {
    confirmation.message = orvandakit::formatLocalized(
        orvandakit::localizedString("Calling_joiningAnotherCallWhileInAnotherCallMessageFormat",
                                    "You're still in a meeting named \"%@\". Do you want to leave it?"),
        ongoingCallTitle);
  }
  confirmation.firstButtonTitle = orvandakit::localizedString("yes", "Yes");
  confirmation.secondButtonTitle = orvandakit::localizedString("no", "No");

  confirmation.firstButtonHandler = [weakSelf, waiting, newCallContext, promise, finished] {
    EUK_LOG_INFO("VideoCallProvider: Confirmed in another call alert.");
    if (!*waiting) return;
    *waiting = false;
    finished();
    auto self = weakSelf.lock();
    if (!self) {
      leaveUnjoinedCall(newCallContext);
      promise.reject(ConferenceJoinErrorMake(ConferenceJoinError::abortedWithoutConfirmation));
      return;
    }
    self->deps_.callContextService->join(newCallContext->callID());
    promise.resolve(self->makeVideoCallViewController(newCallContext));
    self->deps_.environment->reportAccountImpression(join_entry_codes::kLeaveActiveCallForAnotherCall);
  };

  confirmation.secondButtonHandler = [weakSelf, waiting, newCallContext, promise, finished] {
    EUK_LOG_INFO("VideoCallProvider: Declined in another call alert.");
    if (!*waiting) return;
    *waiting = false;
    finished();
    leaveUnjoinedCall(newCallContext);
    promise.reject(ConferenceJoinErrorMake(ConferenceJoinError::userDeclinedToJoin));
    if (auto self = weakSelf.lock()) {
      self->deps_.environment->reportAccountImpression(join_entry_codes::kCancelLeaveActiveCallForAnotherCall);
    }
  };

  confirmation.didDisappear = [waiting, newCallContext, promise, finished] {
    // The answer's handler may run after the alert has gone: look again a
    // little later.
    platform::dispatch::DispatchQueue::main()->after(kAlertCheckDelay, [waiting, newCallContext, promise, finished] {
      if (!*waiting) return;
      *waiting = false;
      EUK_LOG_INFO("VideoCallProvider: Another call alert did dismiss without confirmation.");
      finished();
      leaveUnjoinedCall(newCallContext);
      promise.reject(ConferenceJoinErrorMake(ConferenceJoinError::abortedWithoutConfirmation));
    });
  };

  return alerts->makeConfirmationAlert(std::move(confirmation));
}
