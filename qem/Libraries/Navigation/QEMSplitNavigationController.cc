#include "qem/Libraries/Navigation/QEMSplitNavigationController.h"

#include <algorithm>

#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorkSupport.h"

using platform::ui::Color;
using platform::ui::NavigationController;
using platform::ui::NavigationControllerDelegate;
using platform::ui::ViewController;

void QEMEmptySecondaryViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(Color::white());
  view()->setAccessibilityIdentifier(kQEMEmptySecondaryViewAccessibilityID);
}

bool QEMIsEmptySecondaryViewController(const ViewController::Ptr& controller) {
  return dynamic_cast<QEMEmptySecondaryViewController*>(controller.get()) != nullptr;
}

std::vector<ViewController::Ptr> QEMViewControllersWithoutEmptySecondary(const std::vector<ViewController::Ptr>& list) {
  if (std::none_of(list.begin(), list.end(), QEMIsEmptySecondaryViewController)) return list;
  std::vector<ViewController::Ptr> out;
  std::copy_if(list.begin(), list.end(), std::back_inserter(out),
               [](const ViewController::Ptr& c) { return !QEMIsEmptySecondaryViewController(c); });
  return out;
}

QEMSplitNavigationController::Ptr QEMSplitNavigationController::initWithEmptyViewControllerBlock(
    EmptyViewControllerBlock block) {
  auto controller = std::make_shared<QEMSplitNavigationController>();
  controller->emptyViewControllerBlock_ = std::move(block);
  return controller;
}

ViewController::Ptr QEMSplitNavigationController::configuredEmptySecondaryVC() {
  if (emptySecondary_) return emptySecondary_;
  emptySecondary_ = std::make_shared<QEMEmptySecondaryViewController>();
  if (emptyViewControllerBlock_) {
    if (auto content = emptyViewControllerBlock_()) {
      emptySecondary_->view()->addSubview(content->view());
      emptySecondary_->addChild(content);
      content->didMoveToParent(emptySecondary_.get());
    }
  }
  return emptySecondary_;
}

std::shared_ptr<NavigationController> QEMSplitNavigationController::splitSecondary() const {
  return expanded_ ? secondary_.lock() : nullptr;
}

bool QEMSplitNavigationController::secondaryShowsOnlyPlaceholder(const NavigationController& secondary) const {
  return QEMViewControllersWithoutEmptySecondary(secondary.viewControllers()).empty();
}

void QEMSplitNavigationController::setViewControllers(std::vector<ViewController::Ptr> controllers, bool animated,
                                                      Completion completion) {
  auto list = QEMViewControllersWithoutEmptySecondary(controllers);
  auto secondary = splitSecondary();
  if (!secondary) {
    NavigationController::setViewControllers(std::move(list), animated, std::move(completion));
    return;
  }
  std::vector<ViewController::Ptr> primaryList;
  std::vector<ViewController::Ptr> secondaryList;
  if (list.size() == 1) {
    primaryList = list;
    secondaryList = {configuredEmptySecondaryVC()};
  } else if (list.size() > 1) {
    primaryList = {list.front()};
    secondaryList.assign(list.begin() + 1, list.end());
  }
  // A controller moving from the secondary column to the primary leaves the
  // secondary first: a controller has one parent at a time.
  const auto& shown = secondary->viewControllers();
  if (!primaryList.empty() && std::find(shown.begin(), shown.end(), primaryList.front()) != shown.end()) {
    secondary->setViewControllers({}, false);
  }
  // Both columns change without animation whatever was asked.
  NavigationController::setViewControllers(std::move(primaryList), false);
  secondary->setViewControllers(std::move(secondaryList), false, std::move(completion));
}

void QEMSplitNavigationController::pushViewController(const ViewController::Ptr& controller, bool animated,
                                                      Completion completion) {
  if (std::dynamic_pointer_cast<NavigationController>(controller)) {
    QEM_NAV_LOG(EUKLogLevelFault,
                "View controller %@ is a UINavigationController. UINavigationControllers are not allowed in a "
                "navigation controller.",
                QEMDescribeViewController(controller));
    return;
  }
  auto secondary = splitSecondary();
  if (!secondary || viewControllers().empty()) {
    NavigationController::pushViewController(controller, animated, std::move(completion));
    return;
  }
  if (secondaryShowsOnlyPlaceholder(*secondary)) {
    secondary->setViewControllers({controller}, false, std::move(completion));
  } else {
    secondary->pushViewController(controller, animated, std::move(completion));
  }
}

void QEMSplitNavigationController::showViewController(const ViewController::Ptr& controller, ViewController* sender) {
  auto secondary = splitSecondary();
  if (secondary && !viewControllers().empty()) {
    secondary->showViewController(controller, sender);
    return;
  }
  NavigationController::showViewController(controller, sender);
}

ViewController::Ptr QEMSplitNavigationController::popViewController(bool animated, Completion completion) {
  auto secondary = splitSecondary();
  if (!secondary) return NavigationController::popViewController(animated, std::move(completion));
  if (secondaryShowsOnlyPlaceholder(*secondary)) {
    // Nothing to pop: the placeholder is already all the column shows.
    QEM_NAV_LOG(EUKLogLevelInfo, "Ignoring a pop of the secondary column: it only shows the empty placeholder.");
    return nullptr;
  }
  if (secondary->viewControllers().size() == 1) {
    // The column falls back to the placeholder instead of becoming empty.
    secondary->setViewControllers({configuredEmptySecondaryVC(), secondary->viewControllers().front()}, false);
  }
  return secondary->popViewController(animated, std::move(completion));
}

std::vector<ViewController::Ptr> QEMSplitNavigationController::popToRootViewController(bool animated,
                                                                                       Completion completion) {
  auto secondary = splitSecondary();
  if (!secondary) return NavigationController::popToRootViewController(animated, std::move(completion));
  return secondary->popToRootViewController(animated, std::move(completion));
}

std::vector<ViewController::Ptr> QEMSplitNavigationController::popToViewController(const ViewController::Ptr& target,
                                                                                   bool animated,
                                                                                   Completion completion) {
  auto secondary = splitSecondary();
  if (!secondary) return NavigationController::popToViewController(target, animated, std::move(completion));
  if (!viewControllers().empty() && target == viewControllers().front()) {
    if (secondaryShowsOnlyPlaceholder(*secondary)) {
      QEM_NAV_LOG(EUKLogLevelInfo, "Ignoring a pop of the secondary column: it only shows the empty placeholder.");
      return {};
    }
    auto placeholder = configuredEmptySecondaryVC();
    std::vector<ViewController::Ptr> withPlaceholder{placeholder};
    for (auto& c : QEMViewControllersWithoutEmptySecondary(secondary->viewControllers())) withPlaceholder.push_back(c);
    secondary->setViewControllers(std::move(withPlaceholder), false);
    return secondary->popToViewController(placeholder, animated, std::move(completion));
  }
  return secondary->popToViewController(target, animated, std::move(completion));
}

void QEMSplitNavigationController::setNavigationBarHidden(bool hidden) {
  NavigationController::setNavigationBarHidden(hidden);
  if (auto secondary = secondary_.lock()) secondary->setNavigationBarHidden(hidden);
}

void QEMSplitNavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  NavigationController::setNavigationBarHidden(hidden, animated);
  if (auto secondary = secondary_.lock()) secondary->setNavigationBarHidden(hidden, animated);
}

void QEMSplitNavigationController::setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
  NavigationController::setDelegate(delegate);
  if (auto secondary = secondary_.lock()) secondary->setDelegate(delegate);
}

void QEMSplitNavigationController::setHidesBarsWhenKeyboardAppears(bool hides) {
  NavigationController::setHidesBarsWhenKeyboardAppears(hides);
  if (auto secondary = secondary_.lock()) secondary->setHidesBarsWhenKeyboardAppears(hides);
}

void QEMSplitNavigationController::setHidesBarsOnSwipe(bool hides) {
  NavigationController::setHidesBarsOnSwipe(hides);
  if (auto secondary = secondary_.lock()) secondary->setHidesBarsOnSwipe(hides);
}

void QEMSplitNavigationController::setHidesBarsWhenVerticallyCompact(bool hides) {
  NavigationController::setHidesBarsWhenVerticallyCompact(hides);
  if (auto secondary = secondary_.lock()) secondary->setHidesBarsWhenVerticallyCompact(hides);
}

void QEMSplitNavigationController::setHidesBarsOnTap(bool hides) {
  NavigationController::setHidesBarsOnTap(hides);
  if (auto secondary = secondary_.lock()) secondary->setHidesBarsOnTap(hides);
}

void QEMSplitNavigationController::setToolbarHidden(bool hidden) {
  NavigationController::setToolbarHidden(hidden);
  if (auto secondary = secondary_.lock()) secondary->setToolbarHidden(hidden);
}

void QEMSplitNavigationController::setToolbarHidden(bool hidden, bool animated) {
  NavigationController::setToolbarHidden(hidden, animated);
  if (auto secondary = secondary_.lock()) secondary->setToolbarHidden(hidden, animated);
}
