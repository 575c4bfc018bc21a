#pragma once

// The process-wide store of accounts: known, active and foreground accounts,
// persisted through a storage service and shared with the other processes of
// the app group through the change notifier.

#include <memory>

#include "accounts/core/Accounts/OIVAccountsChangeNotifier.h"
#include "accounts/core/SSO/OIVAccountsExternalSource.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "accounts/core/Accounts/OIVAccountsServiceCollaborators.h"
#include "accounts/core/Accounts/OIVAccountsStorageService.h"

class OIVAccountsServiceImpl final : public OIVAccountsMolvenKitService,
                                     public OIVAccountsExternalSourceDelegate,
                                     public std::enable_shared_from_this<OIVAccountsServiceImpl> {
 public:
  struct Collaborators {
    std::shared_ptr<OIVAccountsExternalSource> externalSource;             // required
    std::shared_ptr<OIVAccountsStorageService> storage;                    // required
    std::shared_ptr<PUZCustomForegroundAccountRemovalBehaviorService> customForegroundAccountRemovalBehavior;
    std::shared_ptr<OIVOutOfBoxService> outOfBoxService;
    OIVAccountWipeoutInjector deactivationWipeoutInjector;  // none: nothing to wipe
    OIVAccountWipeoutInjector deletionWipeoutInjector;
    std::shared_ptr<OIVAccountsChangeNotifier> changeNotifier;  // none: no cross-process sharing
  };

  // Loads the stored state and merges it with the source asynchronously on
  // the state queue (reads wait for it), registers for the cross-process
  // notification and becomes the source's delegate. nullptr (after a report)
  // without a source or storage.
  static std::shared_ptr<OIVAccountsServiceImpl> create(Collaborators collaborators);
  ~OIVAccountsServiceImpl() override;

  // OIVAccountsService
  std::vector<OIVAccountRef> accounts() const override;
  std::vector<OIVAccountRef> activeAccounts() const override;
  std::vector<OIVAccountRef> foregroundAccounts() const override;
  OIVAccountRef accountWithId(const EUKAccountIDRef& accountId) const override;
  bool hasActiveAccountWithId(const EUKAccountIDRef& accountId) const override;
  bool hasForegroundAccountWithId(const EUKAccountIDRef& accountId) const override;
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override;
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef& accountId,
                                          std::shared_ptr<PHSChannel> channel) override;

  // OIVAccountsProtectedService
  YOXPromisePtr addAccount(const OIVAccountRef& account) override;
  YOXPromisePtr activateAccountWithId(const EUKAccountIDRef& accountId) override;
  YOXPromisePtr deactivateAccountWithId(const EUKAccountIDRef& accountId) override;
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds) override;
  void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds,
                                    const std::optional<std::string>& actionSource) override;
  void updateName(const std::optional<std::string>& name, const EUKAccountIDRef& accountId) override;
  void insertAttributes(const std::optional<OIVAttributes>& newValues,
                        const std::optional<std::vector<std::string>>& keysToRemove,
                        const EUKAccountIDRef& accountId) override;
  YOXPromisePtr rerunOOBForActiveAccounts() override;

  // OIVAccountsMolvenKitService
  YOXPromisePtr deleteAccountWithId(const EUKAccountIDRef& accountId) override;
  YOXPromisePtr deleteAccountWithId(const EUKAccountIDRef& accountId, const std::any& params) override;

  // OIVAccountsExternalSourceDelegate
  void didUpdateAccount(const OIVAccountRef& updatedAccount) override;
  void didUpdateAccounts() override;

  // The state this instance posts with the cross-process notification.
  uint64_t notificationState() const;
  // Returns once every task queued so far on the service's state, storage
  // and publication queues has run and every save handed to the store has
  // finished. For tests and shutdown; never call it from those queues.
  void waitUntilIdle() const;

  struct State;

  // The destructor drains the service's queues (their blocks refer to its
  // state); saves still running in the store finish without it.

 private:
  explicit OIVAccountsServiceImpl(Collaborators collaborators);
  void start();
  // Runs everything queued so far on the service's own queues.
  void drainQueues() const;
  // Another process saved: reload and publish what changed.
  void handleIPCNotification();
  // Inactive, foreground dropped, deactivation wipe-out. Value: the id.
  YOXPromisePtr internalDeactivate(const EUKAccountIDRef& accountId);

  std::unique_ptr<State> state_;
};
