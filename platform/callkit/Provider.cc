#include "platform/callkit/Provider.h"

#include <algorithm>
#include <utility>

namespace platform::callkit {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

std::shared_ptr<Provider> Provider::create(ProviderConfiguration configuration,
                                           std::shared_ptr<CallDirectory> directory) {
  std::shared_ptr<Provider> provider(new Provider(std::move(configuration), std::move(directory)));
  provider->directory_->setProvider(provider);
  return provider;
}

Provider::Provider(ProviderConfiguration configuration, std::shared_ptr<CallDirectory> directory)
    : directory_(directory ? std::move(directory) : CallDirectory::shared()),
      configuration_(std::move(configuration)),
      queue_(DispatchQueue::main()) {}

Provider::~Provider() {
  directory_->clearProvider(this);
  // Nobody can take these any more; failing them keeps callers from waiting.
  for (const auto& transaction : pending_) {
    for (const auto& action : transaction->actions()) action->fail();
  }
}

void Provider::setDelegate(std::weak_ptr<ProviderDelegate> delegate, QueuePtr queue) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    delegate_ = std::move(delegate);
    queue_ = queue ? std::move(queue) : DispatchQueue::main();
  }
  withDelegate([](ProviderDelegate& delegate, Provider& provider) { delegate.providerDidBegin(provider); });
}

ProviderConfiguration Provider::configuration() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return configuration_;
}

void Provider::setConfiguration(ProviderConfiguration configuration) {
  std::lock_guard<std::mutex> lock(mutex_);
  configuration_ = std::move(configuration);
}

bool Provider::isInvalidated() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return invalidated_;
}

void Provider::withDelegate(std::function<void(ProviderDelegate&, Provider&)> block) {
  std::weak_ptr<ProviderDelegate> weakDelegate;
  QueuePtr queue;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    weakDelegate = delegate_;
    queue = queue_;
  }
  std::weak_ptr<Provider> weakSelf = weak_from_this();
  queue->async([weakSelf, weakDelegate, block = std::move(block)] {
    auto self = weakSelf.lock();
    auto delegate = weakDelegate.lock();
    if (self && delegate) block(*delegate, *self);
  });
}

void Provider::reportNewIncomingCall(const UUID& uuid, const CallUpdate&, IncomingCallCompletion completion) {
  std::optional<Error> error;
  QueuePtr queue;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue = queue_;
    if (invalidated_) {
      error = Error{Error::Domain::incomingCall, Error::kIncomingCallProviderInvalidated,
                    "The provider was invalidated."};
    }
  }
  if (!error && directory_->hasActiveCall(uuid)) {
    error = Error{Error::Domain::incomingCall, Error::kIncomingCallUUIDAlreadyExists,
                  "A call with this UUID is already on screen."};
  }
  if (!error) directory_->addCall(Call{uuid});
  if (completion) queue->async([completion = std::move(completion), error] { completion(error); });
}

void Provider::reportCallUpdated(const UUID&, const CallUpdate&) {
  // The screen shows nothing that an update changes in this stand-in.
}

void Provider::reportOutgoingCallStartedConnecting(const UUID&, std::optional<Date>) {}

void Provider::reportOutgoingCallConnected(const UUID& uuid, std::optional<Date>) {
  if (isInvalidated()) return;
  directory_->updateCall(uuid, [](Call& call) { call.hasConnected = true; });
}

void Provider::reportCallEnded(const UUID& uuid, std::optional<Date>, CallEndedReason) {
  if (isInvalidated()) return;
  markEnded(uuid);
}

void Provider::markEnded(const UUID& uuid) {
  if (!directory_->updateCall(uuid, [](Call& call) { call.hasEnded = true; })) return;
  // An ended call stays listed for the rest of this main-queue turn, as the
  // screen shows it briefly before it goes.
  std::weak_ptr<CallDirectory> weakDirectory = directory_;
  DispatchQueue::main()->async([weakDirectory, uuid] {
    if (auto directory = weakDirectory.lock()) directory->removeEndedCall(uuid);
  });
  endAudioSessionIfIdle();
}

void Provider::invalidate() {
  std::vector<TransactionPtr> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (invalidated_) return;
    invalidated_ = true;
    delegate_.reset();
    audioSession_.reset();
    pending.swap(pending_);
  }
  for (const auto& transaction : pending) {
    for (const auto& action : transaction->actions()) action->fail();
  }
  for (const auto& call : directory_->calls()) {
    if (!call.hasEnded) markEnded(call.uuid);
  }
  directory_->clearProvider(this);
}

void Provider::reset() {
  failPendingActions();
  for (const auto& call : directory_->calls()) {
    if (!call.hasEnded) markEnded(call.uuid);
  }
  withDelegate([](ProviderDelegate& delegate, Provider& provider) { delegate.providerDidReset(provider); });
}

void Provider::failPendingActions() {
  std::vector<TransactionPtr> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending = pending_;
  }
  for (const auto& transaction : pending) {
    for (const auto& action : transaction->actions()) action->fail();
  }
}

std::vector<TransactionPtr> Provider::pendingTransactions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_;
}

std::vector<std::shared_ptr<CallAction>> Provider::pendingCallActions(ActionKind kind, const UUID& callUUID) const {
  std::vector<std::shared_ptr<CallAction>> found;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& transaction : pending_) {
    for (const auto& action : transaction->actions()) {
      if (action->isComplete() || action->kind() != kind) continue;
      auto callAction = AsCallAction(action);
      if (callAction && callAction->callUUID() == callUUID) found.push_back(callAction);
    }
  }
  return found;
}

void Provider::performTransaction(const TransactionPtr& transaction) {
  if (!transaction) return;
  bool invalidated;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    invalidated = invalidated_;
    if (!invalidated) pending_.push_back(transaction);
  }
  if (invalidated) {
    for (const auto& action : transaction->actions()) action->fail();
    return;
  }
  std::weak_ptr<Provider> weakSelf = weak_from_this();
  for (const auto& action : transaction->actions()) {
    action->setCompletionObserver([weakSelf](const Action& completed) {
      if (auto self = weakSelf.lock()) self->actionCompleted(completed);
    });
  }
  std::weak_ptr<ProviderDelegate> weakDelegate;
  QueuePtr queue;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    weakDelegate = delegate_;
    queue = queue_;
  }
  queue->async([weakSelf, weakDelegate, transaction] {
    auto self = weakSelf.lock();
    auto delegate = weakDelegate.lock();
    if (!self || !delegate) {
      // Nobody takes the actions: fail them rather than leave them hanging.
      for (const auto& action : transaction->actions()) action->fail();
      return;
    }
    if (delegate->executeTransaction(*self, *transaction)) return;
    for (const auto& action : transaction->actions()) self->deliver(action);
  });
}

// Runs on the delegate queue.
void Provider::deliver(const ActionPtr& action) {
  auto delegate = [&] {
    std::lock_guard<std::mutex> lock(mutex_);
    return delegate_.lock();
  }();
  if (!delegate || action->isComplete()) {
    action->fail();
    return;
  }
  switch (action->kind()) {
    case ActionKind::startCall:
      delegate->performStartCallAction(*this, std::static_pointer_cast<StartCallAction>(action));
      return;
    case ActionKind::answerCall:
      delegate->performAnswerCallAction(*this, std::static_pointer_cast<AnswerCallAction>(action));
      return;
    case ActionKind::endCall:
      delegate->performEndCallAction(*this, std::static_pointer_cast<EndCallAction>(action));
      return;
    case ActionKind::setHeldCall:
      delegate->performSetHeldCallAction(*this, std::static_pointer_cast<SetHeldCallAction>(action));
      return;
    case ActionKind::setMutedCall:
      delegate->performSetMutedCallAction(*this, std::static_pointer_cast<SetMutedCallAction>(action));
      return;
    case ActionKind::setGroupCall:
      delegate->performSetGroupCallAction(*this, std::static_pointer_cast<SetGroupCallAction>(action));
      return;
    case ActionKind::playDTMFCall:
      delegate->performPlayDTMFCallAction(*this, std::static_pointer_cast<PlayDTMFCallAction>(action));
      return;
    case ActionKind::other:
      break;
  }
  action->fail();
}

void Provider::actionCompleted(const Action& action) {
  bool invalidated;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    invalidated = invalidated_;
    std::erase_if(pending_, [](const TransactionPtr& transaction) { return transaction->isComplete(); });
  }
  if (invalidated || action.state() != Action::State::fulfilled) return;
  const auto* callAction = dynamic_cast<const CallAction*>(&action);
  if (!callAction) return;
  const UUID& uuid = callAction->callUUID();
  switch (action.kind()) {
    case ActionKind::startCall:
      directory_->addCall(Call{uuid, /*isOutgoing=*/true});
      startAudioSessionIfNeeded();
      break;
    case ActionKind::answerCall:
      directory_->updateCall(uuid, [](Call& call) { call.hasConnected = true; });
      startAudioSessionIfNeeded();
      break;
    case ActionKind::endCall:
      markEnded(uuid);
      break;
    case ActionKind::setHeldCall: {
      const bool onHold = static_cast<const SetHeldCallAction&>(action).isOnHold();
      directory_->updateCall(uuid, [onHold](Call& call) { call.isOnHold = onHold; });
      break;
    }
    default:
      break;
  }
}

void Provider::startAudioSessionIfNeeded() {
  std::optional<AudioSession> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (audioSession_) return;
    audioSession_ = AudioSession(++audioSessionCount_);
    session = audioSession_;
  }
  withDelegate([session = *session](ProviderDelegate& delegate, Provider& provider) {
    delegate.didActivateAudioSession(provider, session);
  });
}

void Provider::endAudioSessionIfIdle() {
  if (directory_->hasActiveCalls()) return;
  std::optional<AudioSession> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!audioSession_) return;
    session.swap(audioSession_);
  }
  withDelegate([session = *session](ProviderDelegate& delegate, Provider& provider) {
    delegate.didDeactivateAudioSession(provider, session);
  });
}

}  // namespace platform::callkit
