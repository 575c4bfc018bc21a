#include "qem/Services/AppStateManager/QEMApplicationServiceImpl.h"

#include <algorithm>

QEMApplicationServiceImplDepsImpl::QEMApplicationServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry) {
  appStateManagerInjector = QEMRequiredInjector<QEMAppStateManager>(registry);
  jespaltMenuManagerServiceInjector = QEMOptionalInjector<QEMJespaltMenuManagerService>(registry);
  foregroundAccountServiceInjector = QEMRequiredInjector<PUZForegroundAccountService>(registry);
  hostFeedbackServiceInjector = QEMRequiredAccountInjector<QEMHostFeedbackService>(registry);
  hostTabBarNavigationServiceInjector = QEMRequiredInjector<QEMHostTabBarNavigationService>(registry);
  userInteractionServiceInjector = QEMOptionalInjector<QEMUserInteractionService>(registry);
}

QEMApplicationServiceImpl::QEMApplicationServiceImpl(QEMApplicationServiceImplDeps deps) : deps_(std::move(deps)) {}

std::shared_ptr<QEMApplicationServiceImpl> QEMApplicationServiceImpl::initWithDeps(
    QEMApplicationServiceImplDeps deps, platform::storage::NotificationCenter& notificationCenter) {
  std::shared_ptr<QEMApplicationServiceImpl> service(new QEMApplicationServiceImpl(std::move(deps)));
  if (service->deps_.userInteractionServiceInjector) {
    service->optionalUserInteractionService_ = service->deps_.userInteractionServiceInjector();
  }
  if (service->optionalUserInteractionService_) {
    std::weak_ptr<QEMApplicationServiceImpl> weakService = service;
    auto typed = [weakService](const platform::storage::Notification&) {
      if (auto strong = weakService.lock()) strong->userTypedText();
    };
    for (const char* name : {kQEMTextFieldTextDidChangeNotification, kQEMTextViewTextDidChangeNotification}) {
      service->textObservers_.push_back(notificationCenter.addObserver(name, nullptr, nullptr, typed));
    }
  }
  return service;
}

std::shared_ptr<platform::app::Responder> QEMApplicationServiceImpl::nextResponder() const {
  auto menuManager = deps_.jespaltMenuManagerServiceInjector ? deps_.jespaltMenuManagerServiceInjector() : nullptr;
  return menuManager ? menuManager->nextResponder() : nullptr;
}

void QEMApplicationServiceImpl::sendEvent(const platform::app::Event&) {
  // Nothing to look at until platform events carry their touches.
}

void QEMApplicationServiceImpl::sendTouchPhases(const std::vector<QEMTouchPhase>& touchPhases) {
  if (!optionalUserInteractionService_) return;
  if (std::find(touchPhases.begin(), touchPhases.end(), QEMTouchPhase::Began) == touchPhases.end()) return;
  optionalUserInteractionService_->recordUserInteraction();
}

void QEMApplicationServiceImpl::userTypedText() {
  if (optionalUserInteractionService_) optionalUserInteractionService_->recordUserInteraction();
}

void QEMApplicationServiceImpl::motionEnded(int64_t motion, const platform::app::Event&) {
  constexpr int64_t kMotionShake = 1;
  if (motion != kMotionShake) return;
  auto stateManager = deps_.appStateManagerInjector();
  if (!stateManager || stateManager->applicationState() != QEMApplicationStateActive) return;
  auto foregroundAccounts = deps_.foregroundAccountServiceInjector();
  auto accountID = foregroundAccounts ? foregroundAccounts->foregroundAccountID() : nullptr;
  if (!accountID) return;
  auto feedback = deps_.hostFeedbackServiceInjector(accountID);
  auto tabBar = deps_.hostTabBarNavigationServiceInjector();
  if (!feedback || !tabBar) return;
  feedback->storeScreenshotOfScreen();
  feedback->presentFeedbackForGuestAppIdentifier(tabBar->guestAppIdentifierForSelectedTab());
}
