#pragma once

#include <memory>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerDeps.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountService.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountService.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/PubSub/PHSBroadcast.h"

class PUZForegroundAccountServiceImpl final : public PUZMutableForegroundAccountService,
                                              public std::enable_shared_from_this<PUZForegroundAccountServiceImpl> {
 public:
  struct Collaborators {
    std::shared_ptr<OIVAccountsMolvenKitService> accountsService;                      // required
    std::shared_ptr<accounts_manager_deps::AccountIDsSource> accountSourceService;    // required
    std::shared_ptr<accounts_manager_deps::AccountStateUpdates> accountStateUpdateService;  // required
    // Read on each use (allowMultiActiveAccounts).
    std::function<accounts_manager_deps::Configuration()> configuration;
    std::shared_ptr<PUZCustomRecommendedAccountService> customRecommendedAccountService;  // optional
    std::shared_ptr<PUZMutableMultiActiveAccountService> multiActiveAccountService;       // required
    std::shared_ptr<PUZRecommendedAccountService> recommendedAccountService;              // required
  };

  // Subscribes to the account-state updates.
  static std::shared_ptr<PUZForegroundAccountServiceImpl> create(Collaborators collaborators);
  explicit PUZForegroundAccountServiceImpl(Collaborators collaborators);

  EUKAccountIDRef foregroundAccountID() const override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithBlock(
      std::function<void(const EUKAccountIDRef&)> block) override;

  void setForegroundAccountWithID(const EUKAccountIDRef& accountID, const std::optional<std::string>& actionSource,
                                  PUZForegroundAccountCompletion completion) override;
  void setForegroundAccountWithID(const EUKAccountIDRef& accountID, const std::optional<std::string>& actionSource,
                                  bool canExitIncognito, PUZForegroundAccountCompletion completion) override;
  void setForegroundAccountToNilWithCompletion(PUZForegroundAccountErrorCompletion completion) override;
  void setForegroundAccountToNil(bool canExitIncognito, const std::optional<std::string>& actionSource,
                                 PUZForegroundAccountErrorCompletion completion) override;
  void enterNoAccountWithActionSource(const std::optional<std::string>& actionSource,
                                      PUZForegroundAccountCompletion completion) override;
  void enterNoAccount(bool canExitIncognito, const std::optional<std::string>& actionSource,
                      PUZForegroundAccountCompletion completion) override;
  void enterIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                      PUZForegroundAccountCompletion completion) override;
  void exitIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                     PUZForegroundAccountCompletion completion) override;
  void refreshIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                        PUZForegroundAccountCompletion completion) override;
  void setForegroundAccountToRecommendedAccountWithCompletion(PUZForegroundAccountCompletion completion) override;

  // From the state channel, on the publication queue.
  void accountStateUpdated(const PHSMessage& message);

 private:
  bool allowMultiActiveAccounts() const;
  void switchAccount(const EUKAccountIDRef& accountID, const std::optional<std::string>& actionSource,
                     bool canExitIncognito, PUZForegroundAccountCompletion completion);

  Collaborators collaborators_;
  platform::dispatch::QueuePtr pubsubQueue_;
  std::shared_ptr<PHSBroadcast> willUpdateChannel_;
  std::shared_ptr<PHSBroadcast> updatedChannel_;
  std::shared_ptr<PHSBroadcast> updatedIDChannel_;
  std::shared_ptr<PHSChannel> stateChannel_;
  // Main thread only: the switch in progress.
  YOXPromisePtr pendingAccountTransitionPromise_;
};
