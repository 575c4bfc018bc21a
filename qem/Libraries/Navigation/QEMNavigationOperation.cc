#include "qem/Libraries/Navigation/QEMNavigationOperation.h"

#include "app/Dispatch/QEMDispatch.h"

QEMNavigationOperation::QEMNavigationOperation(OIVNavigationOptions::Ptr options,
                                               std::shared_ptr<QEMNavigationOperationWork> work)
    : options_(options ? std::move(options) : OIVNavigationOptions::defaultOptions()), work_(std::move(work)) {}

std::shared_ptr<QEMNavigationOperation> QEMNavigationOperation::initWithOptions(
    OIVNavigationOptions::Ptr options, std::shared_ptr<QEMNavigationOperationWork> work) {
  return std::shared_ptr<QEMNavigationOperation>(new QEMNavigationOperation(std::move(options), std::move(work)));
}

void QEMNavigationOperation::startWithNavigationStackAdapter(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                             std::function<void()> completionCallback) {
  if (completed_) return;
  started_ = true;
  startTime_ = platform::dispatch::clock().now();
  completionCallback_ = std::move(completionCallback);

  std::weak_ptr<QEMNavigationOperation> weak = weak_from_this();
  auto workCompleted = std::make_shared<bool>(false);
  if (work_) {
    work_->performWork(adapter, *options_, [weak, workCompleted] {
      if (auto self = weak.lock()) self->markAsCompleted();
      *workCompleted = true;
    });
  } else {
    markAsCompleted();
    *workCompleted = true;
  }
  if (*workCompleted) return;
  // A transition that never reports its end must not block the queue.
  QEMDispatch::hostInstance()->mainQueue()->after(kTimeout, [weak] {
    if (auto self = weak.lock()) self->markAsCompleted();
  });
}

void QEMNavigationOperation::didShowViewControllerInNavigationControllerWithState(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter) {
  if (completed_ || !work_) return;
  std::weak_ptr<QEMNavigationOperation> weak = weak_from_this();
  work_->didShowViewControllerInNavigationController(adapter, [weak] {
    if (auto self = weak.lock()) self->markAsCompleted();
  });
}

void QEMNavigationOperation::completeIfExpired() {
  if (!started_ || completed_) return;
  if (platform::dispatch::clock().now() - startTime_ > kExpiry) markAsCompleted();
}

void QEMNavigationOperation::markAsCompleted() {
  if (auto callback = std::move(completionCallback_)) {
    completionCallback_ = nullptr;
    callback();
  }
  completed_ = true;
}
