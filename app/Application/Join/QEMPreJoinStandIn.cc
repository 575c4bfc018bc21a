#include "app/Application/Join/QEMPreJoinStandIn.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"

namespace {

// The in-call screen of a call joined without the pre-join screen: headless,
// nothing to update.
class HeadlessCallViewController final : public VideoCallViewController {
 public:
  void callDidLeave(const std::shared_ptr<const CallLeftEvent>&) override {}
  void willPresentAgain() override {}
};

bool isPreJoinStage(CallContextStatus status) {
  return status == CallContextStatus::hidden || status == CallContextStatus::lobby;
}

}  // namespace

std::shared_ptr<QEMPreJoinStandIn> QEMPreJoinStandIn::make(std::shared_ptr<CallContextService> contexts,
                                                           std::shared_ptr<OngoingCallMonitor> monitor,
                                                           std::optional<Guest> guest) {
  std::shared_ptr<QEMPreJoinStandIn> standIn(
      new QEMPreJoinStandIn(std::move(contexts), std::move(monitor), std::move(guest)));
  standIn->weakSelf_ = standIn;
  std::weak_ptr<QEMPreJoinStandIn> weak = standIn;
  standIn->contexts_->callContextCreatedEvent().subscribe(weak, [weak](const CallContextRef& callContext) {
    if (auto self = weak.lock()) self->watch(callContext);
  });
  return standIn;
}

QEMPreJoinStandIn::QEMPreJoinStandIn(std::shared_ptr<CallContextService> contexts,
                                     std::shared_ptr<OngoingCallMonitor> monitor, std::optional<Guest> guest)
    : contexts_(std::move(contexts)), monitor_(std::move(monitor)), guest_(std::move(guest)) {}

void QEMPreJoinStandIn::watch(const CallContextRef& callContext) {
  if (!callContext) return;
  auto self = weakSelf_.lock();
  std::weak_ptr<CallContext> weakCall = callContext;
  callContext->addSubscriber<CallJoinedEvent>(self, [weakCall](QEMPreJoinStandIn& standIn, const CallJoinedEvent& event) {
    auto call = weakCall.lock();
    if (call && isPreJoinStage(event.callStatus())) standIn.preJoinStageReached(call);
  });
  callContext->addSubscriber<GuestCallReadyToFullyJoinEvent>(
      self, [weakCall](QEMPreJoinStandIn& standIn, const GuestCallReadyToFullyJoinEvent&) {
        if (auto call = weakCall.lock()) standIn.preJoinStageReached(call);
      });
}

void QEMPreJoinStandIn::preJoinStageReached(const CallContextRef& callContext) {
  for (const auto& handled : handled_) {
    if (handled.lock() == callContext) return;
  }
  std::erase_if(handled_, [](const std::weak_ptr<CallContext>& call) { return call.expired(); });
  handled_.push_back(callContext);
  if (!guest_) {
    join(callContext);
    return;
  }
  if (guest_->storeDisplayName) guest_->storeDisplayName(guest_->name);
  std::weak_ptr<QEMPreJoinStandIn> weak = weakSelf_;
  std::weak_ptr<CallContext> weakCall = callContext;
  contexts_->createMeetingDevice(callContext->callID(), [weak, weakCall] {
    auto self = weak.lock();
    auto call = weakCall.lock();
    if (self && call) self->join(call);
  });
}

void QEMPreJoinStandIn::join(const CallContextRef& callContext) {
  if (CallContextStatusIsLeavingOrLeft(callContext->status())) return;
  contexts_->join(callContext->callID());
  if (!monitor_) return;
  auto screen = std::make_shared<HeadlessCallViewController>();
  std::erase_if(screens_, [](const auto& entry) { return entry.first.expired(); });
  screens_.emplace_back(callContext, screen);
  std::weak_ptr<CallContext> weakCall = callContext;
  callContext->addSubscriber<CallLeftEvent>(weakSelf_.lock(), [weakCall](QEMPreJoinStandIn& standIn, const CallLeftEvent&) {
    auto call = weakCall.lock();
    std::erase_if(standIn.screens_, [&call](const auto& entry) {
      auto held = entry.first.lock();
      return !held || held == call;
    });
  });
  monitor_->videoCallWillStart(callContext, screen);
}
