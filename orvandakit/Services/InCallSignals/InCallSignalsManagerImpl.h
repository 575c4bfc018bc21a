#pragma once

// The call's signals manager. The local state moves only through
// signalState: the initial state once the meeting is joined, the server's
// hand and away flags, failure publications and restorations after
// failures. Requests of the screen pass a 200 ms take-last throttle on the
// reactive library's serial scheduler and are then handled on the main
// queue, where the meeting and the participants manager are used.
// Threading: construction and bus events on the main queue; the
// per-participant map takes its own lock.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/Observable/ObservationToken.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/ReplaySubject.h"
#include "app/Observable/Scheduler.h"
#include "orvandakit/Common/Concurrency/WeakContainers.h"
#include "orvandakit/Services/InCallSignals/InCallSignalsManager.h"
#include "orvandakit/Services/InCallSignals/Neighbours.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"

struct InCallSignalsManagerDependencies {
  std::shared_ptr<Meeting> meeting;
  std::shared_ptr<in_call_signals_deps::HandRaisingParticipantsManager> participantsManager;
  std::shared_ptr<in_call_signals_deps::AVMuteState> avMuteState;
  std::shared_ptr<in_call_signals_deps::InCallImpressionReporterProvider> inCallImpressionReporterProvider;
  std::shared_ptr<in_call_signals_deps::LocalParticipantPrivileges> privileges;
  // Where the request throttle delivers before the hop to the main queue.
  vantrel::Scheduler requestScheduler = vantrel::Scheduler::serial();
};

class InCallSignalsManagerImpl final : public InCallSignalsManager,
                                       public std::enable_shared_from_this<InCallSignalsManagerImpl> {
 public:
  // Requests within this time of each other count as one; the last wins.
  static constexpr int kRequestThrottleMilliseconds = 200;

  // Builds the manager and makes its subscriptions; every dependency but the
  // meeting must be present (a missing meeting leaves signals inert).
  static std::shared_ptr<InCallSignalsManagerImpl> make(InCallSignalsManagerDependencies deps);

  PossibleAVRestoration possibleAVRestoration() const override;
  SignalsAvailability availabilityStatus() const override { return lastAvailabilityStatus_->value(); }
  vantrel::Observable<SignalsAvailability>::Ptr availabilityStatusUpdates() override { return lastAvailabilityStatus_; }
  vantrel::Observable<std::vector<Signal>>::Ptr availableSignals() override { return currentlyAvailableSignals_; }
  vantrel::Observable<SignalState>::Ptr localSignalState() override;
  void activate(Signal signal) override;
  void remove(Signal signal) override;
  void toggle(Signal signal) override;
  void endAwayAndRestoreAV() override;
  vantrel::Observable<SignalState>::Ptr signalState(const IdentifiableParticipant& participant) override;

  SignalState currentSignalState() const { return signalState_->value(); }

 private:
  enum class RequestType { activate = 0, remove = 1 };
  struct Request {
    RequestType type;
    Signal signal;
    bool operator==(const Request&) const = default;
  };
  // A hand or away flag of a participant or meeting device; an empty id
  // stands for the local device when it has none.
  struct BooleanState {
    std::string id;
    bool value;
    bool operator==(const BooleanState&) const = default;
  };
  using SignalSubject = vantrel::PassthroughSubject<SignalState>;

  explicit InCallSignalsManagerImpl(InCallSignalsManagerDependencies deps);

  // Subscribes |callback| to |stream| for the manager's lifetime. The
  // stream is kept too: a subscription does not keep its operators alive.
  template <typename T, typename F>
  void observe(const std::shared_ptr<vantrel::Observable<T>>& stream, F callback) {
    streams_.push_back(stream);
    tokens_.push_back(stream->subscribe(vantrel::ValueCallback<T>(std::move(callback))));
  }

  void subscribeToMeetingAndPrivileges();
  void subscribeToAudioAndVideo();
  void subscribeToParticipantSignals();
  void subscribeToRequests();

  void setInitialStateIfPossible();
  void updateAvailableSignals();

  void handleRequest(const Request& request);
  void handleActivate(Signal signal, const SignalState& current);
  void handleRemove(Signal signal, const SignalState& current);
  Promise<Void> setAway();
  Promise<Void> setActive();
  Promise<Void> raiseHand(std::optional<SignalState> restoreOnFailure);
  Promise<Void> lowerHand(std::optional<SignalState> restoreOnFailure);
  // After a failed operation: publishes |state| again and lets the same
  // request through once more, so pressing again retries.
  void restoreAfterFailure(const SignalState& state);

  std::string localDeviceID() const;
  std::optional<std::string> localParticipantID() const;
  bool isLocalDeviceAway() const;
  bool isLocalHandRaised() const;
  void sendToParticipant(const std::string& id, const SignalState& state);
  void report(int32_t impression, std::optional<std::string> additionalData = std::nullopt);

  const std::shared_ptr<Meeting> meeting_;
  const std::shared_ptr<in_call_signals_deps::HandRaisingParticipantsManager> participantsManager_;
  const std::shared_ptr<in_call_signals_deps::AVMuteState> avMuteState_;
  const std::shared_ptr<in_call_signals_deps::InCallImpressionReporterProvider> inCallImpressionReporterProvider_;
  const std::shared_ptr<in_call_signals_deps::LocalParticipantPrivileges> privileges_;
  const vantrel::Scheduler requestScheduler_;

  std::optional<bool> previousAudioState_;
  std::optional<VideoState> previousVideoState_;
  std::vector<std::shared_ptr<void>> streams_;
  std::vector<vantrel::ObservationTokenPtr> tokens_;
  std::shared_ptr<vantrel::ReplaySubject<SignalsAvailability>> lastAvailabilityStatus_;
  const std::shared_ptr<vantrel::ReplaySubject<std::vector<Signal>>> currentlyAvailableSignals_;
  const std::shared_ptr<vantrel::ReplaySubject<SignalState>> signalState_;
  vantrel::Observable<SignalState>::Ptr localSignalState_;
  std::mutex participantsStateMutex_;
  WeakValueDictionary<std::string, SignalSubject> participantsState_;
  const std::shared_ptr<vantrel::PassthroughSubject<std::optional<Request>>> request_;
  std::shared_ptr<vantrel::ReplaySubject<BooleanState>> handStates_;
  std::shared_ptr<vantrel::ReplaySubject<BooleanState>> awayStates_;
  std::shared_ptr<in_call_signals_deps::InCallImpressionReporter> impressionReporter_;
  bool impressionReporterResolved_ = false;
};
