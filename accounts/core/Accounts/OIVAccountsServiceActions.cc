// The changing operations of OIVAccountsServiceImpl.

#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"
#include "accounts/core/Accounts/OIVAccountsServiceState.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

namespace {
const std::string kProtected = kOIVAccountsProtectedServiceActionSource;
}  // namespace

// ---- Adding and changing accounts ----

YOXPromisePtr OIVAccountsServiceImpl::addAccount(const OIVAccountRef& account) {
  if (!account) {
    OIV_REPORT_ERROR("addAccount: => |account| should not be nil");
    return YOXPromise::failedPromiseWithError(State::error(OIVAccountsServiceErrorInvalidArgument));
  }
  auto promise = YOXPromise::create();
  State* state = state_.get();
  state->stateQueue->sync([&] {
    if (auto existing = state->accountFor(account->accountId())) {
      OIVAccountRef merged = existing->updateWithAccount(account);
      state->overwrite(merged);
      promise->resolve(merged);
    } else {
      state->accounts[account->accountId()] = account;
      promise->resolve(account);
      state->publish(OIVAccountListUpdateTypeAccountsAdded, {account}, kProtected);
    }
    state->save();
  });
  return promise;
}

void OIVAccountsServiceImpl::updateName(const std::optional<std::string>& name, const EUKAccountIDRef& accountId) {
  if (!accountId) {
    OIV_REPORT_ERROR("|accountId| cannot be nil");
    return;
  }
  if (!name || name->empty()) {
    OIV_REPORT_ERROR("updateName:forAccountWithId: => name cannot be nil or empty");
    return;
  }
  State* state = state_.get();
  state->stateQueue->sync([&] {
    auto account = state->accountFor(accountId);
    if (!account) {
      OIV_REPORT_ERROR("updateName:forAccountWithId: => Account not found for given account id: %@", accountId);
      return;
    }
    if (account->displayName() == name) return;
    OIVAccountBuilder builder = account->toBuilder();
    builder.setDisplayName(name);
    state->overwrite(builder.build());
  });
}

void OIVAccountsServiceImpl::insertAttributes(const std::optional<OIVAttributes>& newValues,
                                              const std::optional<std::vector<std::string>>& keysToRemove,
                                              const EUKAccountIDRef& accountId) {
  if (!accountId) {
    OIV_REPORT_ERROR("|accountId| cannot be nil");
    return;
  }
  if (!newValues && !keysToRemove) {
    OIV_REPORT_ERROR("At least one of |newValues| or |keyArray| should be non-nil");
    return;
  }
  if ((!newValues || newValues->empty()) && (!keysToRemove || keysToRemove->empty())) return;
  State* state = state_.get();
  state->stateQueue->sync([&] {
    auto account = state->accountFor(accountId);
    if (!account) {
      OIV_REPORT_ERROR("insertAttributes:removeAttributes:forAccountWithId: => Account not for given account id: %@",
                       accountId);
      return;
    }
    OIVAccountBuilder builder = account->toBuilder();
    if (newValues) builder.setAttributes(*newValues);
    if (keysToRemove) {
      for (const auto& key : *keysToRemove) builder.removeAttributeForKey(key);
    }
    state->overwrite(builder.build());
  });
}

// ---- Activation ----

YOXPromisePtr OIVAccountsServiceImpl::activateAccountWithId(const EUKAccountIDRef& accountId) {
  if (!accountId) {
    OIV_REPORT_ERROR("|accountId| cannot be nil");
    return YOXPromise::failedPromiseWithError(State::error(OIVAccountsServiceErrorInvalidArgument));
  }
  auto promise = YOXPromise::create();
  auto self = shared_from_this();
  State* state = state_.get();
  state->actionsQueue->async([self, state, accountId, promise] {
    OIVAccountRef account;
    bool runOutOfBox = false;
    state->stateQueue->sync([&] {
      if (OIVIsAnonymousAccountID(accountId)) {
        OIVAccountRef placeholder = OIVAccount::placeholder(accountId);
        state->accounts[accountId] = placeholder;
        OIVOrderedSetAdd(state->activeIds, accountId);
        state->save();
        promise->resolve(placeholder);
        return;
      }
      account = state->accountFor(accountId);
      if (!account) {
        promise->reject(State::error(OIVAccountsServiceErrorAccountNotFound));
        return;
      }
      if (OIVOrderedSetContains(state->activeIds, accountId)) {
        promise->resolve(account);
        return;
      }
      auto inFlight = state->activationPromises.find(accountId);
      if (inFlight != state->activationPromises.end()) {
        promise->linkToParent(inFlight->second);
        return;
      }
      state->activationPromises[accountId] = promise;
      auto forget = [state, accountId, promise] {
        auto it = state->activationPromises.find(accountId);
        if (it != state->activationPromises.end() && it->second == promise) state->activationPromises.erase(it);
      };
      promise->withQueueOnSuccessOnFailure(
          state->stateQueue,
          [forget](const std::any& v) -> std::any {
            forget();
            return v;
          },
          [forget](const Error&) -> std::optional<Error> {
            forget();
            return std::nullopt;
          });
      runOutOfBox = true;
    });
    if (!runOutOfBox) return;

    auto& outOfBox = state->collaborators.outOfBoxService;
    YOXPromisePtr step = outOfBox ? outOfBox->runOutOfBoxWithAccount(account)
                                  : YOXPromise::completedPromiseWithResult(account);
    step->withQueueOnSuccessOnFailure(
        state->stateQueue,
        [self, state, accountId, promise](const std::any& value) -> std::any {
          const OIVAccountRef* result = std::any_cast<OIVAccountRef>(&value);
          if (!state->accountFor(accountId) || !result || !*result) {
            promise->reject(State::error(OIVAccountsServiceErrorAccountNotFound));
            return value;
          }
          state->accounts[accountId] = *result;
          OIVOrderedSetAdd(state->activeIds, accountId);
          state->publish(OIVAccountListUpdateTypeAccountsActivated, {*result}, kProtected);
          state->save();
          promise->resolve(*result);
          return value;
        },
        [self, state, accountId, promise](const Error& error) -> std::optional<Error> {
          state->runWipeout(state->collaborators.deactivationWipeoutInjector, accountId, state->promiseQueue,
                            [promise, error] { promise->reject(error); });
          return std::nullopt;
        });
  });
  return promise;
}

// ---- Deactivation ----

YOXPromisePtr OIVAccountsServiceImpl::internalDeactivate(const EUKAccountIDRef& accountId) {
  if (!accountId) {
    OIV_REPORT_ERROR("|accountId| cannot be nil");
    return YOXPromise::failedPromiseWithError(State::error(OIVAccountsServiceErrorInvalidArgument));
  }
  auto promise = YOXPromise::create();
  auto self = shared_from_this();
  State* state = state_.get();
  state->actionsQueue->async([self, state, accountId, promise] {
    bool wipe = false;
    state->stateQueue->sync([&] {
      auto account = state->accountFor(accountId);
      if (!account) {
        promise->reject(State::error(OIVAccountsServiceErrorAccountNotFound));
        return;
      }
      if (!OIVOrderedSetContains(state->activeIds, accountId)) {
        promise->resolve(accountId);
        return;
      }
      auto inFlight = state->deactivationPromises.find(accountId);
      if (inFlight != state->deactivationPromises.end()) {
        promise->linkToParent(inFlight->second);
        return;
      }
      state->deactivationPromises[accountId] = promise;
      OIVOrderedSetRemove(state->activeIds, accountId);
      OIVOrderedSetRemove(state->foregroundIds, accountId);
      state->applyNoAccountFallbackIfNeeded();
      wipe = true;
    });
    if (!wipe) return;
    DispatchQueue::global(QoS::UserInitiated)->async([self, state, accountId, promise] {
      state->runWipeout(state->collaborators.deactivationWipeoutInjector, accountId, state->stateQueue,
                        [self, state, accountId, promise] {
                          auto it = state->deactivationPromises.find(accountId);
                          if (it != state->deactivationPromises.end() && it->second == promise) {
                            state->deactivationPromises.erase(it);
                          }
                          promise->resolve(accountId);
                        });
    });
  });
  return promise;
}

YOXPromisePtr OIVAccountsServiceImpl::deactivateAccountWithId(const EUKAccountIDRef& accountId) {
  if (!accountId) return internalDeactivate(accountId);
  State* state = state_.get();
  OIVAccountRef account;
  bool wasForeground = false;
  OIVAccountIDOrderedSet previousForeground;
  state->stateQueue->sync([&] {
    account = state->accountFor(accountId);
    wasForeground = OIVOrderedSetContains(state->foregroundIds, accountId);
    previousForeground = state->foregroundIds;
    if (wasForeground) {
      OIVAccountIDOrderedSet others = previousForeground;
      OIVOrderedSetRemove(others, accountId);
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsWillChange, state->accountsFor(others, true),
                               previousForeground, kProtected);
    }
  });
  auto self = shared_from_this();
  return internalDeactivate(accountId)->withGlobalQueueOnSuccess(
      [self, state, account, wasForeground, previousForeground](const std::any&) -> std::any {
        state->save();
        state->stateQueue->sync([&] {
          state->publish(OIVAccountListUpdateTypeAccountsDeactivated, {account}, kProtected);
          if (wasForeground) {
            state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsChanged,
                                     state->accountsFor(state->foregroundIds, true), previousForeground, kProtected);
          }
        });
        return account;
      });
}

// ---- Deletion ----

YOXPromisePtr OIVAccountsServiceImpl::deleteAccountWithId(const EUKAccountIDRef& accountId) {
  return deleteAccountWithId(accountId, std::any());
}

YOXPromisePtr OIVAccountsServiceImpl::deleteAccountWithId(const EUKAccountIDRef& accountId, const std::any& params) {
  if (!accountId) {
    OIV_REPORT_ERROR("|accountId| cannot be nil");
    return YOXPromise::failedPromiseWithError(State::error(OIVAccountsServiceErrorInvalidArgument));
  }
  State* state = state_.get();
  OIVAccountRef account;
  bool wasForeground = false;
  OIVAccountIDOrderedSet previousForeground;
  state->stateQueue->sync([&] {
    account = state->accountFor(accountId);
    wasForeground = OIVOrderedSetContains(state->foregroundIds, accountId);
    previousForeground = state->foregroundIds;
  });
  if (!account) return YOXPromise::failedPromiseWithError(State::error(OIVAccountsServiceErrorAccountNotFound));

  auto self = shared_from_this();
  auto chain =
      internalDeactivate(accountId)
          ->withGlobalQueueOnSuccess([state, accountId, params](const std::any&) -> std::any {
            YOXPromisePtr deleted = state->collaborators.externalSource->deleteAccountWithID(accountId, params);
            return deleted ? std::any(deleted) : std::any(accountId);
          })
          ->withGlobalQueueOnSuccess([self, state, accountId](const std::any&) -> std::any {
            auto wiped = YOXPromise::create();
            state->runWipeout(state->collaborators.deletionWipeoutInjector, accountId, state->stateQueue,
                              [state, accountId, wiped] {
                                state->accounts.erase(accountId);
                                wiped->resolve(accountId);
                              });
            return wiped;
          });

  if (wasForeground) {
    state->stateQueue->sync([&] {
      OIVAccountIDOrderedSet others = previousForeground;
      OIVOrderedSetRemove(others, accountId);
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsWillChange, state->accountsFor(others, true),
                               previousForeground, kProtected);
    });
  }

  auto publishDeactivation = [state, account, wasForeground, previousForeground] {
    state->publish(OIVAccountListUpdateTypeAccountsDeactivated, {account}, kProtected);
    if (wasForeground) {
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsChanged,
                               state->accountsFor(state->foregroundIds, true), previousForeground, kProtected);
    }
  };
  return chain->withGlobalQueueOnSuccessOnFailure(
      [self, state, account, publishDeactivation](const std::any&) -> std::any {
        state->save();
        state->stateQueue->sync([&] {
          publishDeactivation();
          state->publish(OIVAccountListUpdateTypeAccountsRemoved, {account}, kProtected);
        });
        return account;
      },
      [self, state, publishDeactivation](const Error&) -> std::optional<Error> {
        state->save();
        state->stateQueue->sync(publishDeactivation);
        return std::nullopt;
      });
}

// ---- Foreground ----

void OIVAccountsServiceImpl::setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds) {
  setForegroundAccountsWithIds(accountIds, std::string(kProtected));
}

void OIVAccountsServiceImpl::setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds,
                                                          const std::optional<std::string>& actionSource) {
  if (!accountIds) {
    OIV_REPORT_ERROR("Cannot set nil to setForegroundAccountsWithIds:");
    return;
  }
  OIVAccountIDOrderedSet ids = OIVOrderedSetMake(*accountIds);
  State* state = state_.get();
  EUKAccountIDRef notActive;
  state->actionsQueue->sync([&] {
    state->stateQueue->sync([&] {
      if (OIVOrderedSetsEqual(ids, state->foregroundIds)) return;
      std::vector<OIVAccountRef> collected;
      bool changedActive = false;
      for (const auto& id : ids) {
        if (!OIVOrderedSetContains(state->activeIds, id)) {
          if (!OIVIsAnonymousAccountID(id)) {
            notActive = id;
            break;
          }
          state->ensurePlaceholder(id);
          OIVOrderedSetAdd(state->activeIds, id);
          changedActive = true;
        }
        if (auto account = state->accountFor(id)) collected.push_back(account);
      }
      if (notActive) {
        if (changedActive) state->save();
        return;
      }
      OIVAccountIDOrderedSet previous = state->foregroundIds;
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsWillChange, collected, previous, actionSource);
      state->foregroundIds = ids;
      state->publishForeground(OIVAccountListUpdateTypeForegroundAccountsChanged, collected, previous, actionSource);
      state->save();
    });
  });
  if (notActive) OIV_REPORT_ERROR("%@ is not active, and cannot be set to foreground", notActive);
}

// ---- The external source ----

void OIVAccountsServiceImpl::didUpdateAccount(const OIVAccountRef& updatedAccount) {
  if (!updatedAccount) {
    OIV_REPORT_ERROR("didUpdateAccount: => |updatedAccount| should not be nil");
    return;
  }
  State* state = state_.get();
  auto self = shared_from_this();
  state->stateQueue->async([self, state, updatedAccount] {
    auto existing = state->accountFor(updatedAccount->accountId());
    state->overwrite(existing ? existing->updateWithAccount(updatedAccount) : updatedAccount);
  });
}

void OIVAccountsServiceImpl::didUpdateAccounts() {
  State* state = state_.get();
  auto sourceAccounts = state->collaborators.externalSource->accounts();
  std::vector<EUKAccountIDRef> removedIds;
  state->stateQueue->sync([&] {
    OIVAccountIDOrderedSet sourceIds;
    std::vector<OIVAccountRef> toUpdate;
    std::vector<OIVAccountRef> added;
    for (const auto& account : sourceAccounts) {
      if (!account) continue;
      OIVOrderedSetAdd(sourceIds, account->accountId());
      if (state->accountFor(account->accountId())) {
        toUpdate.push_back(account);
      } else {
        state->accounts[account->accountId()] = account;
        added.push_back(account);
      }
    }
    for (const auto& [id, account] : state->accounts) {
      if (OIVIsTumoAccountID(id.get()) && !OIVOrderedSetContains(sourceIds, id)) removedIds.push_back(id);
    }
    for (const auto& account : toUpdate) {
      state->overwrite(state->accountFor(account->accountId())->updateWithAccount(account));
    }
    if (!added.empty()) state->publish(OIVAccountListUpdateTypeAccountsAdded, added, kOIVAccountsExternalSourceActionSource);
  });
  if (removedIds.empty()) return;

  auto self = shared_from_this();
  auto removedAccounts = std::make_shared<std::vector<OIVAccountRef>>();  // state queue only
  std::vector<YOXPromisePtr> promises;
  for (const auto& id : removedIds) {
    promises.push_back(deactivateAccountWithId(id)->withQueueOnSuccess(
        DispatchQueue::global(QoS::UserInitiated), [self, state, id, removedAccounts](const std::any&) -> std::any {
          auto wiped = YOXPromise::create();
          state->stateQueue->async([state, id, wiped, removedAccounts] {
            state->runWipeout(state->collaborators.deletionWipeoutInjector, id, state->stateQueue,
                              [state, id, wiped, removedAccounts] {
                                if (auto account = state->accountFor(id)) {
                                  removedAccounts->push_back(account);
                                  state->accounts.erase(id);
                                }
                                wiped->resolve(id);
                              });
          });
          return wiped;
        }));
  }
  YOXPromise::allIgnoreErrors(promises)->withQueueOnSuccess(
      state->stateQueue, [self, state, removedAccounts](const std::any& v) -> std::any {
        state->publish(OIVAccountListUpdateTypeAccountsRemoved, *removedAccounts, kOIVAccountsExternalSourceActionSource);
        state->save();
        return v;
      });
}

// ---- Out-of-box again ----

YOXPromisePtr OIVAccountsServiceImpl::rerunOOBForActiveAccounts() {
  State* state = state_.get();
  if (!state->collaborators.outOfBoxService) {
    OIVAccountIDOrderedSet active;
    state->stateQueue->sync([&] { active = state->activeIds; });
    return YOXPromise::completedPromiseWithResult(active);
  }
  auto promise = YOXPromise::create();
  auto self = shared_from_this();
  state->actionsQueue->async([self, state, promise] {
    std::vector<OIVAccountRef> active = self->activeAccounts();
    std::vector<YOXPromisePtr> steps;
    for (const auto& account : active) {
      EUKAccountIDRef id = account->accountId();
      if (OIVIsAnonymousAccountID(id)) {
        steps.push_back(YOXPromise::completedPromiseWithResult(account));
        continue;
      }
      steps.push_back(state->collaborators.outOfBoxService->runOutOfBoxWithAccount(account)->withQueueOnSuccessOnFailure(
          state->stateQueue,
          [state, id](const std::any& value) -> std::any {
            const OIVAccountRef* result = std::any_cast<OIVAccountRef>(&value);
            if (!state->accountFor(id)) {
              // Deleted meanwhile: it stays deleted.
              OIVOrderedSetRemove(state->activeIds, id);
              return State::error(OIVAccountsServiceErrorAccountNotFound);
            }
            if (result && *result) state->accounts[id] = *result;
            return value;
          },
          [self, id](const Error&) -> std::optional<Error> {
            DispatchQueue::global(QoS::Default)->async([self, id] { self->deactivateAccountWithId(id); });
            return std::nullopt;
          }));
    }
    YOXPromise::allIgnoreErrors(steps)->withQueueOnSuccess(state->stateQueue, [state, promise](const std::any& v) {
      state->save();
      promise->resolve(state->activeIds);
      return v;
    });
  });
  return promise;
}
