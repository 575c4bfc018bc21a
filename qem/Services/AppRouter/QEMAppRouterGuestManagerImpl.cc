#include "qem/Services/AppRouter/QEMAppRouterGuestManagerImpl.h"

#include "app/Dispatch/QEMDispatch.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "platform/ui/AlertController.h"
#include "qem/Services/AppRouter/QEMAppRouterUI.h"
#include "qem/Services/AppRouter/QEMGuestAppMapping.h"
#include "qem/Services/AppRouter/QEMHostFault.h"
#include "qem/Services/AppRouter/QEMLinkRouterServiceStrings.h"

using namespace qem_router_deps;
using platform::app::URL;
using platform::app::UserActivity;

namespace {

constexpr int64_t kAvailabilityFeatureAppEnabled = 1;
constexpr int64_t kAvailabilityMeetings = 3;

std::string describe(const EUKAccountIDRef& accountID) { return accountID ? accountID->description() : "(null)"; }

void dispatchOnHostMainQueue(std::function<void()> block) {
  QEMDispatch::hostInstance()->mainQueue()->async(std::move(block));
}

}  // namespace

std::shared_ptr<QEMAppRouterGuestManagerImpl> QEMAppRouterGuestManagerImpl::create(
    std::shared_ptr<const QEMAppRouterGuestManagerDependencies> deps,
    std::shared_ptr<const QEMAppRouterServiceImplOptions> options) {
  auto manager = std::make_shared<QEMAppRouterGuestManagerImpl>(std::move(deps), std::move(options));
  if (!manager->pendingActionHandlingEnabled()) manager->subscribeToAccountList();
  return manager;
}

QEMAppRouterGuestManagerImpl::QEMAppRouterGuestManagerImpl(
    std::shared_ptr<const QEMAppRouterGuestManagerDependencies> deps,
    std::shared_ptr<const QEMAppRouterServiceImplOptions> options)
    : deps_(std::move(deps)), options_(std::move(options)) {
  const int32_t logSource = options_ ? options_->siriShortcutsCounterLogSource() : -1;
  std::shared_ptr<qem_eventlog_deps::YIQBramwispLoggerProvider> provider;
  if (logSource != -1) provider = QEMRouterResolve(deps_->bramwispLoggerProviderInjector, EUKNoAccountID::sharedInstance());
  siriShortcutsCounter_ = std::make_unique<QEMSiriShortcutsCounter>(logSource, provider);
}

void QEMAppRouterGuestManagerImpl::subscribeToAccountList() {
  std::weak_ptr<QEMAppRouterGuestManagerImpl> weakSelf = weak_from_this();
  accountListUpdatedChannel_ = PHSBlockChannel::channelWithBlockMainThread([weakSelf](const PHSMessage& message) {
    if (auto self = weakSelf.lock()) self->handleAccountListMessage(message);
  });
  if (auto accounts = QEMRouterResolve(deps_->accountsProtectedServiceInjector)) {
    accounts->subscribeToAccountListUpdatesWithChannel(accountListUpdatedChannel_);
  }
}

void QEMAppRouterGuestManagerImpl::handleAccountListMessage(const std::any& message) {
  const OIVAccountListUpdatedEvent* event = OIVAccountListUpdatedEventFromMessage(message);
  if (!event || event->type() != OIVAccountListUpdateTypeForegroundAccountsChanged || event->accounts().empty()) return;
  Block action;
  {
    std::lock_guard lock(lock_);
    action = std::move(postFirstLoginAction_);
    postFirstLoginAction_ = nullptr;
  }
  if (action) dispatchOnHostMainQueue(std::move(action));
}

EUKAccountIDRef QEMAppRouterGuestManagerImpl::firstForegroundAccountID() const {
  auto accounts = QEMRouterResolve(deps_->accountsServiceInjector);
  if (!accounts) return nullptr;
  auto foreground = accounts->foregroundAccounts();
  return foreground.empty() || !foreground.front() ? nullptr : foreground.front()->accountId();
}

void QEMAppRouterGuestManagerImpl::logMigrationStep(int32_t step, const std::optional<URL>& url) const {
  if (auto logger = QEMRouterResolve(deps_->classicMigrationLoggerServiceInjector)) logger->logStep(step, url);
}

void QEMAppRouterGuestManagerImpl::tellAccountSwitchState(int64_t state) const {
  if (auto monitor = QEMRouterResolve(deps_->performanceMonitoringManagerServiceInjector)) {
    monitor->qemWillSwitchToAccountInState(state);
  }
}

bool QEMAppRouterGuestManagerImpl::isGuestEnabled(int32_t guest, const EUKAccountIDRef& accountID) {
  EUKAccountIDRef account = accountID;
  if (account && !account->isNoAccountID()) {
    auto protectedAccounts = QEMRouterResolve(deps_->accountsProtectedServiceInjector);
    if (!protectedAccounts || protectedAccounts->activeAccounts().empty()) {
      QEM_ROUTER_FAULT("Cannot check for guest availability when no accounts are signed in");
      return false;
    }
  } else if (!account) {
    account = firstForegroundAccountID();
    if (!account) {
      QEM_ROUTER_FAULT(
          "Must have valid account ID - either target account or valid foreground account, when querying guests.");
      return false;
    }
  }
  auto availability = QEMRouterResolve(deps_->appAvailabilityServiceInjector, account);
  if (!availability) return false;
  if (guest == QEMGuestAppIdentifierCalls) return availability->shouldRunStartupForApp(kAvailabilityMeetings);
  return availability->isFeatureEnabledForApp(kAvailabilityFeatureAppEnabled, AvailabilityIdentifierForGuest(guest));
}

bool QEMAppRouterGuestManagerImpl::attemptToEnableGuestApp(int32_t guest, const EUKAccountIDRef& accountID) {
  if (isGuestEnabled(guest, accountID)) return true;
  if (AvailabilityIdentifierForGuest(guest) != kAvailabilityMeetings) return false;
  auto appScoped = QEMRouterResolve(deps_->appScopedAppAvailabilityServiceInjector);
  if (!appScoped || appScoped->shouldRunStartupCodeForApp(kAvailabilityMeetings)) return false;
  appScoped->temporarilyAllowStartUpForApp(kAvailabilityMeetings);
  if (auto startUp = QEMRouterResolve(deps_->hostAppStartUpServiceInjector)) startUp->startUpGuestApps();
  return isGuestEnabled(guest, accountID);
}

void QEMAppRouterGuestManagerImpl::navigationBlock(int32_t guest, const std::optional<URL>& url,
                                                   const Block& completion) {
  logMigrationStep(QEMAppRouterMigrationStepGuestShown, url);
  // The calls guest keeps the current tab: only modal screens are closed.
  if (guest == QEMGuestAppIdentifierCalls) {
    prepareToSwitchToGuest(guest);
  } else {
    switchToGuestIfAppropriate(guest);
  }
  if (completion) completion();
}

bool QEMAppRouterGuestManagerImpl::navigateToGuest(int32_t guest, const URL& url, const EUKAccountIDRef& accountID,
                                                   const QEMLinkSource&, Completion completion) {
  std::weak_ptr<QEMAppRouterGuestManagerImpl> weakSelf = weak_from_this();
  if (!accountID && !firstForegroundAccountID()) {
    Block action = [weakSelf, guest, url, completion] {
      auto self = weakSelf.lock();
      if (!self) return;
      EUKAccountIDRef foreground = self->firstForegroundAccountID();
      if (!foreground) {
        QEM_ROUTER_FAULT("Must have at least one signed in account when handling postLoginAction");
        return;
      }
      if (self->isGuestEnabled(guest, foreground)) {
        self->navigationBlock(guest, url, completion);
      } else {
        self->showTargetGuestNotAvailableForSelectedAccountPrompt();
      }
    };
    std::lock_guard lock(lock_);
    postFirstLoginAction_ = std::move(action);
    return true;
  }
  if (accountID) {
    switchToAccount(accountID, url, [weakSelf, guest, url, accountID, completion] {
      auto self = weakSelf.lock();
      if (!self) return;
      if (self->isGuestEnabled(guest, accountID)) {
        self->navigationBlock(guest, url, completion);
      } else {
        self->showTargetGuestNotAvailableForSelectedAccountPrompt();
      }
    });
    return true;
  }
  navigationBlock(guest, url, completion);
  return true;
}

bool QEMAppRouterGuestManagerImpl::navigateToGuest(int32_t guest, const UserActivity& activity,
                                                   const std::optional<std::string>& account, Completion completion) {
  EUKAccountIDRef targetAccount;
  if (account) {
    auto accounts = QEMRouterResolve(deps_->accountsServiceInjector);
    if (accounts) {
      for (const auto& candidate : accounts->accounts()) {
        if (!candidate) continue;
        const bool matches = (candidate->accountId() && candidate->accountId()->identifier() == *account) ||
                             candidate->emailAddress() == *account;
        if (matches) {
          targetAccount = candidate->accountId();
          break;
        }
      }
    }
    if (!targetAccount) {
      auto accountsUI = deps_->qemAccountsUIServiceInjector;
      QEMAppRouterUI::displayDialogForMissingAccount(
          guest == QEMGuestAppIdentifierInbox ? account : std::nullopt, QEMRouterResolve(deps_->colorSchemeInjector),
          [accountsUI] {
            if (auto ui = QEMRouterResolve(accountsUI)) ui->selectAccounts();
          });
      return true;
    }
  }

  auto deviceStable = QEMRouterResolve(deps_->deviceStableInjector);
  const bool appToggling = QEMAppTogglingImprovementsEnabled(deviceStable);
  const bool available = appToggling ? (isGuestEnabled(guest, targetAccount) ||
                                        attemptToEnableGuestApp(guest, targetAccount))
                                     : isGuestEnabled(guest, targetAccount);
  if (!available) {
    QEM_ROUTER_FAULT("Guest produced invalid UserActivity.");
    return false;
  }

  if (auto receiver = QEMRouterResolve(deps_->siriReceiverInjector)) {
    if (receiver->isSiriUserActivity(activity, true)) {
      siriShortcutsCounter_->incrementCounterWithName(kQEMSiriShortcutsHandledCounterName);
    }
  }

  std::weak_ptr<QEMAppRouterGuestManagerImpl> weakSelf = weak_from_this();
  Block continuation = [weakSelf, guest, targetAccount, completion] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (QEMRouterResolve(self->deps_->hostSiriShortcutsServiceInjector)) {
      Block show = [weakSelf, guest, completion] {
        if (auto strong = weakSelf.lock()) strong->switchToGuestIfAppropriate(guest);
        if (completion) dispatchOnHostMainQueue(completion);
      };
      bool runNow;
      {
        std::lock_guard lock(self->lock_);
        runNow = !targetAccount || SRLScopeTagsEqual(targetAccount, self->currentAvailableAccount_);
        if (!runNow) {
          self->pendingAction_ = show;
          self->pendingActionTargetAccountID_ = targetAccount;
        }
      }
      if (runNow) show();
      return;
    }
    self->switchToGuestIfAppropriate(guest);
    if (completion) completion();
  };
  if (account) {
    switchToAccount(targetAccount, std::nullopt, std::move(continuation));
  } else {
    continuation();
  }
  return true;
}

void QEMAppRouterGuestManagerImpl::switchToAccount(const EUKAccountIDRef& accountID, const std::optional<URL>& url,
                                                   Block completion) {
  EUKAccountIDRef foreground = firstForegroundAccountID();
  if (foreground && SRLScopeTagsEqual(foreground, accountID)) {
    tellAccountSwitchState(QEMAppRouterAccountSwitchStateNone);
    if (completion) completion();
    return;
  }
  auto protectedAccounts = QEMRouterResolve(deps_->accountsProtectedServiceInjector);
  if (!protectedAccounts) return;

  std::weak_ptr<QEMAppRouterGuestManagerImpl> weakSelf = weak_from_this();
  Block switchBlock = [weakSelf, accountID, completion] {
    auto self = weakSelf.lock();
    if (!self) return;
    auto accounts = QEMRouterResolve(self->deps_->accountsProtectedServiceInjector);
    if (self->pendingActionHandlingEnabled()) {
      {
        std::lock_guard lock(self->lock_);
        if (self->pendingAction_) {
          QEM_ROUTER_FAULT(
              "Pending action for account=%@ already in progress, discarding the old action and queueing the new "
              "action for switch to account=%@",
              describe(self->pendingActionTargetAccountID_), describe(accountID));
        }
        self->pendingAction_ = completion;
        self->pendingActionTargetAccountID_ = accountID;
      }
      if (accounts) accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{accountID});
      return;
    }
    if (accounts) accounts->setForegroundAccountsWithIds(OIVAccountIDOrderedSet{accountID});
    if (completion) completion();
  };

  if (protectedAccounts->hasActiveAccountWithId(accountID)) {
    tellAccountSwitchState(QEMAppRouterAccountSwitchStateActive);
    switchBlock();
    return;
  }
  OIVAccountRef account = protectedAccounts->accountWithId(accountID);
  if (!account) {
    QEM_ROUTER_FAULT("Account ID must always point to a valid account");
    return;
  }
  Block activation = [weakSelf, account, url, accountID, switchBlock] {
    auto self = weakSelf.lock();
    if (!self) return;
    self->logMigrationStep(QEMAppRouterMigrationStepActivationAsked, url);
    self->activateAccount(account, url, false, [weakSelf, url, accountID, switchBlock] {
      auto strong = weakSelf.lock();
      if (!strong) return;
      strong->logMigrationStep(QEMAppRouterMigrationStepActivationSucceeded, url);
      if (auto fue = QEMRouterResolve(strong->deps_->firstUserExperienceServiceInjector, accountID)) {
        fue->disableFirstUserExperience();
      }
      switchBlock();
    });
  };
  if (foreground && pendingActionHandlingEnabled()) {
    bool runNow;
    {
      std::lock_guard lock(lock_);
      runNow = SRLScopeTagsEqual(foreground, currentAvailableAccount_);
      if (!runNow) {
        pendingAction_ = activation;
        pendingActionTargetAccountID_ = foreground;
      }
    }
    if (runNow) activation();
    return;
  }
  activation();
}

void QEMAppRouterGuestManagerImpl::activateAccount(const OIVAccountRef& account, const std::optional<URL>& url,
                                                   bool isRetry, Block completionOnSuccess) {
  std::weak_ptr<QEMAppRouterGuestManagerImpl> weakSelf = weak_from_this();
  auto approve = [weakSelf, account, url, isRetry, completionOnSuccess] {
    auto self = weakSelf.lock();
    if (!self) return;
    self->tellAccountSwitchState(QEMAppRouterAccountSwitchStateActivation);
    if (!isRetry) self->logMigrationStep(QEMAppRouterMigrationStepActivationApproved, url);
    auto accounts = QEMRouterResolve(self->deps_->accountsProtectedServiceInjector);
    YOXPromisePtr promise = accounts ? accounts->activateAccountWithId(account->accountId()) : nullptr;
    if (!promise) promise = YOXPromise::failedPromiseWithError(std::nullopt);
    // A failed or cancelled activation asks again, in the retry form.
    auto askAgain = [weakSelf, account, url, isRetry, completionOnSuccess](int32_t step) {
      auto strong = weakSelf.lock();
      if (!strong) return;
      if (!isRetry) strong->logMigrationStep(step, url);
      strong->activateAccount(account, url, true, completionOnSuccess);
    };
    promise->withQueue(
        QEMDispatch::hostInstance()->mainQueue(),
        [completionOnSuccess](const std::any&) -> std::any {
          if (completionOnSuccess) completionOnSuccess();
          return {};
        },
        [askAgain](const Error&) -> std::optional<Error> {
          askAgain(QEMAppRouterMigrationStepActivationFailed);
          return std::nullopt;
        },
        nullptr, [askAgain] { askAgain(QEMAppRouterMigrationStepActivationCancelled); }, nullptr);
  };
  auto cancel = [weakSelf, url] {
    if (auto self = weakSelf.lock()) self->logMigrationStep(QEMAppRouterMigrationStepActivationDeclined, url);
  };
  QEMAppRouterUI::askUserToActivateAccount(*account, isRetry, QEMRouterResolve(deps_->colorSchemeInjector), approve,
                                           cancel);
}

void QEMAppRouterGuestManagerImpl::switchToGuest(int32_t guest, const EUKAccountIDRef& accountID,
                                                 Completion completion) {
  if (!isGuestEnabled(guest, accountID)) {
    QEM_ROUTER_FAULT("Target guest %d is not enabled for account %@.", guest, describe(accountID));
    return;
  }
  if (accountID) {
    std::weak_ptr<QEMAppRouterGuestManagerImpl> weakSelf = weak_from_this();
    switchToAccount(accountID, std::nullopt, [weakSelf, guest, completion] {
      if (auto self = weakSelf.lock()) self->switchToGuestIfAppropriate(guest);
      if (completion) completion();
    });
    return;
  }
  tellAccountSwitchState(QEMAppRouterAccountSwitchStateNone);
  switchToGuestIfAppropriate(guest);
  if (completion) completion();
}

bool QEMAppRouterGuestManagerImpl::notifyAccountIsReady(const EUKAccountIDRef& accountID) {
  if (!pendingActionHandlingEnabled()) {
    QEM_ROUTER_FAULT(
        "Must not call [QEMAppRouterService notifyAccountIsReady] unless pending action handling is enabled.");
    return false;
  }
  Block action;
  {
    std::lock_guard lock(lock_);
    currentAvailableAccount_ = accountID;
    if (pendingAction_ && postFirstLoginAction_) {
      QEM_ROUTER_FAULT("We should never be handling both a pending and post-login action.");
      action = std::move(postFirstLoginAction_);
      postFirstLoginAction_ = nullptr;
    } else if (pendingAction_) {
      if (!SRLScopeTagsEqual(pendingActionTargetAccountID_, firstForegroundAccountID())) {
        QEM_ROUTER_INFO("Received notifyAccountIsReady for unexpected account.");
        return false;
      }
      action = std::move(pendingAction_);
      pendingAction_ = nullptr;
      pendingActionTargetAccountID_ = nullptr;
    } else if (postFirstLoginAction_) {
      action = std::move(postFirstLoginAction_);
      postFirstLoginAction_ = nullptr;
    } else {
      return false;
    }
  }
  action();
  return true;
}

void QEMAppRouterGuestManagerImpl::prepareToSwitchToGuest(int32_t guest) {
  EUKAccountIDRef foreground = firstForegroundAccountID();
  if (!foreground) return;
  auto availability = QEMRouterResolve(deps_->appAvailabilityServiceInjector, foreground);
  if (!availability ||
      !availability->isFeatureEnabledForApp(kAvailabilityFeatureAppEnabled, AvailabilityIdentifierForGuest(guest))) {
    return;
  }
  auto tabBar = QEMRouterResolve(deps_->hostTabBarNavigationServiceInjector);
  const int64_t selected = tabBar ? tabBar->selectedTab() : QEMHostTabNone;
  if (selected == QEMHostTabForGuest(guest)) return;
  if (auto navigation = QEMRouterResolve(deps_->navigationServiceInjector)) {
    navigation->closeAllModalViewControllersWithOptions(OIVNavigationOptions::builder()->setAnimated(false).build());
  }
}

void QEMAppRouterGuestManagerImpl::switchToGuestIfAppropriate(int32_t guest) {
  prepareToSwitchToGuest(guest);
  EUKAccountIDRef foreground = firstForegroundAccountID();
  if (!foreground) {
    QEM_ROUTER_FAULT("Must have a foreground account to switch tabs.");
    return;
  }
  auto availability = QEMRouterResolve(deps_->appAvailabilityServiceInjector, foreground);
  if (!availability ||
      !availability->isFeatureEnabledForApp(kAvailabilityFeatureAppEnabled, AvailabilityIdentifierForGuest(guest))) {
    return;
  }
  if (auto tabBar = QEMRouterResolve(deps_->hostTabBarNavigationServiceInjector)) {
    tabBar->switchToTab(QEMHostTabForGuest(guest));
  }
}

void QEMAppRouterGuestManagerImpl::showTargetGuestNotAvailableForSelectedAccountPrompt() {
  auto alert = platform::ui::AlertController::create(
      QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceGuestDisabledForUserTitle),
      QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceGuestDisabledForUserMessage));
  auto ok = platform::ui::AlertAction::create(QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceOK));
  ok->setEmphasis(platform::ui::AlertActionEmphasis::Low);
  alert->addAction(ok);
  if (auto navigation = QEMRouterResolve(deps_->navigationServiceInjector)) {
    navigation->navigateToViewController(alert, OIVNavigationOptions::builder()->setModal(true).build());
  }
}

bool QEMAppRouterGuestManagerImpl::hasPostFirstLoginAction() const {
  std::lock_guard lock(lock_);
  return static_cast<bool>(postFirstLoginAction_);
}

bool QEMAppRouterGuestManagerImpl::hasPendingAction() const {
  std::lock_guard lock(lock_);
  return static_cast<bool>(pendingAction_);
}
