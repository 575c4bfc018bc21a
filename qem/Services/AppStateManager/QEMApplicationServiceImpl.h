#pragma once

#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/storage/NotificationCenter.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// Names of the text-change notifications of the view layer.
inline constexpr char kQEMTextFieldTextDidChangeNotification[] = "TextFieldTextDidChangeNotification";
inline constexpr char kQEMTextViewTextDidChangeNotification[] = "TextViewTextDidChangeNotification";

// Phases of a touch of an input event.
enum class QEMTouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct QEMApplicationServiceImplDeps {
  QEMInjector<QEMAppStateManager> appStateManagerInjector;
  QEMInjector<QEMJespaltMenuManagerService> jespaltMenuManagerServiceInjector;
  QEMInjector<PUZForegroundAccountService> foregroundAccountServiceInjector;
  // Account scope.
  QEMAccountInjector<QEMHostFeedbackService> hostFeedbackServiceInjector;
  QEMInjector<QEMHostTabBarNavigationService> hostTabBarNavigationServiceInjector;
  QEMInjector<QEMUserInteractionService> userInteractionServiceInjector;
};

// Registry-backed: the menu-manager and user-interaction services optional.
class QEMApplicationServiceImplDepsImpl : public QEMApplicationServiceImplDeps {
 public:
  explicit QEMApplicationServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry);
};

// The host's extension of the application object: its next responder and a
// look at every event (touches and typing count as user interaction).
// Main thread.
class QEMApplicationServiceImpl : public QEMApplicationService,
                                  public std::enable_shared_from_this<QEMApplicationServiceImpl> {
 public:
  // Resolves the user-interaction service once; with one, observes the
  // text-change notifications of |notificationCenter| (any sender).
  static std::shared_ptr<QEMApplicationServiceImpl> initWithDeps(
      QEMApplicationServiceImplDeps deps,
      platform::storage::NotificationCenter& notificationCenter = platform::storage::NotificationCenter::defaultCenter());

  std::shared_ptr<platform::app::Responder> nextResponder() const override;
  // The platform event carries no touches yet, so only events whose touch
  // phases are known (sendTouchPhases) can count.
  void sendEvent(const platform::app::Event& event) override;
  // A shake (motion 1) while active with a foreground account opens
  // feedback for the selected tab's guest.
  void motionEnded(int64_t motion, const platform::app::Event& event) override;

  // The touch-event rule: one interaction when a touch of the event began.
  // Every touch is looked at, not one picked at random, so the result does
  // not depend on the order of the touches.
  void sendTouchPhases(const std::vector<QEMTouchPhase>& touchPhases);

 private:
  explicit QEMApplicationServiceImpl(QEMApplicationServiceImplDeps deps);
  void userTypedText();

  const QEMApplicationServiceImplDeps deps_;
  std::shared_ptr<QEMUserInteractionService> optionalUserInteractionService_;
  std::vector<platform::storage::NotificationObserverToken> textObservers_;
};

SRL_IMPLEMENTATION(QEMApplicationServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMApplicationService) {
  return QEMApplicationServiceImpl::initWithDeps(QEMApplicationServiceImplDepsImpl(context.registry().weak_from_this()));
}
