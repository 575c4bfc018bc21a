#include "app/Application/Join/QEMJoinSession.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Clients/Qem/CallingService/VoskCall.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

// A join from a link: an intent, a video call from a link.
constexpr int64_t kLinkMeetingCodeSource = 1;
constexpr int64_t kLinkCallType = QEMCallingOptions::kCallTypeVideo;
constexpr int64_t kLinkClientID = 2;
constexpr int64_t kLinkStartUpEventCode = 6;
constexpr int64_t kLinkTransitionType = QEMCallingOptions::kTransitionTypeAnimated;
// "LocalDeviceEnded".
constexpr uint64_t kLeaveReasonLocalDeviceEnded = 27;

}  // namespace

std::shared_ptr<QEMJoinSession> QEMJoinSession::make(Environment environment,
                                                     std::shared_ptr<QEMCallingService> calling,
                                                     std::shared_ptr<CallContextService> contexts,
                                                     std::optional<Duration> leaveAfter) {
  std::shared_ptr<QEMJoinSession> session(
      new QEMJoinSession(std::move(environment), std::move(calling), std::move(contexts), leaveAfter));
  session->weakSelf_ = session;
  return session;
}

QEMJoinSession::QEMJoinSession(Environment environment, std::shared_ptr<QEMCallingService> calling,
                               std::shared_ptr<CallContextService> contexts, std::optional<Duration> leaveAfter)
    : environment_(std::move(environment)),
      calling_(std::move(calling)),
      contexts_(std::move(contexts)),
      leaveAfter_(leaveAfter) {}

void QEMJoinSession::start(const std::string& meetingCode) {
  if (started_ || exitCode_) return;
  started_ = true;
  std::weak_ptr<QEMJoinSession> weak = weakSelf_;
  contexts_->callContextCreatedEvent().subscribe(weak, [weak](const CallContextRef& callContext) {
    if (auto session = weak.lock()) session->track(callContext);
  });
  if (leaveAfter_) {
    platform::dispatch::DispatchQueue::main()->after(*leaveAfter_, [weak] {
      auto session = weak.lock();
      if (!session || session->exitCode_) return;
      session->environment_.print("Leaving: the time given with --leave-after is up.");
      session->requestLeave();
    });
  }
  environment_.print("Joining meeting " + meetingCode + " ...");
  auto resolveInfo = std::make_shared<QEMMeetingCodeResolveInfo>(meetingCode, kLinkMeetingCodeSource, std::nullopt,
                                                                 std::nullopt, false, nullptr, std::nullopt);
  auto options = std::make_shared<QEMCallingOptions>(kLinkCallType, kLinkClientID, kLinkStartUpEventCode,
                                                     kLinkTransitionType);
  auto placed = calling_->placeCall(resolveInfo, options);
  // A join that fails after the call was handed back leaves no call behind.
  placed->withQueueOnSuccess(platform::dispatch::DispatchQueue::main(), [weak](const std::any& value) {
    const auto* call = std::any_cast<VoskCallRef>(&value);
    if (!call || !*call) return std::any();
    auto failed = [weak](const Error& error) {
      auto session = weak.lock();
      if (!session || session->callContext_) return;
      session->environment_.print("The join failed: " + error.description());
      session->end(kExitJoinFailed);
    };
    if ((*call)->error()) {
      failed(*(*call)->error());
    } else {
      (*call)->addErrorObserver(failed);
    }
    return std::any();
  });
  placed->withQueueOnFailure(platform::dispatch::DispatchQueue::main(), [weak](const Error& error) {
    if (auto session = weak.lock()) {
      session->environment_.print("The call could not be placed: " + error.description());
      session->end(kExitJoinFailed);
    }
    return std::optional<Error>();
  });
}

void QEMJoinSession::track(const CallContextRef& callContext) {
  // The program places one call: the first context is ours.
  if (callContext_ || !callContext || exitCode_) return;
  callContext_ = callContext;
  auto self = weakSelf_.lock();
  environment_.print(std::string("Call status: ") + std::string(CallContextStatusName(callContext->status())));
  if (auto publisher = environment_.statusPublisher ? environment_.statusPublisher(callContext) : nullptr) {
    publisher->addSubscriber<CallStatusChangedEvent>(self, [](QEMJoinSession& session,
                                                             const CallStatusChangedEvent& event) {
      if (session.exitCode_) return;
      session.environment_.print(std::string("Call status: ") + std::string(CallContextStatusName(event.callStatus())));
      if (session.environment_.statusChanged) session.environment_.statusChanged(event.callStatus());
    });
  }
  callContext->addSubscriber<CallLeftEvent>(
      self, [](QEMJoinSession& session, const CallLeftEvent& event) { session.onCallLeft(event); });
  // A leave asked for before the call existed applies to it at once.
  if (leaveRequested_ && !exitCode_) callContext->leave(kLeaveReasonLocalDeviceEnded);
}

void QEMJoinSession::onCallLeft(const CallLeftEvent& event) {
  const auto& info = event.callLeftInfo();
  const bool wasJoined = info && info->wasJoined();
  environment_.print("Call left: reason " + std::to_string(info ? info->reason() : 0) +
                     (wasJoined ? ", was joined" : ", never joined"));
  end(leaveRequested_ || wasJoined ? kExitLeft : kExitJoinFailed);
}

void QEMJoinSession::requestLeave() {
  if (exitCode_) return;
  if (leaveRequested_) {
    environment_.print("Ending at once.");
    end(kExitLeft);
    return;
  }
  leaveRequested_ = true;
  if (!callContext_) {
    // Nothing placed yet: nothing to leave. A placed call still on its way
    // is left as soon as its context exists (see track).
    if (!started_) {
      end(kExitLeft);
      return;
    }
  } else if (CallContextStatusIsLeavingOrLeft(callContext_->status())) {
    // Already on its way out: wait for the left event.
  } else if (calling_->isCallOngoing()) {
    calling_->leaveOngoingCall();
  } else {
    // Still before the join: the call is not the ongoing one yet.
    callContext_->leave(kLeaveReasonLocalDeviceEnded);
  }
  std::weak_ptr<QEMJoinSession> weak = weakSelf_;
  platform::dispatch::DispatchQueue::main()->after(kLeaveWait, [weak] {
    auto session = weak.lock();
    if (!session || session->exitCode_) return;
    session->environment_.print("The call was not left within 5 s; ending.");
    session->end(kExitLeft);
  });
}

void QEMJoinSession::end(int exitCode) {
  if (exitCode_) return;
  exitCode_ = exitCode;
  // The ended call's scope must be free to go.
  callContext_.reset();
  if (environment_.finish) environment_.finish(exitCode);
}
