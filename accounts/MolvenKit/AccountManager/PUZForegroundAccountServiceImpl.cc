#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountServiceImpl.h"

#include <chrono>

#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"
#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"
#include "app/PubSub/PHSBlockChannel.h"

using accounts_manager_deps::PUZEventSubscriptionImpl;
using accounts_manager_deps::PUZEventSubscriptionRef;
using accounts_manager_deps::PUZInternalError;
using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

namespace {

constexpr char kPubsubQueueLabel[] = "com.zintra.PUZForegroundAccountServiceImpl.pubsubQueue";
// How long clearing the foreground waits for a pending switch before looking again.
constexpr auto kClearRetryDelay = std::chrono::milliseconds(100);

Error internalError(long code) { return PUZInternalError::errorWithCode(code); }

void completeOnMain(PUZForegroundAccountCompletion completion, EUKAccountIDRef accountID, std::optional<Error> error) {
  if (!completion) return;
  DispatchQueue::main()->async([completion = std::move(completion), accountID = std::move(accountID),
                                error = std::move(error)] { completion(accountID, error); });
}

void call(const PUZForegroundAccountCompletion& completion, EUKAccountIDRef accountID, std::optional<Error> error) {
  if (completion) completion(std::move(accountID), std::move(error));
}

// The completion of a switch to |expected|: its id, its error, or the
// general error when the switch reports another id.
PUZForegroundAccountCompletion expectingID(EUKAccountIDRef expected, PUZForegroundAccountCompletion completion) {
  return [expected = std::move(expected), completion = std::move(completion)](EUKAccountIDRef accountID,
                                                                              std::optional<Error> error) {
    if (error) {
      call(completion, nullptr, error);
    } else if (OIVAccountIDsEqual(accountID, expected)) {
      call(completion, accountID, std::nullopt);
    } else {
      call(completion, nullptr, internalError(accounts_manager_deps::PUZInternalErrorGeneral));
    }
  };
}

EUKAccountIDRef anyElement(const OIVAccountIDOrderedSet& ids) { return ids.empty() ? nullptr : ids.front(); }

}  // namespace

PUZForegroundAccountServiceImpl::PUZForegroundAccountServiceImpl(Collaborators collaborators)
    : collaborators_(std::move(collaborators)),
      pubsubQueue_(DispatchQueue::createSerial(kPubsubQueueLabel)),
      willUpdateChannel_(PHSBroadcast::createWithQueue(pubsubQueue_)),
      updatedChannel_(PHSBroadcast::createWithQueue(pubsubQueue_)),
      updatedIDChannel_(PHSBroadcast::createWithQueue(pubsubQueue_)) {}

std::shared_ptr<PUZForegroundAccountServiceImpl> PUZForegroundAccountServiceImpl::create(Collaborators collaborators) {
  auto service = std::make_shared<PUZForegroundAccountServiceImpl>(std::move(collaborators));
  service->stateChannel_ = PHSSelectorChannel::create(service, &PUZForegroundAccountServiceImpl::accountStateUpdated,
                                                      service->pubsubQueue_);
  if (service->collaborators_.accountStateUpdateService) {
    service->collaborators_.accountStateUpdateService->subscribeToAccountStateUpdatesWithChannel(
        service->stateChannel_);
  }
  return service;
}

bool PUZForegroundAccountServiceImpl::allowMultiActiveAccounts() const {
  return collaborators_.configuration && collaborators_.configuration().allowMultiActiveAccounts;
}

EUKAccountIDRef PUZForegroundAccountServiceImpl::foregroundAccountID() const {
  if (!collaborators_.accountsService) return nullptr;
  auto foreground = collaborators_.accountsService->foregroundAccounts();
  return foreground.empty() || !foreground.front() ? nullptr : foreground.front()->accountId();
}

// ---- Subscriptions ----

namespace {

PUZEventSubscriptionRef subscribeEvents(const std::shared_ptr<PHSBroadcast>& broadcast,
                                        std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) {
  auto channel = PHSBlockChannel::channelWithBlockMainQueue([block = std::move(block)](const PHSMessage& message) {
    auto* event = std::any_cast<PUZForegroundAccountUpdateEventRef>(&message);
    if (block && event) block(*event);
  });
  broadcast->addSubchannel(channel);
  return std::make_shared<PUZEventSubscriptionImpl>(channel);
}

PUZEventSubscriptionRef subscribeTarget(const std::shared_ptr<PHSBroadcast>& broadcast, std::weak_ptr<void> target,
                                        PHSSelectorChannel::Selector selector) {
  auto channel = PHSSelectorChannel::createWithSelector(std::move(target), std::move(selector), DispatchQueue::main());
  broadcast->addSubchannel(channel);
  return std::make_shared<PUZEventSubscriptionImpl>(channel);
}

}  // namespace

PUZEventSubscriptionRef PUZForegroundAccountServiceImpl::subscribeToForegroundAccountWillUpdateWithTarget(
    std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) {
  return subscribeTarget(willUpdateChannel_, std::move(target), std::move(selector));
}

PUZEventSubscriptionRef PUZForegroundAccountServiceImpl::subscribeToForegroundAccountWillUpdateWithBlock(
    std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) {
  return subscribeEvents(willUpdateChannel_, std::move(block));
}

PUZEventSubscriptionRef PUZForegroundAccountServiceImpl::subscribeToForegroundAccountUpdatesWithTarget(
    std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) {
  return subscribeTarget(updatedChannel_, std::move(target), std::move(selector));
}

PUZEventSubscriptionRef PUZForegroundAccountServiceImpl::subscribeToForegroundAccountUpdatesWithBlock(
    std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) {
  return subscribeEvents(updatedChannel_, std::move(block));
}

PUZEventSubscriptionRef PUZForegroundAccountServiceImpl::subscribeToUpdatesWithTarget(
    std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) {
  return subscribeTarget(updatedIDChannel_, std::move(target), std::move(selector));
}

PUZEventSubscriptionRef PUZForegroundAccountServiceImpl::subscribeToUpdatesWithBlock(
    std::function<void(const EUKAccountIDRef&)> block) {
  return subscribeEvents(updatedChannel_, [block = std::move(block)](const PUZForegroundAccountUpdateEventRef& event) {
    if (block) block(event->accountID());
  });
}

// ---- Switching ----

void PUZForegroundAccountServiceImpl::setForegroundAccountWithID(const EUKAccountIDRef& accountID,
                                                                 const std::optional<std::string>& actionSource,
                                                                 PUZForegroundAccountCompletion completion) {
  switchAccount(accountID, actionSource, false, std::move(completion));
}

void PUZForegroundAccountServiceImpl::setForegroundAccountWithID(const EUKAccountIDRef& accountID,
                                                                 const std::optional<std::string>& actionSource,
                                                                 bool canExitIncognito,
                                                                 PUZForegroundAccountCompletion completion) {
  switchAccount(accountID, actionSource, canExitIncognito, std::move(completion));
}

void PUZForegroundAccountServiceImpl::switchAccount(const EUKAccountIDRef& accountID,
                                                    const std::optional<std::string>& actionSource,
                                                    bool canExitIncognito, PUZForegroundAccountCompletion completion) {
  if (!platform::dispatch::isMainThread()) {
    auto self = shared_from_this();
    DispatchQueue::main()->async([self, accountID, actionSource, canExitIncognito, completion] {
      self->switchAccount(accountID, actionSource, canExitIncognito, completion);
    });
    return;
  }
  // The pending promise is only touched on the main thread: one switch at a time.
  if (pendingAccountTransitionPromise_) {
    call(completion, nullptr, internalError(accounts_manager_deps::PUZInternalErrorSwitchInProgress));
    return;
  }
  if (!accountID) {
    call(completion, nullptr, internalError(accounts_manager_deps::PUZInternalErrorGeneral));
    return;
  }
  EUKAccountIDRef current = foregroundAccountID();
  if (OIVIsIncognitoAccountID(current.get()) && !canExitIncognito) {
    call(completion, nullptr, internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
    return;
  }
  if (current && OIVAccountIDsEqual(current, accountID)) {
    call(completion, current, internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
    return;
  }
  auto accounts = collaborators_.accountsService;
  auto multiActive = collaborators_.multiActiveAccountService;
  const bool allowMulti = allowMultiActiveAccounts();
  if (allowMulti && multiActive && OIVOrderedSetContains(multiActive->activeAccountIDs(), accountID)) {
    accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{accountID}, actionSource);
    call(completion, accountID, std::nullopt);
    return;
  }

  auto promise = YOXPromise::create();
  pendingAccountTransitionPromise_ = promise;
  std::weak_ptr<PUZForegroundAccountServiceImpl> weakSelf = weak_from_this();
  promise->withMainQueueOnSuccessOnFailure(
      [weakSelf, completion](const std::any& value) -> std::any {
        if (auto self = weakSelf.lock()) self->pendingAccountTransitionPromise_ = nullptr;
        const EUKAccountIDRef* activated = std::any_cast<EUKAccountIDRef>(&value);
        call(completion, activated ? *activated : nullptr, std::nullopt);
        return value;
      },
      [weakSelf, completion](const Error& error) -> std::optional<Error> {
        if (auto self = weakSelf.lock()) self->pendingAccountTransitionPromise_ = nullptr;
        call(completion, nullptr, error);
        return std::nullopt;
      });

  DispatchQueue::global(QoS::Default)->async([accounts, multiActive, accountID, actionSource, current, allowMulti,
                                              promise] {
    if (!accounts || !multiActive) {
      promise->reject(internalError(accounts_manager_deps::PUZInternalErrorGeneral));
      return;
    }
    multiActive->activateAccountWithID(accountID)->withGlobalQueueOnSuccessOnFailure(
        [accounts, multiActive, accountID, actionSource, current, allowMulti,
         promise](const std::any& value) -> std::any {
          const EUKAccountIDRef* result = std::any_cast<EUKAccountIDRef>(&value);
          EUKAccountIDRef activated = result ? *result : nullptr;
          if (!activated) {
            promise->reject(internalError(accounts_manager_deps::PUZInternalErrorIllegalEntityConversion));
            return value;
          }
          accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{accountID}, actionSource);
          if (!current || OIVIsIncognitoAccountID(current.get()) || allowMulti) {
            promise->resolve(activated);
            return value;
          }
          multiActive->deactivateAccountWithID(current)->withGlobalQueueOnSuccessOnFailure(
              [promise, activated](const std::any& v) -> std::any {
                promise->resolve(activated);
                return v;
              },
              [promise](const Error& error) -> std::optional<Error> {
                promise->reject(error);
                return std::nullopt;
              });
          return value;
        },
        [promise](const Error& error) -> std::optional<Error> {
          promise->reject(error);
          return std::nullopt;
        });
  });
}

// ---- Clearing and the anonymous modes ----

void PUZForegroundAccountServiceImpl::setForegroundAccountToNilWithCompletion(
    PUZForegroundAccountErrorCompletion completion) {
  setForegroundAccountToNil(false, std::nullopt, std::move(completion));
}

void PUZForegroundAccountServiceImpl::setForegroundAccountToNil(bool canExitIncognito,
                                                                const std::optional<std::string>& actionSource,
                                                                PUZForegroundAccountErrorCompletion completion) {
  auto self = shared_from_this();
  if (!platform::dispatch::isMainThread()) {
    DispatchQueue::main()->async([self, canExitIncognito, actionSource, completion] {
      self->setForegroundAccountToNil(canExitIncognito, actionSource, completion);
    });
    return;
  }
  if (pendingAccountTransitionPromise_) {
    // Wait for the switch to end; the process clock drives the retry.
    DispatchQueue::main()->after(kClearRetryDelay, [self, canExitIncognito, actionSource, completion] {
      self->setForegroundAccountToNil(canExitIncognito, actionSource, completion);
    });
    return;
  }
  auto finish = [completion](std::optional<Error> error) {
    if (!completion) return;
    DispatchQueue::main()->async([completion, error] { completion(error); });
  };
  DispatchQueue::global(QoS::Default)->async([self, canExitIncognito, finish] {
    EUKAccountIDRef current = self->foregroundAccountID();
    if (OIVIsIncognitoAccountID(current.get()) && !canExitIncognito) {
      finish(internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
      return;
    }
    auto multiActive = self->collaborators_.multiActiveAccountService;
    if (!current || !multiActive) {
      finish(current ? std::optional<Error>(internalError(accounts_manager_deps::PUZInternalErrorGeneral))
                     : std::nullopt);
      return;
    }
    // The accounts service decides what the foreground becomes (empty, or
    // the no-account id when its fallback is allowed).
    multiActive->deactivateAccountWithID(current)->withGlobalQueueOnSuccessOnFailure(
        [finish](const std::any& value) -> std::any {
          finish(std::nullopt);
          return value;
        },
        [finish](const Error& error) -> std::optional<Error> {
          finish(error);
          return std::nullopt;
        });
  });
}

void PUZForegroundAccountServiceImpl::enterNoAccountWithActionSource(const std::optional<std::string>& actionSource,
                                                                     PUZForegroundAccountCompletion completion) {
  enterNoAccount(false, actionSource, std::move(completion));
}

void PUZForegroundAccountServiceImpl::enterNoAccount(bool canExitIncognito,
                                                     const std::optional<std::string>& actionSource,
                                                     PUZForegroundAccountCompletion completion) {
  EUKAccountIDRef noAccount = EUKNoAccountID::sharedInstance();
  if (OIVIsNoAccountID(foregroundAccountID().get())) {
    completeOnMain(std::move(completion), noAccount, internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
    return;
  }
  switchAccount(noAccount, actionSource, canExitIncognito, expectingID(noAccount, std::move(completion)));
}

void PUZForegroundAccountServiceImpl::enterIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                                                     PUZForegroundAccountCompletion completion) {
  EUKAccountIDRef current = foregroundAccountID();
  if (OIVIsIncognitoAccountID(current.get())) {
    completeOnMain(std::move(completion), nullptr, internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
    return;
  }
  EUKAccountIDRef incognito = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(current);
  switchAccount(incognito, actionSource, false, expectingID(incognito, std::move(completion)));
}

namespace {

// The account an incognito session began from; null for other kinds.
EUKAccountIDRef previousOfIncognito(const EUKAccountIDRef& current) {
  auto* incognito = dynamic_cast<const PUZIncognitoAccountID*>(current.get());
  return incognito ? incognito->previousForegroundAccountID() : nullptr;
}

}  // namespace

void PUZForegroundAccountServiceImpl::exitIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                                                    PUZForegroundAccountCompletion completion) {
  EUKAccountIDRef current = foregroundAccountID();
  if (!OIVIsIncognitoAccountID(current.get())) {
    completeOnMain(std::move(completion), nullptr, internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
    return;
  }
  EUKAccountIDRef previous = previousOfIncognito(current);
  if (OIVIsNoAccountID(previous.get())) {
    enterNoAccount(true, actionSource, std::move(completion));
    return;
  }
  auto source = collaborators_.accountSourceService;
  if (previous && source && OIVOrderedSetContains(source->accountIDs(), previous)) {
    switchAccount(previous, actionSource, true, std::move(completion));
    return;
  }
  setForegroundAccountToNil(true, actionSource, [completion](std::optional<Error> error) {
    call(completion, nullptr, error);
  });
}

void PUZForegroundAccountServiceImpl::refreshIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                                                       PUZForegroundAccountCompletion completion) {
  EUKAccountIDRef current = foregroundAccountID();
  if (!OIVIsIncognitoAccountID(current.get())) {
    completeOnMain(std::move(completion), nullptr, internalError(accounts_manager_deps::PUZInternalErrorNothingToDo));
    return;
  }
  EUKAccountIDRef incognito = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(previousOfIncognito(current));
  switchAccount(incognito, actionSource, true, expectingID(incognito, std::move(completion)));
}

void PUZForegroundAccountServiceImpl::setForegroundAccountToRecommendedAccountWithCompletion(
    PUZForegroundAccountCompletion completion) {
  const bool allowMulti = allowMultiActiveAccounts();
  auto multiActive = collaborators_.multiActiveAccountService;
  OIVAccountIDOrderedSet active = multiActive ? multiActive->activeAccountIDs() : OIVAccountIDOrderedSet{};
  EUKAccountIDRef choice;
  if (auto custom = collaborators_.customRecommendedAccountService) {
    OIVAccountIDOrderedSet candidates;
    if (allowMulti) {
      candidates = active;
    } else if (collaborators_.accountSourceService) {
      candidates = collaborators_.accountSourceService->accountIDs();
    }
    choice = custom->recommendedAccountFromAccountList(candidates);
    if (!OIVOrderedSetContains(candidates, choice)) choice = nullptr;
  } else {
    if (collaborators_.recommendedAccountService) {
      choice = collaborators_.recommendedAccountService->recommendedAccountID();
    }
    if (allowMulti && (!choice || !OIVOrderedSetContains(active, choice))) choice = anyElement(active);
  }
  if (!choice) {
    completeOnMain(std::move(completion), nullptr,
                   internalError(accounts_manager_deps::PUZInternalErrorNoAccountToChoose));
    return;
  }
  switchAccount(choice, std::string(kPUZForegroundAccountServiceSetToRecommendedActionSource), false,
                std::move(completion));
}

// ---- Account-state events ----

void PUZForegroundAccountServiceImpl::accountStateUpdated(const PHSMessage& message) {
  const PUZAccountStateUpdatedEvent* event = PUZAccountStateUpdatedEventFromMessage(message);
  if (!event) return;
  if (event->type() != PUZAccountStateUpdateTypeForegroundAccountsWillChange &&
      event->type() != PUZAccountStateUpdateTypeForegroundAccountsChanged) {
    return;
  }
  EUKAccountIDRef accountID = anyElement(event->accountIDs());
  EUKAccountIDRef previous = anyElement(event->previousForegroundAccountIDs().value_or(OIVAccountIDOrderedSet{}));
  auto update = std::make_shared<const PUZForegroundAccountUpdateEvent>(accountID, previous, event->actionSource());
  if (event->type() == PUZAccountStateUpdateTypeForegroundAccountsWillChange) {
    willUpdateChannel_->send(PHSMessage(PUZForegroundAccountUpdateEventRef(update)));
    return;
  }
  updatedIDChannel_->send(PHSMessage(accountID));
  updatedChannel_->send(PHSMessage(PUZForegroundAccountUpdateEventRef(update)));
}
