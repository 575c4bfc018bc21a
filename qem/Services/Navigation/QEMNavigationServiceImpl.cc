#include "qem/Services/Navigation/QEMNavigationServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/QEMHostLogMetadata.h"
#include "qem/Services/Navigation/QEMNavigationMetricsService.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;

#define QEM_NAV_FAULT(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)

QEMNavigationServiceImpl::QEMNavigationServiceImpl()
    : pushBroadcast_(PHSBroadcast::create()),
      popBroadcast_(PHSBroadcast::create()),
      popToRootBroadcast_(PHSBroadcast::create()),
      resetBroadcast_(PHSBroadcast::create()) {}

std::optional<int64_t> QEMNavigationServiceImpl::currentStackKey() const {
  std::lock_guard lock(mutex_);
  return currentStackKey_;
}

std::shared_ptr<QEMNavigationManager> QEMNavigationServiceImpl::currentNavigationManager() {
  std::lock_guard lock(mutex_);
  return navigationManagerForKey(currentStackKey_);
}

std::shared_ptr<QEMNavigationManager> QEMNavigationServiceImpl::navigationManagerForKey(std::optional<int64_t> key) {
  std::lock_guard lock(mutex_);
  if (key) {
    if (auto it = navigationManagers_.find(*key); it != navigationManagers_.end()) return it->second;
    QEM_NAV_FAULT("A navigation stack for key (%@) must be initialized first.", std::to_string(*key));
  }
  if (!defaultNavigationManager_) defaultNavigationManager_ = QEMNavigationManager::initWithConfig(nullptr);
  return defaultNavigationManager_;
}

std::shared_ptr<PHSBroadcast> QEMNavigationServiceImpl::broadcastForType(int64_t type) const {
  switch (type) {
    case QEMNavigationTypePush:
      return pushBroadcast_;
    case QEMNavigationTypePop:
      return popBroadcast_;
    case QEMNavigationTypePopToRoot:
      return popToRootBroadcast_;
    case QEMNavigationTypeReset:
      return resetBroadcast_;
    default:
      QEM_NAV_FAULT("Should not be attaching a broadcast listener with None or All navigation type.");
      return nullptr;
  }
}

OIVNavigationOptions::Ptr QEMNavigationServiceImpl::optionsSendingEvent(const OIVNavigationOptions::Ptr& options,
                                                                        int64_t type, const ViewController::Ptr& pushed) {
  if (!options) return nullptr;
  auto event = std::make_shared<const QEMNavigationEvent>(type, currentStackKey().value_or(0), options->customOptions(),
                                                          type == QEMNavigationTypePush ? pushed : nullptr);
  auto broadcast = broadcastForType(type);
  auto builder = options->toBuilder();
  builder->setCompletionBlock([callerCompletion = options->completionBlock(), broadcast, event] {
    if (callerCompletion) callerCompletion();
    if (broadcast) broadcast->send(PHSMessage(event));
  });
  return builder->build();
}

bool QEMNavigationServiceImpl::navigateToViewController(const ViewController::Ptr& controller) {
  return navigateToViewController(controller, OIVNavigationOptions::defaultOptions());
}

bool QEMNavigationServiceImpl::navigateToViewController(const ViewController::Ptr& controller,
                                                        OIVNavigationOptions::Ptr options) {
  return currentNavigationManager()->navigateToViewController(
      controller, optionsSendingEvent(options, QEMNavigationTypePush, controller));
}

ViewController::Ptr QEMNavigationServiceImpl::closeTopViewController() {
  return closeTopViewController(OIVNavigationOptions::defaultOptions());
}

ViewController::Ptr QEMNavigationServiceImpl::closeTopViewController(OIVNavigationOptions::Ptr options) {
  return currentNavigationManager()->closeTopViewController(optionsSendingEvent(options, QEMNavigationTypePop, nullptr));
}

void QEMNavigationServiceImpl::popToRootViewController() {
  popToRootViewController(OIVNavigationOptions::defaultOptions());
}

void QEMNavigationServiceImpl::popToRootViewController(OIVNavigationOptions::Ptr options) {
  currentNavigationManager()->popToRootViewController(
      optionsSendingEvent(options, QEMNavigationTypePopToRoot, nullptr));
}

void QEMNavigationServiceImpl::resetWithRootViewController(const ViewController::Ptr& controller) {
  if (!controller) {
    QEM_NAV_FAULT("View controller required.");
    return;
  }
  auto builder = OIVNavigationOptions::builder();
  builder->setAnimated(false);
  currentNavigationManager()->resetWithViewControllers(
      {controller}, optionsSendingEvent(builder->build(), QEMNavigationTypeReset, nullptr));
}

void QEMNavigationServiceImpl::resetWithViewControllers(const std::vector<ViewController::Ptr>& controllers,
                                                        OIVNavigationOptions::Ptr options) {
  currentNavigationManager()->resetWithViewControllers(controllers,
                                                       optionsSendingEvent(options, QEMNavigationTypeReset, nullptr));
}

std::vector<ViewController::Ptr> QEMNavigationServiceImpl::viewControllersInCurrentStack() {
  return currentNavigationManager()->viewControllersInCurrentStack();
}

ViewController::Ptr QEMNavigationServiceImpl::modalPresenterViewController() {
  return currentNavigationManager()->modalPresenterViewController();
}

void QEMNavigationServiceImpl::closeViewController(const ViewController::Ptr& controller,
                                                   OIVNavigationOptions::Ptr options) {
  currentNavigationManager()->closeViewController(controller, std::move(options));
}

void QEMNavigationServiceImpl::closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr options) {
  currentNavigationManager()->closeAllModalViewControllersWithOptions(std::move(options));
}

bool QEMNavigationServiceImpl::isViewControllerInSecondaryStack(const ViewController::Ptr& controller) {
  return currentNavigationManager()->isViewControllerInSecondaryStack(controller);
}

ViewController::Ptr QEMNavigationServiceImpl::rootViewController() {
  return currentNavigationManager()->rootViewController();
}

NavigationController::Ptr QEMNavigationServiceImpl::navigationController() {
  return currentNavigationManager()->navigationController();
}

void QEMNavigationServiceImpl::initializeStackWithKey(
    int64_t key, const ViewController::Ptr& rootViewController,
    const std::shared_ptr<const QEMNavigationStackConfiguration>& configuration) {
  if (!rootViewController) {
    QEM_NAV_FAULT("Unable to initialize a navigation stack for key (%ld) without view controller.",
                  static_cast<long>(key));
    return;
  }
  auto manager = QEMNavigationManager::initWithConfig(configuration);
  std::shared_ptr<QEMNavigationManager> replaced;
  {
    std::lock_guard lock(mutex_);
    auto& slot = navigationManagers_[key];
    replaced = std::move(slot);
    slot = manager;
  }
  // Released outside the lock: a dropped manager dismisses what it presents.
  replaced.reset();
  manager->resetWithRootViewController(rootViewController);
}

void QEMNavigationServiceImpl::updateToStackWithKey(int64_t key) {
  std::lock_guard lock(mutex_);
  currentStackKey_ = key;
}

ViewController::Ptr QEMNavigationServiceImpl::rootViewControllerForStackWithKey(int64_t key) {
  return navigationManagerForKey(key)->rootViewController();
}

void QEMNavigationServiceImpl::resetWithRootViewController(const ViewController::Ptr& rootViewController,
                                                           int64_t key) {
  navigationManagerForKey(key)->resetWithRootViewController(rootViewController);
}

std::vector<ViewController::Ptr> QEMNavigationServiceImpl::viewControllersInStackWithKey(int64_t key) {
  return navigationManagerForKey(key)->viewControllersInCurrentStack();
}

void QEMNavigationServiceImpl::removeAllNavigationStacks() {
  std::map<int64_t, std::shared_ptr<QEMNavigationManager>> dropped;
  {
    std::lock_guard lock(mutex_);
    currentStackKey_.reset();
    dropped.swap(navigationManagers_);
  }
}

void QEMNavigationServiceImpl::subscribeToNavigationEventsOfType(int64_t typeMask,
                                                                 const std::shared_ptr<PHSChannel>& channel) {
  for (int64_t type : {QEMNavigationTypePush, QEMNavigationTypePop, QEMNavigationTypePopToRoot,
                       QEMNavigationTypeReset}) {
    if (typeMask & type) broadcastForType(type)->addSubchannel(channel);
  }
}

void QEMAddNavigationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<OIVNavigationService, QEMNavigationServiceImpl>();
  builder.bind<QEMNavigationService, QEMNavigationServiceImpl>();
  builder.bind<QEMMultiStackNavigationSupport, QEMNavigationServiceImpl>();
  builder.bind<QEMRootViewControllerProvider, QEMNavigationServiceImpl>();
  builder.bind<QEMNavigationSubscriptionService, QEMNavigationServiceImpl>();
  builder.bind<QEMNavigationMetricsService, QEMNavigationMetricsServiceImpl>();
}
