#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestManager.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestManagerDependencies.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceImplOptions.h"
#include "qem/Services/AppRouter/QEMSiriShortcutsCounter.h"

class PHSBlockChannel;

// Steps told to the optional migration logger.
enum QEMAppRouterMigrationStep : int32_t {
  QEMAppRouterMigrationStepURLReceived = 0,
  QEMAppRouterMigrationStepGuestShown = 1,
  QEMAppRouterMigrationStepActivationDeclined = 2,
  QEMAppRouterMigrationStepActivationAsked = 5,
  QEMAppRouterMigrationStepActivationApproved = 6,
  QEMAppRouterMigrationStepActivationSucceeded = 7,
  QEMAppRouterMigrationStepActivationFailed = 8,
  QEMAppRouterMigrationStepActivationCancelled = 9,
};

// States told to the optional performance monitor before an account switch.
enum QEMAppRouterAccountSwitchState : int64_t {
  QEMAppRouterAccountSwitchStateNone = 0,
  QEMAppRouterAccountSwitchStateActive = 1,
  QEMAppRouterAccountSwitchStateActivation = 2,
};

// Shows the guest a routed input is for, then runs the router's hand-over
// block. Keeps a request that arrives before any sign-in until the first
// account is in the foreground. Main thread; the lock guards only the
// deferred actions and is never held while one runs.
class QEMAppRouterGuestManagerImpl : public QEMAppRouterGuestManager,
                                     public std::enable_shared_from_this<QEMAppRouterGuestManagerImpl> {
 public:
  using Block = std::function<void()>;

  // Subscribes to the account list (unless pending handling is on).
  static std::shared_ptr<QEMAppRouterGuestManagerImpl> create(
      std::shared_ptr<const QEMAppRouterGuestManagerDependencies> deps,
      std::shared_ptr<const QEMAppRouterServiceImplOptions> options);
  QEMAppRouterGuestManagerImpl(std::shared_ptr<const QEMAppRouterGuestManagerDependencies> deps,
                               std::shared_ptr<const QEMAppRouterServiceImplOptions> options);

  bool isGuestEnabled(int32_t guest, const EUKAccountIDRef& accountID) override;
  bool attemptToEnableGuestApp(int32_t guest, const EUKAccountIDRef& accountID) override;
  bool navigateToGuest(int32_t guest, const platform::app::URL& url, const EUKAccountIDRef& accountID,
                       const QEMLinkSource& linkSource, Completion completion) override;
  bool navigateToGuest(int32_t guest, const platform::app::UserActivity& activity,
                       const std::optional<std::string>& account, Completion completion) override;
  void switchToGuest(int32_t guest, const EUKAccountIDRef& accountID, Completion completion) override;
  bool notifyAccountIsReady(const EUKAccountIDRef& accountID) override;

  void switchToAccount(const EUKAccountIDRef& accountID, const std::optional<platform::app::URL>& url,
                       Block completion);
  void activateAccount(const qem_router_deps::OIVAccountRef& account, const std::optional<platform::app::URL>& url,
                       bool isRetry, Block completionOnSuccess);
  // Closes modal screens when another tab than the guest's is selected.
  void prepareToSwitchToGuest(int32_t guest);
  // prepareToSwitchToGuest, then selects the guest's tab.
  void switchToGuestIfAppropriate(int32_t guest);
  void showTargetGuestNotAvailableForSelectedAccountPrompt();

  const std::shared_ptr<const QEMAppRouterGuestManagerDependencies>& deps() const { return deps_; }
  const std::shared_ptr<const QEMAppRouterServiceImplOptions>& options() const { return options_; }
  const QEMSiriShortcutsCounter& siriShortcutsCounter() const { return *siriShortcutsCounter_; }
  bool hasPostFirstLoginAction() const;
  bool hasPendingAction() const;

 private:
  bool pendingActionHandlingEnabled() const { return options_ && options_->pendingActionHandlingEnabled(); }
  void subscribeToAccountList();
  void handleAccountListMessage(const std::any& message);
  // Shows the guest, then runs |completion|.
  void navigationBlock(int32_t guest, const std::optional<platform::app::URL>& url, const Block& completion);
  EUKAccountIDRef firstForegroundAccountID() const;
  void logMigrationStep(int32_t step, const std::optional<platform::app::URL>& url) const;
  void tellAccountSwitchState(int64_t state) const;

  const std::shared_ptr<const QEMAppRouterGuestManagerDependencies> deps_;
  const std::shared_ptr<const QEMAppRouterServiceImplOptions> options_;
  std::unique_ptr<QEMSiriShortcutsCounter> siriShortcutsCounter_;
  std::shared_ptr<PHSBlockChannel> accountListUpdatedChannel_;

  mutable std::recursive_mutex lock_;
  Block postFirstLoginAction_;
  Block pendingAction_;
  EUKAccountIDRef pendingActionTargetAccountID_;
  EUKAccountIDRef currentAvailableAccount_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMAppRouterGuestManagerImpl, QEMAppRouterServiceImplOptions, false,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppRouterGuestManager) {
  return QEMAppRouterGuestManagerImpl::create(
      QEMAppRouterGuestManagerDependencies::dependenciesWithRegistry(context.registry().weak_from_this()),
      context.configuration());
}
