#include "orvandakit/VoskKitShim/Implementation/MeetingInternal.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/VoskKitShim/API/VoskKitMeetingError.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"

namespace {

// Seconds a diagnostics helper looks back for the previous call.
constexpr double kMeetingInternalPreviousCallTimeoutSeconds = 60;

// A promise settled by an error completion of the call.
std::pair<Promise<Void>, BOJTolvaneCalling::ErrorCompletion> meetingInternalErrorPromise() {
  Promise<Void> promise;
  return {promise, [promise](std::optional<Error> error) {
            if (error) {
              promise.reject(*error);
            } else {
              promise.resolve();
            }
          }};
}

Promise<Void> meetingInternalNoCall() { return Promise<Void>::withError(MeetingInternalAudioStateError()); }

template <class E>
void meetingInternalForward(const std::shared_ptr<PSObject>& meeting, BOJTolvaneCalling& call) {
  call.addSubscriber(meeting, E::staticEventClass(),
                     [](const std::shared_ptr<PSObject>& owner, const PSEventRef& event) {
                       // The bus hands over the live subscriber only; a
                       // released meeting hears nothing.
                       if (owner && event) owner->publishEvent(event);
                     });
}

}  // namespace

Error MeetingInternalAudioStateError() { return Error("", -1); }

int32_t MeetingInternal::endCause() const {
  auto c = call();
  return c ? c->endCause() : 0;
}

std::optional<int32_t> MeetingInternal::startupEventCode() const {
  auto c = call();
  return c ? c->startupEventCode() : std::nullopt;
}

Promise<Void> MeetingInternal::setAudioState(AudioState state) { return setAudioStateForCall(state, call()); }

Promise<Void> MeetingInternal::setAudioStateForCall(AudioState state, const std::shared_ptr<BOJTolvaneCalling>& call) {
  const std::string name(meetingTypeName());
  const std::string stateName(AudioStateName(state));
  EUK_LOG_INFO("%@: Attempting to set audio state to %@", name, stateName);
  if (!call) return meetingInternalNoCall();
  Promise<Void> promise;
  // The meeting may be gone when the call answers: the promise settles
  // anyway, and nothing is stored.
  call->setAudioState(static_cast<BOJAudioState>(static_cast<int32_t>(state)),
                      [this, promise, name, stateName, state, alive = std::weak_ptr<const int>(lifetime_)](bool success) {
                        if (!success) {
                          EUK_LOG_ERROR("%@: Failed to set audio state to %@", name, stateName);
                          promise.reject(MeetingInternalAudioStateError());
                          return;
                        }
                        EUK_LOG_INFO("%@: Successfully set audio state to %@", name, stateName);
                        if (!alive.expired()) setLastAudioState(state);
                        promise.resolve();
                      });
  return promise;
}

Promise<Void> MeetingInternal::muteIncomingAudioPlayout(bool mute) {
  auto c = call();
  if (!c) return meetingInternalNoCall();
  Promise<Void> promise;
  c->muteIncomingAudioPlayout(mute, [promise](bool success) {
    if (success) {
      promise.resolve();
    } else {
      promise.reject(MakeVoskKitMeetingError(VoskKitMeetingError::muteFailed));
    }
  });
  return promise;
}

void MeetingInternal::setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) {
  if (auto c = call()) c->setCaptionDisplayLanguage(displayLanguage, spokenLanguage);
}

void MeetingInternal::enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) {
  if (auto c = call()) c->enableCaptions(displayLanguage, spokenLanguage);
}

Promise<Void> MeetingInternal::setReactionsEnabled(bool enabled) {
  auto c = call();
  if (!c) return meetingInternalNoCall();
  auto [promise, completion] = meetingInternalErrorPromise();
  c->setReactionsEnabled(enabled, std::move(completion));
  return promise;
}

Promise<Void> MeetingInternal::sendReaction(const communication::meetings::reactions::Reaction& reaction) {
  auto c = call();
  if (!c) return meetingInternalNoCall();
  auto [promise, completion] = meetingInternalErrorPromise();
  c->sendReaction(reaction, std::move(completion));
  return promise;
}

Promise<Void> MeetingInternal::setLiveSharingSyncEnabled(bool enabled) {
  auto c = call();
  if (!c) return meetingInternalNoCall();
  auto [promise, completion] = meetingInternalErrorPromise();
  c->setK12vSyncEnabled(enabled, std::move(completion));
  return promise;
}

Promise<Void> MeetingInternal::sendLiveSharingSyncUpdate(
    const communication::meetings::k12vsync::ActivityStateUpdate& update) {
  auto c = call();
  if (!c) return meetingInternalNoCall();
  auto [promise, completion] = meetingInternalErrorPromise();
  c->sendK12vSyncUpdate(update, std::move(completion));
  return promise;
}

Promise<Void> MeetingInternal::requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request) {
  auto c = call();
  if (!c) return meetingInternalNoCall();
  auto [promise, completion] = meetingInternalErrorPromise();
  c->requestVideoLayout(request, std::move(completion));
  return promise;
}

std::shared_ptr<BOJVintaspeHelper> MeetingInternal::makeCallDiagnosticsHelper(
    std::weak_ptr<BOJVintaspeDelegate> delegate) {
  auto factory = vintaspeHelperFactory();
  auto c = call();
  if (!factory || !c) return nullptr;
  auto exp = experiments();
  BOJVintaspeHelperParams params;
  params.call = c;
  params.delegate = std::move(delegate);
  params.previousCallTimeoutSeconds = kMeetingInternalPreviousCallTimeoutSeconds;
  if (exp && exp->isVintaspeUploadSamplingEnabled()) {
    params.isAllowlistedUser = factory->isAllowlistedUser(*c);
    // The helper takes a 32-bit rate; a flag value beyond it is clamped.
    params.samplingRate = static_cast<int32_t>(
        std::clamp<int64_t>(exp->vintaspeUploadSamplingRate(), std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()));
  } else {
    params.isAllowlistedUser = true;
    params.samplingRate = 0;
  }
  return factory->makeHelper(params);
}

void MeetingInternal::forwardCallEvents(const std::shared_ptr<PSObject>& meeting, BOJTolvaneCalling& call) {
  if (!meeting) return;
  meetingInternalForward<BOJTolvaneCallAudioMuteStateChangedEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallLoudestRemoteParticipantChangedEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallVideoCroppableChangedEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallVideoMuteStateChangedEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallVolumeLevelsUpdatedEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallMeetingsReactionsReceivedEvent>(meeting, call);
  meetingInternalForward<BOJTolvaneCallMeetingsK12vSyncUpdateReceivedEvent>(meeting, call);
}
