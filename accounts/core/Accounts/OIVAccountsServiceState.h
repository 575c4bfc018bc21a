#pragma once

// Private to OIVAccountsServiceImpl: its state and queues, shared by its
// source files.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"
#include "app/PubSub/PHSBroadcast.h"
#include "platform/dispatch/DispatchSync.h"

struct OIVAccountsServiceImpl::State {
  using QueuePtr = platform::dispatch::QueuePtr;
  template <typename V>
  using IDMap = std::unordered_map<EUKAccountIDRef, V, OIVAccountIDHash, OIVAccountIDEqual>;

  Collaborators collaborators;
  QueuePtr stateQueue;
  QueuePtr actionsQueue;
  QueuePtr storageQueue;
  QueuePtr pubsubQueue;
  QueuePtr promiseQueue;
  uint64_t notificationState = 0;
  // Saves handed to the store and not yet finished.
  std::shared_ptr<platform::dispatch::DispatchGroup> pendingSaves = std::make_shared<platform::dispatch::DispatchGroup>();

  // State queue only.
  OIVAccountsDictionary accounts;
  OIVAccountIDOrderedSet activeIds;
  OIVAccountIDOrderedSet foregroundIds;
  IDMap<YOXPromisePtr> activationPromises;
  IDMap<YOXPromisePtr> deactivationPromises;
  IDMap<std::shared_ptr<PHSBroadcast>> perAccountChannels;
  std::shared_ptr<PHSBroadcast> accountListChannel;
  std::shared_ptr<void> notificationRegistration;

  // ---- state-queue helpers ----
  bool allowFallbackToNoAccountID() const;
  OIVAccountRef accountFor(const EUKAccountIDRef& id) const;
  std::vector<OIVAccountRef> accountsFor(const OIVAccountIDOrderedSet& ids, bool includeAnonymous) const;
  // Adds the no-account id (and its placeholder) when the foreground is empty
  // and the fallback is allowed.
  void applyNoAccountFallbackIfNeeded();
  void ensurePlaceholder(const EUKAccountIDRef& id);
  void publish(OIVAccountListUpdateType type, const std::vector<OIVAccountRef>& accounts,
               const std::optional<std::string>& actionSource);
  void publishForeground(OIVAccountListUpdateType type, const std::vector<OIVAccountRef>& accounts,
                         const OIVAccountIDOrderedSet& previous, const std::optional<std::string>& actionSource);
  // Stores |account| when it differs from the stored one, tells the
  // account's channel and saves.
  void overwrite(const OIVAccountRef& account);

  // ---- any thread ----
  void save();
  void runWipeout(const OIVAccountWipeoutInjector& injector, const EUKAccountIDRef& id, const QueuePtr& queue,
                  std::function<void()> completion) const;
  static Error error(long code);
};

// Merging the stored state with the source (state queue).
void OIVAccountsServiceMerge(OIVAccountsServiceImpl::State& state,
                             const std::optional<std::vector<OIVAccountRef>>& sourceAccounts,
                             const std::function<void(const OIVAccountIDOrderedSet&)>& willUpdateForegroundAccounts);
