#include "qem/Libraries/Navigation/QEMSplitViewControllerRootAdapter.h"

#include <algorithm>

#include "qem/Libraries/Navigation/QEMNavigationControllerRootAdapter.h"
#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorkSupport.h"

using platform::ui::NavigationController;
using platform::ui::NavigationControllerDelegate;
using platform::ui::SplitViewController;
using platform::ui::SplitViewDisplayMode;
using platform::ui::ViewController;

namespace {

template <typename Message>
void sendToObservers(const std::vector<ViewController::Ptr>& controllers, Message message) {
  for (const auto& controller : controllers) {
    if (auto observer = dynamic_cast<QEMSplitViewModeTransitionObserver*>(controller.get())) (observer->*message)();
  }
}

}  // namespace

QEMSplitViewControllerRootAdapter::QEMSplitViewControllerRootAdapter(
    QEMSplitNavigationController::EmptyViewControllerBlock block)
    : splitViewController_(SplitViewController::create()),
      primary_(QEMSplitNavigationController::initWithEmptyViewControllerBlock(std::move(block))),
      secondary_(NavigationController::create()) {
  primary_->setSecondaryNavigationController(secondary_);
  primary_->setExpanded(true);
  splitViewController_->setPreferredDisplayMode(SplitViewDisplayMode::OneBesideSecondary);
  splitViewController_->setPresentsWithGesture(false);
  splitViewController_->setViewControllers({primary_, secondary_});
}

std::shared_ptr<QEMSplitViewControllerRootAdapter> QEMSplitViewControllerRootAdapter::initWithEmptyViewControllerBlock(
    QEMSplitNavigationController::EmptyViewControllerBlock block) {
  auto adapter = std::shared_ptr<QEMSplitViewControllerRootAdapter>(
      new QEMSplitViewControllerRootAdapter(std::move(block)));
  adapter->splitViewController_->setDelegate(
      std::weak_ptr<platform::ui::SplitViewControllerDelegate>(adapter));
  return adapter;
}

std::vector<ViewController::Ptr> QEMSplitViewControllerRootAdapter::pushedViewControllers() const {
  auto pushed = QEMViewControllersWithoutEmptySecondary(primary_->viewControllers());
  for (auto& c : QEMViewControllersWithoutEmptySecondary(secondary_->viewControllers())) pushed.push_back(c);
  return pushed;
}

void QEMSplitViewControllerRootAdapter::setNavigationBarHidden(bool hidden) {
  primary_->setNavigationBarHidden(hidden);
}

void QEMSplitViewControllerRootAdapter::setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
  primary_->setDelegate(delegate);
  delegate_ = std::move(delegate);
}

NavigationController::Ptr QEMSplitViewControllerRootAdapter::mainNavigationController() {
  QEMEnsureNavigationControllerDelegate(*primary_, delegate_);
  return primary_;
}

bool QEMSplitViewControllerRootAdapter::isViewControllerInSecondaryStack(const ViewController::Ptr& controller) const {
  if (!controller) return false;
  auto secondary = QEMViewControllersWithoutEmptySecondary(secondary_->viewControllers());
  return std::find(secondary.begin(), secondary.end(), controller) != secondary.end();
}

bool QEMSplitViewControllerRootAdapter::showViewController(SplitViewController&, const ViewController::Ptr&,
                                                           ViewController*) {
  QEM_NAV_LOG(EUKLogLevelFault, "`splitViewController:showViewController:sender` is not supported.");
  return false;
}

bool QEMSplitViewControllerRootAdapter::showDetailViewController(SplitViewController&, const ViewController::Ptr&,
                                                                 ViewController*) {
  QEM_NAV_LOG(EUKLogLevelFault, "`splitViewController:showDetailViewController:sender` is not supported.");
  return false;
}

ViewController::Ptr QEMSplitViewControllerRootAdapter::primaryViewControllerForCollapsing(SplitViewController&) {
  return primary_;
}

ViewController::Ptr QEMSplitViewControllerRootAdapter::primaryViewControllerForExpanding(SplitViewController&) {
  return primary_;
}

bool QEMSplitViewControllerRootAdapter::collapseSecondaryViewController(SplitViewController&,
                                                                        const ViewController::Ptr&,
                                                                        const ViewController::Ptr& primary) {
  auto splitPrimary = std::dynamic_pointer_cast<QEMSplitNavigationController>(primary);
  if (!splitPrimary) {
    QEM_NAV_LOG(EUKLogLevelFault, "An unexexpected view controller was found when collapsing the views: %@",
                QEMDescribeViewController(primary));
    return false;
  }
  splitPrimary->setExpanded(false);
  auto pushed = pushedViewControllers();
  // The secondary's controllers move to the primary; they leave the
  // secondary column first.
  secondary_->setViewControllers({}, false);
  const bool unchanged = pushed == splitPrimary->viewControllers();
  if (!unchanged || (!pushed.empty() && pushed.back()->isViewLoaded())) {
    splitPrimary->setViewControllers(pushed, false);
  }
  sendToObservers(pushed, &QEMSplitViewModeTransitionObserver::didTransitionToSingleViewMode);
  return true;
}

ViewController::Ptr QEMSplitViewControllerRootAdapter::separateSecondaryViewController(
    SplitViewController&, const ViewController::Ptr& primary) {
  auto pushed = pushedViewControllers();
  if (pushed.empty()) {
    QEM_NAV_LOG(EUKLogLevelFault, "The split-view navigation stack must not be empty.");
    return nullptr;
  }
  auto splitPrimary = std::dynamic_pointer_cast<QEMSplitNavigationController>(primary);
  if (!splitPrimary) {
    QEM_NAV_LOG(EUKLogLevelFault, "An unexexpected view controller was found when collapsing the views: %@",
                QEMDescribeViewController(primary));
    return nullptr;
  }
  sendToObservers(pushed, &QEMSplitViewModeTransitionObserver::willTransitionToSplitViewMode);
  splitPrimary->setExpanded(true);
  splitPrimary->setViewControllers(pushed, false);
  sendToObservers(pushed, &QEMSplitViewModeTransitionObserver::didTransitionToSplitViewMode);
  return secondary_;
}
