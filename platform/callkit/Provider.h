#pragma once

// The app's provider on the in-process call screen: it reports the app's
// calls to the screen and hands the screen's actions to its delegate on the
// delegate queue (the main queue unless told otherwise).

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/callkit/Action.h"
#include "platform/callkit/CallDirectory.h"
#include "platform/callkit/CallKitTypes.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform::callkit {

class Provider;

// Told by the provider, on its delegate queue. The delegate owns each action
// it receives and fulfils or fails it; an action a delegate does not take is
// failed by the default implementation, so it never hangs.
class ProviderDelegate {
 public:
  virtual ~ProviderDelegate() = default;
  // The screen dropped every call and pending action.
  virtual void providerDidReset(Provider& provider) = 0;
  virtual void providerDidBegin(Provider&) {}
  // True when the delegate carried out the whole transaction itself; false
  // lets the provider hand over its actions one by one.
  virtual bool executeTransaction(Provider&, const Transaction&) { return false; }
  virtual void performStartCallAction(Provider&, const std::shared_ptr<StartCallAction>& action) { action->fail(); }
  virtual void performAnswerCallAction(Provider&, const std::shared_ptr<AnswerCallAction>& action) { action->fail(); }
  virtual void performEndCallAction(Provider&, const std::shared_ptr<EndCallAction>& action) { action->fail(); }
  virtual void performSetHeldCallAction(Provider&, const std::shared_ptr<SetHeldCallAction>& action) { action->fail(); }
  virtual void performSetMutedCallAction(Provider&, const std::shared_ptr<SetMutedCallAction>& action) {
    action->fail();
  }
  virtual void performSetGroupCallAction(Provider&, const std::shared_ptr<SetGroupCallAction>& action) {
    action->fail();
  }
  virtual void performPlayDTMFCallAction(Provider&, const std::shared_ptr<PlayDTMFCallAction>& action) {
    action->fail();
  }
  virtual void timedOutPerformingAction(Provider&, const ActionPtr&) {}
  virtual void didActivateAudioSession(Provider&, const AudioSession&) {}
  virtual void didDeactivateAudioSession(Provider&, const AudioSession&) {}
};

class Provider : public std::enable_shared_from_this<Provider> {
 public:
  using IncomingCallCompletion = std::function<void(std::optional<Error>)>;

  // The new provider takes charge of |directory|.
  static std::shared_ptr<Provider> create(ProviderConfiguration configuration,
                                          std::shared_ptr<CallDirectory> directory = CallDirectory::shared());
  ~Provider();

  // The delegate is held weakly; a null queue means the main queue.
  void setDelegate(std::weak_ptr<ProviderDelegate> delegate, platform::dispatch::QueuePtr queue);

  ProviderConfiguration configuration() const;
  void setConfiguration(ProviderConfiguration configuration);

  // The completion runs on the delegate queue, with an error when the UUID
  // names a call still on screen or the provider was invalidated.
  void reportNewIncomingCall(const UUID& uuid, const CallUpdate& update, IncomingCallCompletion completion);
  void reportCallUpdated(const UUID& uuid, const CallUpdate& update);
  void reportOutgoingCallStartedConnecting(const UUID& uuid, std::optional<Date> date);
  void reportOutgoingCallConnected(const UUID& uuid, std::optional<Date> date);
  void reportCallEnded(const UUID& uuid, std::optional<Date> date, CallEndedReason reason);
  // Ends every call, fails what is pending and leaves the directory.
  void invalidate();
  bool isInvalidated() const;

  // Transactions handed to the delegate whose actions are not all complete.
  std::vector<TransactionPtr> pendingTransactions() const;
  // Pending call actions of |kind| for one call, oldest first.
  std::vector<std::shared_ptr<CallAction>> pendingCallActions(ActionKind kind, const UUID& callUUID) const;

  // The screen's side: carries out a transaction (from a call controller or
  // from the screen's own buttons) through the delegate.
  void performTransaction(const TransactionPtr& transaction);
  // The screen's side: drops every call, fails what is pending and tells the
  // delegate.
  void reset();

  const std::shared_ptr<CallDirectory>& directory() const { return directory_; }

 private:
  Provider(ProviderConfiguration configuration, std::shared_ptr<CallDirectory> directory);

  // Runs |block| on the delegate queue with the delegate, when there is one.
  void withDelegate(std::function<void(ProviderDelegate&, Provider&)> block);
  void deliver(const ActionPtr& action);
  void actionCompleted(const Action& action);
  void startAudioSessionIfNeeded();
  void endAudioSessionIfIdle();
  void markEnded(const UUID& uuid);
  void failPendingActions();

  const std::shared_ptr<CallDirectory> directory_;
  mutable std::mutex mutex_;
  ProviderConfiguration configuration_;
  std::weak_ptr<ProviderDelegate> delegate_;
  platform::dispatch::QueuePtr queue_;
  std::vector<TransactionPtr> pending_;
  std::optional<AudioSession> audioSession_;
  uint64_t audioSessionCount_ = 0;
  bool invalidated_ = false;
};

}  // namespace platform::callkit
