#include "orvandakit/Services/InCallSignals/InCallSignalsManagerImpl.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "app/Observable/ObservableCreate.h"
#include "app/Observable/Operators/CombineLatest.h"
#include "app/Observable/Operators/CompactMap.h"
#include "app/Observable/Operators/DistinctUntilChanged.h"
#include "app/Observable/Operators/Filter.h"
#include "app/Observable/Operators/Limit.h"
#include "app/Observable/Operators/Map.h"
#include "app/Observable/Operators/Merge.h"
#include "app/Observable/Operators/ObserveOn.h"
#include "app/Observable/Operators/Skip.h"
#include "app/Observable/Operators/Throttle.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/InCallSignals/BusEventObservable.h"
#include "orvandakit/Services/InCallSignals/SignalRules.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

namespace meetings = zintra::rtc::meetings::v1;
using in_call_signals::busEventObservable;
using platform::dispatch::DispatchQueue;

// Usage impressions of going away and returning.
constexpr int32_t kImpressionSetAwayRequested = 9023;
constexpr int32_t kImpressionSetAwaySucceeded = 9024;
constexpr int32_t kImpressionSetAwayFailed = 9025;
constexpr int32_t kImpressionSetActiveRequested = 9028;
constexpr int32_t kImpressionSetActiveSucceeded = 9029;
constexpr int32_t kImpressionSetActiveFailed = 9030;

// Runs |onSuccess| or |onFailure| on the main queue when |promise| settles.
void onOutcome(const Promise<Void>& promise, std::function<void()> onSuccess,
               std::function<void(const Error&)> onFailure) {
  const auto& main = DispatchQueue::main();
  if (onSuccess) promise.then(main, [onSuccess = std::move(onSuccess)](const Void&) { onSuccess(); });
  if (onFailure) promise.catchError(main, [onFailure = std::move(onFailure)](const Error& e) { onFailure(e); });
}

}  // namespace

std::shared_ptr<InCallSignalsManagerImpl> InCallSignalsManagerImpl::make(InCallSignalsManagerDependencies deps) {
  auto manager = std::shared_ptr<InCallSignalsManagerImpl>(new InCallSignalsManagerImpl(std::move(deps)));
  manager->subscribeToMeetingAndPrivileges();
  manager->subscribeToAudioAndVideo();
  manager->subscribeToParticipantSignals();
  manager->subscribeToRequests();
  return manager;
}

InCallSignalsManagerImpl::InCallSignalsManagerImpl(InCallSignalsManagerDependencies deps)
    : meeting_(std::move(deps.meeting)),
      participantsManager_(std::move(deps.participantsManager)),
      avMuteState_(std::move(deps.avMuteState)),
      inCallImpressionReporterProvider_(std::move(deps.inCallImpressionReporterProvider)),
      privileges_(std::move(deps.privileges)),
      requestScheduler_(std::move(deps.requestScheduler)),
      currentlyAvailableSignals_(std::make_shared<vantrel::ReplaySubject<std::vector<Signal>>>(std::vector<Signal>{})),
      signalState_(std::make_shared<vantrel::ReplaySubject<SignalState>>(SignalState::noSignal())),
      request_(std::make_shared<vantrel::PassthroughSubject<std::optional<Request>>>()) {
  lastAvailabilityStatus_ = std::make_shared<vantrel::ReplaySubject<SignalsAvailability>>(
      in_call_signals::AvailabilityFromPrivileges(*privileges_));
  setInitialStateIfPossible();
  updateAvailableSignals();
}

// ---- Interface ----

PossibleAVRestoration InCallSignalsManagerImpl::possibleAVRestoration() const {
  return in_call_signals::PossibleRestoration(previousAudioState_, previousVideoState_);
}

vantrel::Observable<SignalState>::Ptr InCallSignalsManagerImpl::localSignalState() {
  if (!localSignalState_) localSignalState_ = vantrel::distinctUntilChanged(signalState_);
  return localSignalState_;
}

void InCallSignalsManagerImpl::activate(Signal signal) {
  if (signalState_->value().isSignal(signal)) return;
  request_->send(Request{RequestType::activate, signal});
}

void InCallSignalsManagerImpl::remove(Signal signal) {
  if (!signalState_->value().isSignal(signal)) return;
  request_->send(Request{RequestType::remove, signal});
}

void InCallSignalsManagerImpl::toggle(Signal signal) {
  if (signalState_->value().isSignal(signal)) {
    remove(signal);
  } else {
    activate(signal);
  }
}

void InCallSignalsManagerImpl::endAwayAndRestoreAV() {
  if (!signalState_->value().isSignal(Signal::beRightBack)) return;
  remove(Signal::beRightBack);
  // The saved values stay until the audio and video events show them
  // restored.
  if (previousAudioState_) avMuteState_->setAudioEnabledByUser(*previousAudioState_);
  if (previousVideoState_) avMuteState_->setVideoStateChosenByUser(*previousVideoState_);
}

vantrel::Observable<SignalState>::Ptr InCallSignalsManagerImpl::signalState(const IdentifiableParticipant& participant) {
  std::shared_ptr<SignalSubject> subject;
  {
    // A lookup may drop a released entry, so it writes too.
    std::lock_guard lock(participantsStateMutex_);
    const std::string id = participant.id();
    subject = participantsState_.get(id);
    if (!subject) {
      subject = std::make_shared<SignalSubject>();
      participantsState_.set(id, subject);
    }
  }
  // The subject lives while the returned observable or one of its
  // subscriptions does; after that, changes for this participant are dropped.
  auto distinct = vantrel::distinctUntilChanged(subject);
  return vantrel::Observable<SignalState>::create(
      [distinct, subject](const std::shared_ptr<vantrel::Sink<SignalState>>& sink) -> vantrel::ObservationTokenPtr {
        auto token = distinct->subscribe([sink](const SignalState& s) { sink->send(s); });
        return vantrel::ObservationTokens::make({token, vantrel::CancellableToken::make([subject] {})});
      });
}

// ---- Subscriptions ----

void InCallSignalsManagerImpl::subscribeToMeetingAndPrivileges() {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  if (meeting_) {
    auto joined = vantrel::limit(busEventObservable<WDFMeetingJoinedEvent>(meeting_), 1);
    observe(joined, [weak](const auto&) {
      if (auto self = weak.lock()) self->setInitialStateIfPossible();
    });
  }
  auto privilegesChanged = busEventObservable<in_call_signals_deps::PrivilegesChangedEvent>(privileges_);
  auto availability = vantrel::distinctUntilChanged(
      vantrel::compactMap(privilegesChanged, [weak](const auto&) -> std::optional<SignalsAvailability> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return in_call_signals::AvailabilityFromPrivileges(*self->privileges_);
      }));
  observe(availability, [weak](const SignalsAvailability& value) {
    if (auto self = weak.lock()) self->lastAvailabilityStatus_->send(value);
  });
  observe(privilegesChanged, [weak](const auto&) {
    if (auto self = weak.lock()) self->updateAvailableSignals();
  });
}

void InCallSignalsManagerImpl::subscribeToAudioAndVideo() {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  auto audio = vantrel::map(busEventObservable<AudioStateChangedEvent>(avMuteState_),
                            [](const std::shared_ptr<const AudioStateChangedEvent>& e) { return e->isAudioEnabled(); });
  auto video = vantrel::map(busEventObservable<VideoStateChangedEvent>(avMuteState_),
                            [](const std::shared_ptr<const VideoStateChangedEvent>& e) { return e->videoState(); });
  observe(audio, [weak](bool isAudioEnabled) {
    auto self = weak.lock();
    if (self && self->previousAudioState_ == isAudioEnabled) self->previousAudioState_.reset();
  });
  observe(video, [weak](const VideoState& videoState) {
    auto self = weak.lock();
    if (self && self->previousVideoState_ == videoState) self->previousVideoState_.reset();
  });
  // Turning both microphone and camera back on ends being away.
  observe(vantrel::combineLatest(audio, video), [weak](const std::pair<bool, VideoState>& av) {
    auto self = weak.lock();
    if (!self) return;
    if (av.first && av.second.isUnmuted() && self->signalState_->value().isSignal(Signal::beRightBack)) {
      self->remove(Signal::beRightBack);
    }
  });
}

void InCallSignalsManagerImpl::subscribeToParticipantSignals() {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  const std::string deviceID = localDeviceID();
  handStates_ = std::make_shared<vantrel::ReplaySubject<BooleanState>>(BooleanState{deviceID, isLocalHandRaised()});
  awayStates_ = std::make_shared<vantrel::ReplaySubject<BooleanState>>(BooleanState{deviceID, isLocalDeviceAway()});

  auto handEvents = busEventObservable<in_call_signals_deps::ParticipantHandRaiseStatusChangedEvent>(participantsManager_);
  observe(handEvents, [weak](const auto& event) {
    auto self = weak.lock();
    if (!self || !event->participant()) return;
    self->handStates_->send(BooleanState{event->participant()->id(), event->participant()->hasHandRaisedRole()});
  });
  if (meeting_) {
    auto collections = meeting_->collections();
    auto devices = collections ? collections->deviceCollection() : nullptr;
    if (devices) {
      auto modified = busEventObservable<WDFCollectionResourcesModifiedEvent>(devices);
      observe(modified, [weak](const auto& event) {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& device : event->template resourcesOfType<meetings::MeetingDevice>()) {
          self->awayStates_->send(BooleanState{
              device->meeting_device_id(), device->participation_state() == meetings::PARTICIPATION_STATE_AWAY});
        }
      });
    }
  }

  // The local participant: its hand and its device's away flag.
  auto localHand = vantrel::distinctUntilChanged(vantrel::map(
      vantrel::filter(handStates_,
                      [weak](const BooleanState& s) {
                        auto self = weak.lock();
                        return self && (s.id.empty() || s.id == self->localParticipantID());
                      }),
      [](const BooleanState& s) { return s.value; }));
  auto localAway = vantrel::distinctUntilChanged(vantrel::map(
      vantrel::filter(awayStates_,
                      [weak](const BooleanState& s) {
                        auto self = weak.lock();
                        return self && (s.id.empty() || s.id == self->localDeviceID());
                      }),
      [](const BooleanState& s) { return s.value; }));
  auto local = vantrel::skip(vantrel::combineLatest(localHand, localAway), 1);
  observe(local, [weak](const std::pair<bool, bool>& flags) {
    auto self = weak.lock();
    if (!self) return;
    self->signalState_->send(in_call_signals::LocalStateFromServer(flags.first, flags.second));
    // The state moved: the same request as before is welcome again.
    self->request_->send(std::nullopt);
  });

  // Everyone else: the latest change wins, no conflict detection.
  auto isRemote = [weak](const BooleanState& s) {
    auto self = weak.lock();
    return self && !s.id.empty() && s.id != self->localDeviceID();
  };
  using Pair = std::pair<std::string, SignalState>;
  auto remoteHands = vantrel::map(vantrel::filter(handStates_, isRemote), [](const BooleanState& s) {
    return Pair{s.id, s.value ? SignalState::signal(Signal::handRaise) : SignalState::noSignal()};
  });
  auto remoteAway = vantrel::map(vantrel::filter(awayStates_, isRemote), [](const BooleanState& s) {
    return Pair{s.id, s.value ? SignalState::signal(Signal::beRightBack) : SignalState::noSignal()};
  });
  observe(vantrel::merge(remoteHands, remoteAway), [weak](const Pair& change) {
    if (auto self = weak.lock()) self->sendToParticipant(change.first, change.second);
  });
}

void InCallSignalsManagerImpl::subscribeToRequests() {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  // An absent request between two equal ones lets the second through.
  auto requests = vantrel::ignoreNil(vantrel::distinctUntilChanged(request_));
  auto throttled = vantrel::throttle(requests, vantrel::DispatchTimeInterval::milliseconds(kRequestThrottleMilliseconds),
                                     requestScheduler_, vantrel::ThrottleBehavior::takeLast);
  // The meeting and the participants manager are main-queue objects.
  auto onMain = vantrel::observeOn(throttled, vantrel::Scheduler::main());
  observe(onMain, [weak](const Request& request) {
    if (auto self = weak.lock()) self->handleRequest(request);
  });
}

// ---- State ----

void InCallSignalsManagerImpl::setInitialStateIfPossible() {
  if (!meeting_ || !meeting_->isJoined()) {
    EUK_LOG_INFO("[SIGNALS] meeting not initialized yet");
    return;
  }
  if (isLocalDeviceAway()) {
    signalState_->send(SignalState::signal(Signal::beRightBack));
  } else if (isLocalHandRaised()) {
    signalState_->send(SignalState::signal(Signal::handRaise));
  } else {
    signalState_->send(SignalState::noSignal());
  }
}

void InCallSignalsManagerImpl::updateAvailableSignals() {
  auto signals = in_call_signals::AvailableSignalsFromPrivileges(*privileges_);
  if (signals != currentlyAvailableSignals_->value()) currentlyAvailableSignals_->send(signals);
}

// ---- Requests ----

void InCallSignalsManagerImpl::handleRequest(const Request& request) {
  const SignalState current = signalState_->value();
  if (request.type == RequestType::activate) {
    handleActivate(request.signal, current);
  } else {
    handleRemove(request.signal, current);
  }
}

void InCallSignalsManagerImpl::handleActivate(Signal signal, const SignalState& current) {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  const std::optional<Signal> active = current.activeSignal();
  if (active == signal) return;
  if (!active) {
    if (signal == Signal::beRightBack) {
      onOutcome(setAway(), nullptr, [weak, current](const Error&) {
        if (auto self = weak.lock()) self->restoreAfterFailure(current);
      });
    } else {
      raiseHand(current);
    }
    return;
  }
  if (*active == Signal::beRightBack) {
    // Back first, then the hand; a failed hand leaves no signal.
    onOutcome(
        setActive(),
        [weak] {
          if (auto self = weak.lock()) self->raiseHand(std::nullopt);
        },
        [weak, current](const Error&) {
          if (auto self = weak.lock()) self->restoreAfterFailure(current);
        });
    return;
  }
  // Hand down first, then away; a failed away leaves no signal.
  onOutcome(
      lowerHand(current),
      [weak] {
        auto owner = weak.lock();
        if (!owner) return;
        onOutcome(owner->setAway(), nullptr, [weak](const Error&) {
          if (auto self = weak.lock()) self->restoreAfterFailure(SignalState::noSignal());
        });
      },
      nullptr);
}

void InCallSignalsManagerImpl::handleRemove(Signal signal, const SignalState& current) {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  if (signal == Signal::beRightBack) {
    onOutcome(setActive(), nullptr, [weak, current](const Error&) {
      if (auto self = weak.lock()) self->restoreAfterFailure(current);
    });
  } else {
    lowerHand(current);
  }
}

Promise<Void> InCallSignalsManagerImpl::raiseHand(std::optional<SignalState> restoreOnFailure) {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  auto promise = participantsManager_->raiseHand();
  onOutcome(promise, nullptr, [weak, restoreOnFailure](const Error& error) {
    auto self = weak.lock();
    if (!self) return;
    self->signalState_->send(SignalState::error(SignalError(SignalError::Action::raiseHand, error)));
    self->signalState_->send(SignalState::noSignal());
    self->restoreAfterFailure(restoreOnFailure.value_or(SignalState::noSignal()));
  });
  return promise;
}

Promise<Void> InCallSignalsManagerImpl::lowerHand(std::optional<SignalState> restoreOnFailure) {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  auto promise = participantsManager_->lowerHand();
  onOutcome(promise, nullptr, [weak, restoreOnFailure](const Error& error) {
    auto self = weak.lock();
    if (!self) return;
    self->signalState_->send(SignalState::error(SignalError(SignalError::Action::lowerHand, error)));
    if (restoreOnFailure) self->restoreAfterFailure(*restoreOnFailure);
  });
  return promise;
}

Promise<Void> InCallSignalsManagerImpl::setAway() {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  const auto device = meeting_ ? meeting_->localDevice() : nullptr;
  if (device && device->participation_mode() == meetings::PARTICIPATION_MODE_COMPANION) {
    // A companion device has no microphone or camera of its own to give
    // back; values saved by an earlier absence would restore the wrong state.
    previousAudioState_.reset();
    previousVideoState_.reset();
  } else {
    previousAudioState_ = avMuteState_->isAudioEnabled();
    previousVideoState_ = avMuteState_->videoState();
  }
  avMuteState_->setAudioEnabledByUser(false);
  avMuteState_->setVideoStateChosenByUser(VideoState::muted());
  report(kImpressionSetAwayRequested);
  if (!meeting_) {
    return Promise<Void>::withError(Error("InCallSignalsManager", 0));
  }
  auto promise = meeting_->setParticipationState(meetings::PARTICIPATION_STATE_AWAY);
  onOutcome(
      promise,
      [weak] {
        if (auto self = weak.lock()) self->report(kImpressionSetAwaySucceeded);
      },
      [weak](const Error& error) {
        auto self = weak.lock();
        if (!self) return;
        self->signalState_->send(SignalState::error(SignalError(SignalError::Action::setAway, error)));
        self->report(kImpressionSetAwayFailed, error.localizedDescription());
      });
  return promise;
}

Promise<Void> InCallSignalsManagerImpl::setActive() {
  std::weak_ptr<InCallSignalsManagerImpl> weak = weak_from_this();
  report(kImpressionSetActiveRequested);
  if (!meeting_) {
    return Promise<Void>::withError(Error("InCallSignalsManager", 0));
  }
  auto promise = meeting_->setParticipationState(meetings::PARTICIPATION_STATE_ACTIVE);
  onOutcome(
      promise,
      [weak] {
        if (auto self = weak.lock()) self->report(kImpressionSetActiveSucceeded);
      },
      [weak](const Error& error) {
        auto self = weak.lock();
        if (!self) return;
        self->signalState_->send(SignalState::error(SignalError(SignalError::Action::setActive, error)));
        self->report(kImpressionSetActiveFailed, error.localizedDescription());
      });
  return promise;
}

void InCallSignalsManagerImpl::restoreAfterFailure(const SignalState& state) {
  signalState_->send(state);
  request_->send(std::nullopt);
}

// ---- Helpers ----

std::string InCallSignalsManagerImpl::localDeviceID() const {
  const auto device = meeting_ ? meeting_->localDevice() : nullptr;
  return device ? device->meeting_device_id() : std::string();
}

std::optional<std::string> InCallSignalsManagerImpl::localParticipantID() const {
  auto participant = participantsManager_->localParticipant();
  if (!participant) return std::nullopt;
  return participant->id();
}

bool InCallSignalsManagerImpl::isLocalDeviceAway() const {
  const auto device = meeting_ ? meeting_->localDevice() : nullptr;
  return device && device->participation_state() == meetings::PARTICIPATION_STATE_AWAY;
}

bool InCallSignalsManagerImpl::isLocalHandRaised() const {
  auto participant = participantsManager_->localParticipant();
  return participant && participant->hasHandRaisedRole();
}

void InCallSignalsManagerImpl::sendToParticipant(const std::string& id, const SignalState& state) {
  std::shared_ptr<SignalSubject> subject;
  {
    std::lock_guard lock(participantsStateMutex_);
    subject = participantsState_.get(id);
  }
  if (subject) subject->send(state);
}

void InCallSignalsManagerImpl::report(int32_t impression, std::optional<std::string> additionalData) {
  if (!impressionReporterResolved_) {
    impressionReporter_ = inCallImpressionReporterProvider_->impressionReporter();
    impressionReporterResolved_ = true;
  }
  if (!impressionReporter_) return;
  if (additionalData) {
    impressionReporter_->reportImpressionWithAdditionalData(impression, *additionalData);
  } else {
    impressionReporter_->reportImpression(impression);
  }
}
