#pragma once

// Which account the app works with: a signed-in account, no account, or an
// incognito session.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerDeps.h"
#include "app/Async/Error.h"
#include "app/PubSub/PHSSelectorChannel.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

inline constexpr char kPUZForegroundAccountServiceSetToRecommendedActionSource[] =
    "PUZForegroundAccountServiceSetToRecommendedActionSource";

// Sent before and after each foreground change.
class PUZForegroundAccountUpdateEvent {
 public:
  PUZForegroundAccountUpdateEvent(EUKAccountIDRef accountID, EUKAccountIDRef previousForegroundAccountID,
                                  std::optional<std::string> actionSource)
      : accountID_(std::move(accountID)),
        previousForegroundAccountID_(std::move(previousForegroundAccountID)),
        actionSource_(std::move(actionSource)) {}
  const EUKAccountIDRef& accountID() const { return accountID_; }
  const EUKAccountIDRef& previousForegroundAccountID() const { return previousForegroundAccountID_; }
  const std::optional<std::string>& actionSource() const { return actionSource_; }

 private:
  EUKAccountIDRef accountID_;
  EUKAccountIDRef previousForegroundAccountID_;
  std::optional<std::string> actionSource_;
};
using PUZForegroundAccountUpdateEventRef = std::shared_ptr<const PUZForegroundAccountUpdateEvent>;

// (account id or null, error or none).
using PUZForegroundAccountCompletion = std::function<void(EUKAccountIDRef accountID, std::optional<Error> error)>;
using PUZForegroundAccountErrorCompletion = std::function<void(std::optional<Error> error)>;

class PUZBaseForegroundAccountService {
 public:
  virtual ~PUZBaseForegroundAccountService() = default;
  // The first foreground account's id, or null.
  virtual EUKAccountIDRef foregroundAccountID() const = 0;

  // Subscriptions deliver on the main queue and last as long as the handle.
  // Messages of the will-update and updated channels are
  // PUZForegroundAccountUpdateEventRef; of the updated-id channel
  // EUKAccountIDRef.
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) = 0;
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountWillUpdateWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) = 0;
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) = 0;
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) = 0;
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) = 0;
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToUpdatesWithBlock(
      std::function<void(const EUKAccountIDRef&)> block) = 0;
};

class PUZForegroundAccountService : public PUZBaseForegroundAccountService {};

// Completions run on the main queue. Error codes are PUZInternalError codes
// (accounts_manager_deps): 1 illegal entity conversion, 2 general, 3 nothing
// to do in the current mode, 5 no account to choose, 8 another switch is in
// progress.
class PUZBaseMutableForegroundAccountService : public PUZForegroundAccountService {
 public:
  virtual void setForegroundAccountWithID(const EUKAccountIDRef& accountID, const std::optional<std::string>& actionSource,
                                          PUZForegroundAccountCompletion completion) = 0;
  virtual void setForegroundAccountWithID(const EUKAccountIDRef& accountID, const std::optional<std::string>& actionSource,
                                          bool canExitIncognito, PUZForegroundAccountCompletion completion) = 0;
  virtual void setForegroundAccountToNilWithCompletion(PUZForegroundAccountErrorCompletion completion) = 0;
  virtual void setForegroundAccountToNil(bool canExitIncognito, const std::optional<std::string>& actionSource,
                                         PUZForegroundAccountErrorCompletion completion) = 0;
  virtual void enterNoAccountWithActionSource(const std::optional<std::string>& actionSource,
                                              PUZForegroundAccountCompletion completion) = 0;
  virtual void enterNoAccount(bool canExitIncognito, const std::optional<std::string>& actionSource,
                              PUZForegroundAccountCompletion completion) = 0;
  virtual void enterIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                              PUZForegroundAccountCompletion completion) = 0;
  virtual void exitIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                             PUZForegroundAccountCompletion completion) = 0;
  virtual void refreshIncognitoWithActionSource(const std::optional<std::string>& actionSource,
                                                PUZForegroundAccountCompletion completion) = 0;
  virtual void setForegroundAccountToRecommendedAccountWithCompletion(PUZForegroundAccountCompletion completion) = 0;
};

class PUZMutableForegroundAccountService : public PUZBaseMutableForegroundAccountService {};

SRL_API(PUZBaseForegroundAccountService, SRLScopeTypeApplication);
SRL_API(PUZBaseMutableForegroundAccountService, SRLScopeTypeApplication);
SRL_API(PUZForegroundAccountService, SRLScopeTypeApplication);
SRL_API(PUZMutableForegroundAccountService, SRLScopeTypeApplication);
