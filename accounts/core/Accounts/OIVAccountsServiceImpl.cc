#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"

#include <algorithm>

#include "accounts/core/Accounts/OIVAccountsServiceState.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/PubSub/PHSChannel.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

// ---- State helpers ----

Error OIVAccountsServiceImpl::State::error(long code) { return Error(kOIVAccountsServiceErrorDomain, code); }

bool OIVAccountsServiceImpl::State::allowFallbackToNoAccountID() const {
  auto& behavior = collaborators.customForegroundAccountRemovalBehavior;
  return behavior && behavior->allowFallbackToNoAccountID();
}

OIVAccountRef OIVAccountsServiceImpl::State::accountFor(const EUKAccountIDRef& id) const {
  if (!id) return nullptr;
  auto it = accounts.find(id);
  return it == accounts.end() ? nullptr : it->second;
}

std::vector<OIVAccountRef> OIVAccountsServiceImpl::State::accountsFor(const OIVAccountIDOrderedSet& ids,
                                                                      bool includeAnonymous) const {
  std::vector<OIVAccountRef> out;
  for (const auto& id : ids) {
    if (!includeAnonymous && OIVIsAnonymousAccountID(id)) continue;
    if (auto account = accountFor(id)) out.push_back(account);
  }
  return out;
}

void OIVAccountsServiceImpl::State::ensurePlaceholder(const EUKAccountIDRef& id) {
  if (!accountFor(id)) accounts[id] = OIVAccount::placeholder(id);
}

void OIVAccountsServiceImpl::State::applyNoAccountFallbackIfNeeded() {
  if (!foregroundIds.empty() || !allowFallbackToNoAccountID()) return;
  EUKAccountIDRef none = EUKNoAccountID::sharedInstance();
  ensurePlaceholder(none);
  OIVOrderedSetAdd(activeIds, none);
  OIVOrderedSetAdd(foregroundIds, none);
}

void OIVAccountsServiceImpl::State::publish(OIVAccountListUpdateType type, const std::vector<OIVAccountRef>& list,
                                            const std::optional<std::string>& actionSource) {
  std::vector<OIVAccountRef> named;
  for (const auto& account : list) {
    if (account && !OIVIsAnonymousAccountID(account->accountId())) named.push_back(account);
  }
  accountListChannel->send(OIVAccountListUpdatedEvent::create(type, std::move(named), std::nullopt, actionSource));
}

void OIVAccountsServiceImpl::State::publishForeground(OIVAccountListUpdateType type,
                                                      const std::vector<OIVAccountRef>& list,
                                                      const OIVAccountIDOrderedSet& previous,
                                                      const std::optional<std::string>& actionSource) {
  accountListChannel->send(OIVAccountListUpdatedEvent::create(type, list, previous, actionSource));
}

void OIVAccountsServiceImpl::State::overwrite(const OIVAccountRef& account) {
  if (!account) return;
  auto stored = accountFor(account->accountId());
  if (OIVAccountsEqual(stored, account)) return;
  accounts[account->accountId()] = account;
  auto channel = perAccountChannels.find(account->accountId());
  if (channel != perAccountChannels.end()) channel->second->send(account);
  save();
}

void OIVAccountsServiceImpl::State::runWipeout(const OIVAccountWipeoutInjector& injector, const EUKAccountIDRef& id,
                                               const QueuePtr& queue, std::function<void()> completion) const {
  OIVAccountWipeoutPerformer perform = injector ? injector() : nullptr;
  if (!perform) {
    queue->async(std::move(completion));
    return;
  }
  perform(id, queue, std::move(completion));
}

namespace {
std::vector<EUKAccountIDRef> keysOf(const OIVAccountsDictionary& dictionary) {
  std::vector<EUKAccountIDRef> keys;
  for (const auto& [id, account] : dictionary) keys.push_back(id);
  return keys;
}

bool sameKeys(const OIVAccountsDictionary& a, const OIVAccountsDictionary& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [id, account] : a) {
    if (!b.count(id)) return false;
  }
  return true;
}
}  // namespace

void OIVAccountsServiceImpl::State::save() {
  // Called on the state queue or elsewhere: the snapshot is always taken on
  // the state queue, after whatever change asked for the save.
  stateQueue->async([this] {
    OIVAccountsDictionary accountsCopy = accounts;
    OIVAccountIDOrderedSet activeCopy = activeIds;
    OIVAccountIDOrderedSet foregroundCopy = foregroundIds;
    storageQueue->async([this, accountsCopy, activeCopy, foregroundCopy] {
      auto& storage = collaborators.storage;
      // The store keeps ids, not account details: compare what it keeps.
      if (sameKeys(storage->accountsDict(), accountsCopy) &&
          OIVOrderedSetsEqual(storage->activeAccountIds(), activeCopy) &&
          OIVOrderedSetsEqual(storage->foregroundAccountIds(), foregroundCopy)) {
        return;
      }
      // The store finishes on its own queue, possibly after this service is
      // gone: the continuation holds what it needs, never the state.
      pendingSaves->enter();
      auto saves = pendingSaves;
      storage->saveAccounts(accountsCopy, activeCopy, foregroundCopy)
          ->withQueueOnSuccessOnFailure(
              stateQueue,
              [notifier = collaborators.changeNotifier, token = notificationState,
               saves](const std::any& value) -> std::any {
                if (notifier) {
                  if (auto failure = notifier->post(token)) {
                    EUK_LOG_ERROR("Failed to post the accounts change notification: %@", failure->description());
                  }
                }
                saves->leave();
                return value;
              },
              [saves](const Error& failure) -> std::optional<Error> {
                EUK_LOG_ERROR("Failed to save accounts: %@", failure.description());
                saves->leave();
                return std::nullopt;
              });
    });
  });
}

// ---- Merge ----

void OIVAccountsServiceMerge(OIVAccountsServiceImpl::State& state,
                             const std::optional<std::vector<OIVAccountRef>>& sourceAccounts,
                             const std::function<void(const OIVAccountIDOrderedSet&)>& willUpdateForegroundAccounts) {
  OIVAccountsDictionary stored;
  OIVAccountIDOrderedSet storedActive;
  OIVAccountIDOrderedSet storedForeground;
  state.storageQueue->sync([&] {
    stored = state.collaborators.storage->accountsDict();
    storedActive = state.collaborators.storage->activeAccountIds();
    storedForeground = state.collaborators.storage->foregroundAccountIds();
  });

  OIVAccountsDictionary merged;
  std::vector<OIVAccountRef> removed;
  if (sourceAccounts) {
    OIVAccountIDOrderedSet sourceIds;
    for (const auto& account : *sourceAccounts) {
      if (!account) continue;
      sourceIds.push_back(account->accountId());
      auto it = stored.find(account->accountId());
      merged[account->accountId()] = it != stored.end() && it->second ? it->second->updateWithAccount(account) : account;
    }
    for (const auto& [id, account] : stored) {
      if (OIVIsTumoAccountID(id.get())) {
        if (!OIVOrderedSetContains(sourceIds, id)) removed.push_back(account ? account : OIVAccount::placeholder(id));
        continue;
      }
      if (!merged.count(id)) merged[id] = account;
    }
  } else {
    merged = stored;
  }

  OIVAccountIDOrderedSet active;
  for (const auto& id : storedActive) {
    if (merged.count(id)) OIVOrderedSetAdd(active, id);
  }
  OIVAccountIDOrderedSet foreground;
  for (const auto& id : storedForeground) {
    if (OIVOrderedSetContains(active, id)) OIVOrderedSetAdd(foreground, id);
  }
  state.accounts = std::move(merged);
  state.activeIds = std::move(active);
  OIVAccountIDOrderedSet previousForeground = state.foregroundIds;
  state.foregroundIds = foreground;
  state.applyNoAccountFallbackIfNeeded();
  if (!OIVOrderedSetsEqual(state.foregroundIds, previousForeground) && willUpdateForegroundAccounts) {
    OIVAccountIDOrderedSet next = state.foregroundIds;
    state.foregroundIds = previousForeground;
    willUpdateForegroundAccounts(next);
    state.foregroundIds = next;
  }

  if (removed.empty()) return;
  auto* statePtr = &state;
  DispatchQueue::global(QoS::Default)->async([statePtr, removed] {
    std::vector<YOXPromisePtr> promises;
    auto global = DispatchQueue::global(QoS::Default);
    for (const auto& account : removed) {
      auto promise = YOXPromise::create();
      promises.push_back(promise);
      EUKAccountIDRef id = account->accountId();
      statePtr->runWipeout(statePtr->collaborators.deactivationWipeoutInjector, id, global, [statePtr, id, global, promise] {
        statePtr->runWipeout(statePtr->collaborators.deletionWipeoutInjector, id, global,
                             [promise, id] { promise->resolve(id); });
      });
    }
    YOXPromise::allIgnoreErrors(promises)->withQueueOnSuccess(statePtr->stateQueue, [statePtr, removed](const std::any& v) {
      statePtr->publish(OIVAccountListUpdateTypeAccountsRemoved, removed, kOIVAccountsProtectedServiceActionSource);
      return v;
    });
  });
}

// ---- Life cycle ----

OIVAccountsServiceImpl::OIVAccountsServiceImpl(Collaborators collaborators) : state_(std::make_unique<State>()) {
  state_->collaborators = std::move(collaborators);
  state_->stateQueue = DispatchQueue::create("com.zintra.OIVAccountsServiceImpl.ivarQueue");
  state_->actionsQueue = DispatchQueue::create("com.zintra.OIVAccountsServiceImpl.actionsQueue");
  state_->storageQueue = DispatchQueue::create("com.zintra.OIVAccountsServiceImpl.storageQueue");
  state_->pubsubQueue = DispatchQueue::create("com.zintra.OIVAccountsServiceImpl.pubsubQueue");
  state_->promiseQueue = DispatchQueue::global(QoS::Default);
  state_->accountListChannel = PHSBroadcast::createWithQueue(state_->pubsubQueue);
  state_->notificationState = OIVMakeInstanceNotificationState();
}

std::shared_ptr<OIVAccountsServiceImpl> OIVAccountsServiceImpl::create(Collaborators collaborators) {
  if (!collaborators.externalSource || !collaborators.storage) {
    OIV_REPORT_ERROR("OIVAccountsServiceImpl needs an external source and a storage service");
    return nullptr;
  }
  std::shared_ptr<OIVAccountsServiceImpl> service(new OIVAccountsServiceImpl(std::move(collaborators)));
  service->start();
  return service;
}

void OIVAccountsServiceImpl::start() {
  std::weak_ptr<OIVAccountsServiceImpl> weakSelf = weak_from_this();
  State* state = state_.get();
  state->stateQueue->async([state, weakSelf] {
    std::optional<Error> loadError;
    state->storageQueue->sync([&] { loadError = state->collaborators.storage->loadSync(); });
    if (loadError) EUK_LOG_ERROR("Failed to load the stored accounts: %@", loadError->description());
    OIVAccountsServiceMerge(*state, state->collaborators.externalSource->accounts(), nullptr);
    if (state->collaborators.changeNotifier) {
      state->notificationRegistration = state->collaborators.changeNotifier->registerHandler(
          DispatchQueue::global(QoS::Default), [weakSelf](uint64_t notification, bool coalesced) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (!coalesced && notification == self->state_->notificationState) return;
            self->handleIPCNotification();
          });
    }
  });
  state->collaborators.externalSource->setDelegate(
      std::static_pointer_cast<OIVAccountsExternalSourceDelegate>(shared_from_this()));
}

OIVAccountsServiceImpl::~OIVAccountsServiceImpl() {
  // Stop the watcher before the state goes away; queued work holds the
  // service, so none is left.
  state_->notificationRegistration.reset();
  // Blocks queued on the service's queues refer to its state. Syncing on the
  // queue the destructor runs on (if any) runs inline, so this cannot wait
  // on itself.
  drainQueues();
}

void OIVAccountsServiceImpl::handleIPCNotification() {
  State* state = state_.get();
  auto self = shared_from_this();
  auto loadError = std::make_shared<std::optional<Error>>();
  state->storageQueue->async([state, loadError] { *loadError = state->collaborators.storage->loadSync(); });
  auto sourceAccounts = state->collaborators.externalSource->accounts();
  state->stateQueue->sync([&] {
    // The merge waits for the storage queue, so it sees the reload.
    state->storageQueue->sync([] {});
    if (*loadError) {
      EUK_LOG_ERROR("Failed to reload the stored accounts: %@", (*loadError)->description());
      return;
    }
    std::vector<EUKAccountIDRef> previousIds = keysOf(state->accounts);
    OIVAccountIDOrderedSet previousActive = state->activeIds;
    OIVAccountIDOrderedSet previousForeground = state->foregroundIds;
    OIVAccountsServiceMerge(*state, sourceAccounts, [state, previousForeground](const OIVAccountIDOrderedSet& next) {
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsWillChange, state->accountsFor(next, true),
                               previousForeground, kOIVAccountsStorageServiceActionSource);
    });
    std::vector<OIVAccountRef> added;
    for (const auto& [id, account] : state->accounts) {
      if (!OIVOrderedSetContains(previousIds, id)) added.push_back(account);
    }
    std::vector<OIVAccountRef> activated;
    for (const auto& id : state->activeIds) {
      if (!OIVOrderedSetContains(previousActive, id)) {
        if (auto account = state->accountFor(id)) activated.push_back(account);
      }
    }
    if (!added.empty()) state->publish(OIVAccountListUpdateTypeAccountsAdded, added, kOIVAccountsStorageServiceActionSource);
    if (!activated.empty()) {
      state->publish(OIVAccountListUpdateTypeAccountsActivated, activated, kOIVAccountsStorageServiceActionSource);
    }
    if (!OIVOrderedSetsEqual(previousForeground, state->foregroundIds)) {
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsChanged,
                               state->accountsFor(state->foregroundIds, true), previousForeground,
                               kOIVAccountsStorageServiceActionSource);
    }
  });
}

uint64_t OIVAccountsServiceImpl::notificationState() const { return state_->notificationState; }

void OIVAccountsServiceImpl::drainQueues() const {
  state_->actionsQueue->sync([] {});
  state_->stateQueue->sync([] {});
  state_->storageQueue->sync([] {});
  state_->stateQueue->sync([] {});
  state_->pubsubQueue->sync([] {});
}

void OIVAccountsServiceImpl::waitUntilIdle() const {
  drainQueues();
  // Saves handed to the store finish on its queue, then post on ours.
  state_->pendingSaves->wait();
  drainQueues();
}

// ---- Reads ----

std::vector<OIVAccountRef> OIVAccountsServiceImpl::accounts() const {
  std::vector<OIVAccountRef> out;
  state_->stateQueue->sync([&] {
    for (const auto& [id, account] : state_->accounts) {
      if (account && !OIVIsAnonymousAccountID(id)) out.push_back(account);
    }
  });
  std::sort(out.begin(), out.end(), [](const OIVAccountRef& a, const OIVAccountRef& b) {
    const auto* tumoA = dynamic_cast<const EUKTumoAccountID*>(a->accountId().get());
    const auto* tumoB = dynamic_cast<const EUKTumoAccountID*>(b->accountId().get());
    if (tumoA && tumoB) return tumoA->tumoID() < tumoB->tumoID();
    if (tumoA) return true;
    if (tumoB) return false;
    return a->accountId()->identifier() < b->accountId()->identifier();
  });
  return out;
}

std::vector<OIVAccountRef> OIVAccountsServiceImpl::activeAccounts() const {
  std::vector<OIVAccountRef> out;
  state_->stateQueue->sync([&] { out = state_->accountsFor(state_->activeIds, false); });
  return out;
}

std::vector<OIVAccountRef> OIVAccountsServiceImpl::foregroundAccounts() const {
  std::vector<OIVAccountRef> out;
  state_->stateQueue->sync([&] { out = state_->accountsFor(state_->foregroundIds, true); });
  return out;
}

OIVAccountRef OIVAccountsServiceImpl::accountWithId(const EUKAccountIDRef& accountId) const {
  OIVAccountRef out;
  state_->stateQueue->sync([&] { out = state_->accountFor(accountId); });
  return out;
}

bool OIVAccountsServiceImpl::hasActiveAccountWithId(const EUKAccountIDRef& accountId) const {
  bool out = false;
  state_->stateQueue->sync([&] { out = OIVOrderedSetContains(state_->activeIds, accountId); });
  return out;
}

bool OIVAccountsServiceImpl::hasForegroundAccountWithId(const EUKAccountIDRef& accountId) const {
  bool out = false;
  state_->stateQueue->sync([&] { out = OIVOrderedSetContains(state_->foregroundIds, accountId); });
  return out;
}

// ---- Subscriptions ----

void OIVAccountsServiceImpl::subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) {
  if (!channel) {
    OIV_REPORT_ERROR("subscribeToAccountListUpdatesWithChannel: => |channel| should not be nil");
    return;
  }
  state_->accountListChannel->addSubchannel(std::move(channel));
}

void OIVAccountsServiceImpl::subscribeToUpdatesForAccountWithId(const EUKAccountIDRef& accountId,
                                                                std::shared_ptr<PHSChannel> channel) {
  if (!accountId) {
    OIV_REPORT_ERROR("|accountId| cannot be nil");
    return;
  }
  if (!channel) {
    OIV_REPORT_ERROR("subscribeToUpdatesForAccountWithId:channel: => |channel| should not be nil");
    return;
  }
  state_->stateQueue->sync([&] {
    auto& broadcast = state_->perAccountChannels[accountId];
    if (!broadcast) broadcast = PHSBroadcast::createWithQueue(state_->pubsubQueue);
    broadcast->addSubchannel(channel);
  });
}
