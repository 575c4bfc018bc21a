#include "qem/Libraries/Navigation/QEMNavigationQueue.h"

#include "app/Dispatch/QEMDispatch.h"
#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorkSupport.h"

using platform::ui::AnimatedTransitioning;
using platform::ui::InteractiveTransitioning;
using platform::ui::InterfaceOrientationMask;
using platform::ui::NavigationController;
using platform::ui::NavigationOperation;
using platform::ui::ViewController;

QEMNavigationQueue::QEMNavigationQueue(std::shared_ptr<QEMNavigationStackAdapter> adapter)
    : adapter_(std::move(adapter)) {}

std::shared_ptr<QEMNavigationQueue> QEMNavigationQueue::initWithNavigationStackAdapter(
    std::shared_ptr<QEMNavigationStackAdapter> adapter) {
  if (!adapter) {
    QEM_NAV_LOG(EUKLogLevelFault, "QEMNavigationStackAdapter is required.");
    return nullptr;
  }
  auto queue = std::shared_ptr<QEMNavigationQueue>(new QEMNavigationQueue(adapter));
  adapter->setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate>(queue));
  return queue;
}

void QEMNavigationQueue::enqueueNavigationOperation(std::shared_ptr<QEMNavigationOperation> operation) {
  if (!operation) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(operation));
  }
  std::weak_ptr<QEMNavigationQueue> weak = weak_from_this();
  qem_executeOrDispatchOnMainThread([weak] {
    if (auto self = weak.lock()) self->processNext();
  });
}

size_t QEMNavigationQueue::pendingOperationCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool QEMNavigationQueue::shouldProcessNextOperation() {
  auto current = currentOperation_;
  if (!current) return true;
  // An operation ended here schedules the next processing itself.
  current->completeIfExpired();
  return false;
}

void QEMNavigationQueue::processNext() {
  if (!shouldProcessNextOperation()) return;
  auto operation = dequeue();
  if (!operation) return;
  currentOperation_ = operation;
  std::weak_ptr<QEMNavigationQueue> weakSelf = weak_from_this();
  std::weak_ptr<QEMNavigationOperation> weakOperation = operation;
  operation->startWithNavigationStackAdapter(adapter_, [weakSelf, weakOperation] {
    auto self = weakSelf.lock();
    auto op = weakOperation.lock();
    if (self && op) self->completeOperation(op);
  });
}

std::shared_ptr<QEMNavigationOperation> QEMNavigationQueue::dequeue() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return nullptr;
  auto operation = std::move(queue_.front());
  queue_.pop_front();
  return operation;
}

void QEMNavigationQueue::completeOperation(const std::shared_ptr<QEMNavigationOperation>& operation) {
  endOperation(operation);
  // Never re-entrant: the next operation starts in a later turn.
  std::weak_ptr<QEMNavigationQueue> weak = weak_from_this();
  QEMDispatch::hostInstance()->mainQueue()->async([weak] {
    if (auto self = weak.lock()) self->processNext();
  });
}

void QEMNavigationQueue::endOperation(const std::shared_ptr<QEMNavigationOperation>& operation) {
  if (!currentOperation_ || currentOperation_ != operation) return;
  if (auto delegate = delegate_.lock()) delegate->didFinishNavigationOperation();
  currentOperation_ = nullptr;
  if (const auto& block = operation->options()->completionBlock()) block();
}

void QEMNavigationQueue::didShowViewController(NavigationController&, const ViewController::Ptr&, bool) {
  if (auto current = currentOperation_) current->didShowViewControllerInNavigationControllerWithState(adapter_);
}

std::optional<uint32_t> QEMNavigationQueue::supportedInterfaceOrientations(NavigationController& nav) {
  if (isQueryingSupportedOrientations_) {
    // The question came back while being answered.
    isQueryingSupportedOrientations_ = false;
    return InterfaceOrientationMask::All;
  }
  isQueryingSupportedOrientations_ = true;
  auto visible = nav.visibleViewController();
  uint32_t mask = visible ? visible->supportedInterfaceOrientations() : InterfaceOrientationMask::All;
  isQueryingSupportedOrientations_ = false;
  return mask;
}

std::shared_ptr<AnimatedTransitioning> QEMNavigationQueue::animationControllerForOperation(
    NavigationController& nav, NavigationOperation operation, const ViewController::Ptr& from,
    const ViewController::Ptr& to) {
  if (operation == NavigationOperation::None) return nullptr;
  const auto& key = operation == NavigationOperation::Push ? to : from;
  auto transitioningDelegate = adapter_->viewControllerTransitioningDelegates().objectForKey(key);
  if (!transitioningDelegate) return nullptr;
  auto animationController = transitioningDelegate->animationControllerForOperation(nav, operation, from, to);
  if (animationController) interactorDelegates_.setObject(transitioningDelegate, animationController);
  return animationController;
}

std::shared_ptr<InteractiveTransitioning> QEMNavigationQueue::interactionControllerForAnimationController(
    NavigationController& nav, const std::shared_ptr<AnimatedTransitioning>& animationController) {
  auto transitioningDelegate = interactorDelegates_.objectForKey(animationController);
  if (!transitioningDelegate) return nullptr;
  return transitioningDelegate->interactionControllerForAnimationController(nav, animationController);
}
