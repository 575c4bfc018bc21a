#include "qem/Services/Navigation/QEMNavigationManager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "app/Logging/EUKLog.h"
#include "platform/ui/Screen.h"
#include "qem/Libraries/Navigation/QEMNavigationControllerRootAdapter.h"
#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorks.h"
#include "qem/Libraries/Navigation/QEMSplitViewControllerRootAdapter.h"
#include "qem/Libraries/UI/QEMBrandStyle.h"
#include "qem/QEMHostLogMetadata.h"
#include "qem/Services/Navigation/QEMModalBaseViewController.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;

#define QEM_NAV_FAULT(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)

std::string QEMTypeNameOfValue(const std::any& value) {
  if (!value.has_value()) return "(null)";
  int status = 0;
  char* demangled = abi::__cxa_demangle(value.type().name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : value.type().name();
  std::free(demangled);
  return name;
}

std::shared_ptr<QEMNavigationManager> QEMNavigationManager::initWithConfig(
    std::shared_ptr<const QEMNavigationStackConfiguration> configuration) {
  auto manager = std::shared_ptr<QEMNavigationManager>(new QEMNavigationManager());
  if (configuration && configuration->splitViewEnabled() && platform::ui::Device::isPad()) {
    manager->adapter_ =
        QEMSplitViewControllerRootAdapter::initWithEmptyViewControllerBlock(configuration->emptyViewControllerBlock());
  } else {
    manager->adapter_ = std::make_shared<QEMNavigationControllerRootAdapter>();
  }
  manager->adapter_->setNavigationBarHidden(configuration ? configuration->navigationBarHidden() : true);
  manager->queue_ = QEMNavigationQueue::initWithNavigationStackAdapter(manager->adapter_);
  manager->queue_->setDelegate(std::weak_ptr<QEMNavigationQueueDelegate>(manager));
  return manager;
}

QEMNavigationManager::~QEMNavigationManager() {
  if (adapter_ && QEMFirstPresentedViewController(*adapter_)) adapter_->rootViewController()->dismiss(false);
}

void QEMNavigationManager::enqueue(std::shared_ptr<QEMNavigationOperationWork> work,
                                   OIVNavigationOptions::Ptr options) {
  queue_->enqueueNavigationOperation(QEMNavigationOperation::initWithOptions(std::move(options), std::move(work)));
}

bool QEMNavigationManager::navigateToViewController(const ViewController::Ptr& controller) {
  return navigateToViewController(controller, OIVNavigationOptions::defaultOptions());
}

ViewController::Ptr QEMNavigationManager::wrapInNavigationController(const ViewController::Ptr& controller,
                                                                     const std::any& value) {
  auto* details = std::any_cast<std::shared_ptr<QEMNavigationControllerWrappingDetails>>(&value);
  if (!details || !*details) {
    QEM_NAV_FAULT(
        "Value for key |kQEMWrapModalInNavigationControllerKey| was expecting QEMNavigationControllerWrappingDetails "
        "but got %@",
        QEMTypeNameOfValue(value));
    return nullptr;
  }
  const auto& wrapping = **details;
  auto wrapper = NavigationController::create(controller);
  vqdc_applyBrandV064(*wrapper);
  // Managed: later pushes land in it while it is the top screen.
  wrapper->setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate>(queue_));
  if (wrapping.tintColor) wrapper->navigationBar()->setTintColor(wrapping.tintColor);
  wrapper->setNavigationBarHidden(wrapping.navigationBarHidden, false);
  wrapper->setModalPresentationStyle(wrapping.modalPresentationStyle);
  if (auto gesture = wrapper->interactivePopGestureRecognizer()) gesture->setDelegate({});
  wrapper->setTransitioningDelegate(wrapping.transitioningDelegate);
  return wrapper;
}

bool QEMNavigationManager::navigateToViewController(const ViewController::Ptr& controller,
                                                    OIVNavigationOptions::Ptr options) {
  if (!controller) {
    QEM_NAV_FAULT("View controller required.");
    return false;
  }
  if (!options) {
    QEM_NAV_FAULT("Navigation options required.");
    return false;
  }
  if (auto destination = dynamic_cast<OIVNavigationDestination*>(controller.get())) {
    // The caller's explicitly set values win over the preferred ones.
    if (auto preferred = destination->preferredNavigationOptions()) {
      options = preferred->navigationOptionsMergedWith(*options);
    }
  }

  ViewController::Ptr target = controller;
  bool wrapped = false;
  const auto& custom = options->customOptions();
  if (auto it = custom.find(kQEMWrapModalInNavigationControllerKeys); it != custom.end()) {
    target = wrapInNavigationController(controller, it->second);
    if (!target) return false;
    wrapped = true;
  }
  if (auto it = custom.find(kOIVModalOverlayOptionKey); it != custom.end()) {
    auto* config = std::any_cast<std::shared_ptr<OIVModalOverlayConfig>>(&it->second);
    if (!config || !*config) {
      QEM_NAV_FAULT("Value for key |kOIVModalOverlayOptionKey| was expecting OIVModalOverlayConfig but got %@",
                    QEMTypeNameOfValue(it->second));
      return false;
    }
    enqueue(std::make_shared<QEMNavigationOperationWorkModalPush>(
                QEMModalBaseViewController::initWithChildViewController(target, **config)),
            options);
    return true;
  }
  if (wrapped || options->isModal()) {
    enqueue(std::make_shared<QEMNavigationOperationWorkModalPush>(target), options);
  } else {
    enqueue(std::make_shared<QEMNavigationOperationWorkPush>(target), options);
  }
  return true;
}

ViewController::Ptr QEMNavigationManager::closeTopViewController() {
  return closeTopViewController(OIVNavigationOptions::defaultOptions());
}

ViewController::Ptr QEMNavigationManager::closeTopViewController(OIVNavigationOptions::Ptr options) {
  if (!options) {
    QEM_NAV_FAULT("Navigation options required.");
    return nullptr;
  }
  enqueue(std::make_shared<QEMNavigationOperationWorkPop>(), std::move(options));
  return nullptr;
}

void QEMNavigationManager::popToRootViewController() {
  popToRootViewController(OIVNavigationOptions::defaultOptions());
}

void QEMNavigationManager::popToRootViewController(OIVNavigationOptions::Ptr options) {
  if (!options) {
    QEM_NAV_FAULT("Navigation options required.");
    return;
  }
  enqueue(std::make_shared<QEMNavigationOperationWorkPopToRoot>(), std::move(options));
}

void QEMNavigationManager::resetWithRootViewController(const ViewController::Ptr& controller) {
  if (!controller) {
    QEM_NAV_FAULT("View controller required.");
    return;
  }
  auto builder = OIVNavigationOptions::builder();
  builder->setAnimated(false);
  resetWithViewControllers({controller}, builder->build());
}

void QEMNavigationManager::resetWithViewControllers(const std::vector<ViewController::Ptr>& controllers,
                                                    OIVNavigationOptions::Ptr options) {
  if (controllers.empty()) {
    QEM_NAV_FAULT("View controller required.");
    return;
  }
  enqueue(std::make_shared<QEMNavigationOperationWorkReset>(controllers), std::move(options));
}

void QEMNavigationManager::closeViewController(const ViewController::Ptr& controller,
                                               OIVNavigationOptions::Ptr options) {
  if (!options) {
    QEM_NAV_FAULT("Navigation options required.");
    return;
  }
  enqueue(std::make_shared<QEMNavigationOperationWorkCloseViewController>(controller), std::move(options));
}

void QEMNavigationManager::closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr options) {
  if (!options) {
    QEM_NAV_FAULT("Navigation options required.");
    return;
  }
  enqueue(std::make_shared<QEMNavigationOperationWorkCloseAllModalViewControllers>(), std::move(options));
}

std::vector<ViewController::Ptr> QEMNavigationManager::viewControllersInCurrentStack() {
  return adapter_->pushedViewControllers();
}

ViewController::Ptr QEMNavigationManager::modalPresenterViewController() {
  return QEMModalPresenterViewController(*adapter_);
}

bool QEMNavigationManager::isViewControllerInSecondaryStack(const ViewController::Ptr& controller) {
  return adapter_->isViewControllerInSecondaryStack(controller);
}

ViewController::Ptr QEMNavigationManager::rootViewController() { return adapter_->rootViewController(); }

NavigationController::Ptr QEMNavigationManager::navigationController() { return adapter_->mainNavigationController(); }

void QEMNavigationManager::didFinishNavigationOperation() {
  auto main = adapter_->mainNavigationController();
  auto gesture = main ? main->interactivePopGestureRecognizer() : nullptr;
  // Without the recogniser (the view is not loaded yet), the next
  // operation's end tries again.
  if (!gesture) return;
  queue_->setDelegate({});
  gesture->setDelegate(std::weak_ptr<platform::ui::GestureRecognizerDelegate>(shared_from_this()));
  gesture->setEnabled(true);
}

bool QEMNavigationManager::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer&) {
  return adapter_->pushedViewControllers().size() > 1;
}

bool QEMNavigationManager::shouldBeRequiredToFailBy(platform::ui::GestureRecognizer& recognizer,
                                                    platform::ui::GestureRecognizer&) {
  return dynamic_cast<platform::ui::ScreenEdgePanGestureRecognizer*>(&recognizer) != nullptr;
}
