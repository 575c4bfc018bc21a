// The call context as the meeting's delegate: acknowledging recordings and
// other streams, and the ring invites of an outgoing ring.

#include <algorithm>
#include <set>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextLogging.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

using call_context_log::userData;

namespace {

constexpr int32_t kMarkAckDialogShown = 830;
constexpr int32_t kMarkAckDialogAccepted = 831;
// The tracer's section for the time the user spends on the dialog.
constexpr int32_t kTracerSectionStreamingAck = 2;

// Stream types of a not-acknowledged error.
constexpr int kStreamTypeRecording = 0;
constexpr int kStreamTypeBroadcast = 1;
constexpr int kStreamTypeTranscription = 2;
constexpr int kStreamTypePublicLivestream = 3;

struct AckImpressions {
  std::optional<int32_t> accept;
  std::optional<int32_t> decline;
};

AckImpressions chooseImpressions(bool broadcast, bool recording) {
  if (broadcast && recording) return {5093, 5094};
  if (broadcast) return {5090, 5091};
  if (recording) return {3784, 3785};
  return {};
}

std::string streamTypesText(const std::set<int>& types) {
  static const char* kNames[] = {"recording", "broadcast", "transcription", "publicLivestream"};
  std::string text;
  for (int type : types) text += (text.empty() ? "" : ", ") + std::string(kNames[type]);
  return text;
}

}  // namespace

Promise<std::vector<WDFStreamingInfo>> CallContextImpl::acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) {
  Promise<std::vector<WDFStreamingInfo>> promise;
  if (status() == CallContextStatus::joined) {
    promise.resolve(infos);
    return promise;
  }

  call_context_deps::StreamingAckRequest request;
  request.isAckFallbackEnabled = deps_.flags.isAckFallbackEnabled;
  for (const auto& info : infos) {
    switch (info.type()) {
      case WDFStreamingTypeRecording:
        request.recording = true;
        break;
      case WDFStreamingTypeBroadcast:
        request.broadcast = true;
        break;
      case WDFStreamingTypeTranscription:
        request.transcription = true;
        break;
      case WDFStreamingTypePublicLivestream:
        request.publicLivestream = true;
        break;
      case WDFStreamingTypeUnrecognized:
        request.otherStreamTexts.push_back(info.notificationText());
        break;
      default:
        IN_CALL_RESUMABLE_ASSERT("CallContext: Unexpected stream type.");
        break;
    }
  }

  const bool anyKind = request.recording || request.broadcast || request.transcription || request.publicLivestream;
  bool showDialog;
  const bool voiceOver = deps_.streamingAckPresenter && deps_.streamingAckPresenter->isVoiceOverRunning();
  if (voiceOver) {
    showDialog = anyKind || !request.otherStreamTexts.empty();
  } else {
    const auto& acked = ackedStreams_;
    showDialog = (request.broadcast && !acked.broadcast) || (request.recording && !acked.recording) ||
                 (request.transcription && !acked.transcription) ||
                 (request.publicLivestream && !acked.publicLivestream) ||
                 std::any_of(request.otherStreamTexts.begin(), request.otherStreamTexts.end(),
                             [&](const std::string& text) { return !acked.unrecognizedStreamings.count(text); });
  }
  if (!showDialog) {
    promise.resolve(infos);
    return promise;
  }

  const AckImpressions impressions = chooseImpressions(request.broadcast, request.recording);
  // Shared by the dialog's handlers and the dismissal check; the first
  // answer counts.
  struct Pending {
    bool answered = false;
    bool dismissing = false;
  };
  auto pending = std::make_shared<Pending>();
  std::weak_ptr<CallContextImpl> weakSelf = weak_from_this();
  auto accept = [weakSelf, request, impressions, promise, infos, pending] {
    if (pending->answered) return;
    pending->answered = true;
    auto self = weakSelf.lock();
    if (self) {
      auto& acked = self->ackedStreams_;
      acked.recording = acked.recording || request.recording;
      acked.broadcast = acked.broadcast || request.broadcast;
      acked.transcription = acked.transcription || request.transcription;
      acked.publicLivestream = acked.publicLivestream || request.publicLivestream;
      for (const auto& text : request.otherStreamTexts) acked.unrecognizedStreamings.insert(text);
      self->addMark(kMarkAckDialogAccepted);
      if (auto tracer = self->deps_.meeting->tracer()) tracer->endSection(kTracerSectionStreamingAck);
      if (impressions.accept) self->report(*impressions.accept);
    }
    promise.resolve(infos);
    EUK_LOG_INFO("CallContext: Streams acked.");
  };
  auto decline = [weakSelf, request, impressions, promise, pending] {
    if (pending->answered) return;
    pending->answered = true;
    auto self = weakSelf.lock();
    if (self && impressions.decline) self->report(*impressions.decline);
    std::set<int> types;
    if (request.recording) types.insert(kStreamTypeRecording);
    if (request.broadcast) types.insert(kStreamTypeBroadcast);
    if (request.transcription) types.insert(kStreamTypeTranscription);
    if (request.publicLivestream) types.insert(kStreamTypePublicLivestream);
    Error error = types.empty() ? Error(kCallContextErrorDomain, 0)
                                : Error(kCallContextErrorDomain, 1, {{"streamTypes", std::any(types)}});
    EUK_LOG_INFO("CallContext: Streams not acked due to %@",
                 types.empty() ? std::string("unknown") : "notAcked(" + streamTypesText(types) + ")");
    promise.reject(error);
  };

  if (!deps_.streamingAckPresenter) {
    // Nobody can be asked: joining without the user's consent to the
    // streams is not an option, so the request counts as declined.
    EUK_LOG_ERROR("CallContext: No streaming ack dialog available.");
    decline();
    return promise;
  }
  EUK_LOG_INFO("CallContext: Presenting streaming ack dialog.");
  deps_.streamingAckPresenter->present(request, accept, decline);
  addMark(kMarkAckDialogShown);
  if (auto tracer = deps_.meeting->tracer()) tracer->beginSection(kTracerSectionStreamingAck);

  // The streams may stop while the dialog is up: then nothing needs
  // acknowledging any more and the dialog goes away as if accepted.
  if (deps_.streamingManager) {
    const std::string identifier = "StreamingAckDismissal" + std::to_string(++ackRequestCount_);
    deps_.streamingManager->addSubscriber<call_context_deps::StreamingStatusChangedEvent>(
        shared_from_this(), identifier,
        [request, pending, accept](CallContextImpl& c, const call_context_deps::StreamingStatusChangedEvent& e) {
          using call_context_deps::StreamKind;
          using call_context_deps::StreamStatus;
          static const char* kReceived[] = {
              "CallContext: RecordingStatusChangedEvent received.",
              "CallContext: BroadcastingStatusChangedEvent received.",
              "CallContext: TranscriptionStatusChangedEvent received.",
              "CallContext: PublicLivestreamStatusChangedEvent received.",
          };
          EUK_LOG_INFO(kReceived[static_cast<int>(e.kind())]);
          if (pending->answered || pending->dismissing) return;
          const auto& s = e.statuses();
          auto stillOn = [](bool present, StreamStatus status) { return present && status != StreamStatus::inactive; };
          if (stillOn(request.recording, s.recording) || stillOn(request.broadcast, s.broadcast) ||
              stillOn(request.transcription, s.transcription) ||
              stillOn(request.publicLivestream, s.publicLivestream)) {
            return;
          }
          EUK_LOG_INFO("CallContext: Dismissing the alert controller since ack is not required.");
          pending->dismissing = true;
          if (c.deps_.streamingAckPresenter) c.deps_.streamingAckPresenter->dismiss(accept);
        });
  }
  return promise;
}

void CallContextImpl::setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) {
  const bool changed = infos != unrecognizedStreamingInfos_;
  unrecognizedStreamingInfos_ = std::move(infos);
  if (changed && deps_.flags.isAckFallbackEnabled) {
    publishEvent(std::make_shared<UnrecognizedStreamingInfosChangedEvent>(unrecognizedStreamingInfos_));
  }
}

std::optional<std::string> CallContextImpl::displayName() const {
  if (!deps_.flags.isGuestJoinsEnabled || !deps_.guestDisplayName) return std::nullopt;
  return deps_.guestDisplayName();
}

void CallContextImpl::sendRingInvites(const std::vector<std::string>& callees) {
  if (callees.empty()) {
    IN_CALL_RESUMABLE_ASSERT("CallContext: at least one callee must be provided.");
    return;
  }
  if (!deps_.meeting->localDevice()) {
    IN_CALL_RESUMABLE_ASSERT("CallContext: localDevice is not available.");
    return;
  }
  auto participantsEmpty = [](const CallContextImpl& context) {
    return !context.deps_.participants || context.deps_.participants->participantAccountIDs().empty();
  };
  if (!deps_.privileges || !deps_.privileges->hasPrivilege(Privilege::canSendRingInvites)) {
    std::vector<std::string> others;
    if (deps_.participants) {
      for (const auto& id : deps_.participants->participantAccountIDs()) {
        if (id.empty() || id != deps_.accountID->identifier()) others.push_back(id);
      }
    }
    if (others.empty()) leave(call_leave_reason::kNotAllowedToSendRingInvites);
    return;
  }
  if (!deps_.inviteManager) {
    EUK_LOG_ERROR("CallContext: Invite request failed... Leaving the call.");
    leave(call_leave_reason::kOutgoingRingInvitesFailed);
    return;
  }
  deps_.inviteManager->addSubscriber<call_context_deps::InviteDeclinedEvent>(
      shared_from_this(), [participantsEmpty](CallContextImpl& c, const call_context_deps::InviteDeclinedEvent&) {
        if (participantsEmpty(c)) c.publishEvent(std::make_shared<OutgoingRingDeclinedEvent>());
      });
  std::string list;
  for (const auto& callee : callees) list += (list.empty() ? "" : ", ") + callee;
  EUK_LOG_INFO("CallContext: Sending invites to %@.", userData(list));
  std::weak_ptr<CallContextImpl> weakSelf = weak_from_this();
  auto main = platform::dispatch::DispatchQueue::main();
  deps_.inviteManager->invite(callees)
      .then(main,
            [weakSelf, participantsEmpty](const std::vector<call_context_deps::InviteResponse>& items) {
              auto self = weakSelf.lock();
              if (!self) return;
              const bool allDenied = std::all_of(items.begin(), items.end(), [](const auto& item) {
                return item.failed && item.permissionDenied;
              });
              if (participantsEmpty(*self) && allDenied) self->leave(call_leave_reason::kOutgoingRingInvitesPermissionError);
            })
      .catchError(main, [weakSelf](const Error&) {
        auto self = weakSelf.lock();
        if (!self) return;
        EUK_LOG_ERROR("CallContext: Invite request failed... Leaving the call.");
        self->leave(call_leave_reason::kOutgoingRingInvitesFailed);
      });
}
