#include "app/Async/YOXPromise.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "app/Logging/OIVErrorHandler.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

namespace {

std::mutex gExceptionHandlerMutex;
// Kept for the life of the process: callbacks may throw during exit.
YOXExceptionHandlerBlock* gExceptionHandler = nullptr;

void callExceptionHandler(std::exception_ptr exception) {
  YOXExceptionHandlerBlock handler;
  {
    std::lock_guard lock(gExceptionHandlerMutex);
    if (gExceptionHandler) handler = *gExceptionHandler;
  }
  if (handler) handler(exception);
}

DispatchQueue::Ptr defaultGlobalQueue() { return DispatchQueue::global(QoS::Default); }

// A result holding a null promise means "no value", as an empty one does.
std::any normalized(std::any value) {
  if (value.type() == typeid(YOXPromisePtr) && !std::any_cast<const YOXPromisePtr&>(value)) return {};
  return value;
}

Error adoptionCycleError() {
  return YOXPromiseError(YOXPromiseErrorCodeAdoptionCycle,
                         "A promise cannot adopt itself or a promise that waits on it.");
}

}  // namespace

Error YOXPromiseError(YOXPromiseErrorCode code, std::optional<std::string> description) {
  Error::UserInfo info;
  if (description) info[kErrorLocalizedDescriptionKey] = std::move(*description);
  return Error(kYOXPromiseErrorDomain, code, std::move(info));
}

const Error* YOXErrorFromResult(const std::any& result) { return std::any_cast<Error>(&result); }

YOXPromisePtr YOXPromiseFromResult(const std::any& result) {
  const auto* promise = std::any_cast<YOXPromisePtr>(&result);
  return promise ? *promise : nullptr;
}

std::shared_ptr<YOXPromise> YOXPromiseResult::asCompletedPromise() const {
  if (error_) return YOXPromise::failedPromiseWithError(error_);
  return YOXPromise::completedPromiseWithResult(result_);
}

// ---- Creation ----

YOXPromise::YOXPromise(PassKey) {}

YOXPromise::YOXPromise(PassKey, YOXPromisePtr parent, QueuePtr queue, YOXSuccessBlock success,
                       YOXFailureBlock failure, YOXRecoveryBlock recovery, YOXCancelBlock cancel,
                       YOXProgressBlock progress)
    : parent_(std::move(parent)),
      successBlock_(std::move(success)),
      failureBlock_(std::move(failure)),
      recoveryBlock_(std::move(recovery)),
      cancelBlock_(std::move(cancel)),
      progressBlock_(std::move(progress)),
      blockQueue_(std::move(queue)) {}

YOXPromise::~YOXPromise() = default;

YOXPromisePtr YOXPromise::create() { return std::make_shared<YOXPromise>(PassKey{}); }

YOXPromisePtr YOXPromise::completedPromiseWithResult(std::any result) {
  auto promise = create();
  promise->resolve(std::move(result));
  return promise;
}

YOXPromisePtr YOXPromise::failedPromiseWithError(std::optional<Error> error) {
  auto promise = create();
  promise->reject(std::move(error));
  return promise;
}

YOXPromisePtr YOXPromise::promiseWithQueue(const QueuePtr& queue, YOXResultBlock block) {
  if (!queue) {
    OIV_REPORT_ERROR("YOXPromise: promiseWithQueue needs a queue to run its block on");
    return nullptr;
  }
  auto promise = create();
  queue->async([promise, block = std::move(block)] { promise->resolve(block ? block() : std::any()); });
  return promise;
}

void YOXPromise::setExceptionHandlerBlock(YOXExceptionHandlerBlock handler) {
  std::lock_guard lock(gExceptionHandlerMutex);
  if (gExceptionHandler || !handler) return;
  gExceptionHandler = new YOXExceptionHandlerBlock(std::move(handler));
}

const YOXPromise::QueuePtr& YOXPromise::markerQueue() {
  // Never given work: it only marks children whose callbacks run inline.
  static const auto* marker = new QueuePtr(DispatchQueue::createSerial("com.zintra.YOX.inline"));
  return *marker;
}

// ---- State ----

bool YOXPromise::isPending() const {
  std::lock_guard lock(mutex_);
  return isPendingLocked();
}

bool YOXPromise::isCompleted() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

bool YOXPromise::isCancelled() const {
  std::lock_guard lock(mutex_);
  return canceled_;
}

std::any YOXPromise::result() const {
  std::lock_guard lock(mutex_);
  return completed_ ? result_ : std::any();
}

void YOXPromise::settleLocked(std::any result) {
  std::lock_guard link(linkMutex_);
  completed_ = true;
  result_ = std::move(result);
}

void YOXPromise::clearParentLocked() {
  YOXPromisePtr former;
  {
    std::lock_guard link(linkMutex_);
    former = std::move(parent_);
    parent_.reset();
  }
}

void YOXPromise::clearBlocks() {
  std::lock_guard lock(mutex_);
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  recoveryBlock_ = nullptr;
  cancelBlock_ = nullptr;
  progressBlock_ = nullptr;
}

YOXPromisePtr YOXPromise::upstream() const {
  std::lock_guard link(linkMutex_);
  if (parent_) return parent_;
  if (completed_) return YOXPromiseFromResult(result_);
  return nullptr;
}

bool YOXPromise::wouldWaitOnItself(const YOXPromisePtr& candidate) const {
  std::unordered_set<const YOXPromise*> seen;
  for (YOXPromisePtr node = candidate; node; node = node->upstream()) {
    if (node.get() == this) return true;
    if (!seen.insert(node.get()).second) return false;
  }
  return false;
}

// ---- Settling ----

void YOXPromise::resolve(std::any value) {
  value = normalized(std::move(value));
  if (auto promise = YOXPromiseFromResult(value)) {
    promise->linkChild(shared_from_this());
    return;
  }
  if (const Error* error = YOXErrorFromResult(value)) {
    reject(*error);
    return;
  }
  std::lock_guard lock(mutex_);
  if (!isPendingLocked()) return;
  settleLocked(value);
  auto children = std::exchange(children_, {});
  for (const auto& child : children) child->resolveChild(value);
  clearParentLocked();
}

void YOXPromise::reject(std::optional<Error> error) {
  Error failure = error ? std::move(*error) : YOXPromiseError(YOXPromiseErrorCodeMissingError);
  std::lock_guard lock(mutex_);
  if (!isPendingLocked()) return;
  settleLocked(failure);
  auto children = std::exchange(children_, {});
  for (const auto& child : children) child->rejectChild(failure);
  clearParentLocked();
}

void YOXPromise::resolveChild(std::any value) {
  if (!blockQueue_) {
    processResult(std::move(value));
    return;
  }
  if (blockQueue_ == markerQueue()) {
    runSuccessTask(value);
    return;
  }
  blockQueue_->async([self = shared_from_this(), value = std::move(value)] { self->runSuccessTask(value); });
}

void YOXPromise::rejectChild(Error error) {
  if (!blockQueue_) {
    processError(std::move(error));
    return;
  }
  if (blockQueue_ == markerQueue()) {
    runFailureTask(error);
    return;
  }
  blockQueue_->async([self = shared_from_this(), error = std::move(error)] { self->runFailureTask(error); });
}

void YOXPromise::runSuccessTask(const std::any& value) {
  YOXSuccessBlock success;
  {
    std::lock_guard lock(mutex_);
    // Cancelled (or settled directly) meanwhile: the outcome is ignored.
    if (!isPendingLocked()) return;
    success = std::move(successBlock_);
    clearBlocks();
  }
  std::any next = value;
  if (success) {
    try {
      next = success(value);
    } catch (...) {
      auto exception = std::current_exception();
      callExceptionHandler(exception);
      next = Error(kYOXPromiseErrorDomain, YOXPromiseErrorCodeCallbackThrew, {{kYOXPromiseExceptionKey, exception}});
    }
  }
  defaultGlobalQueue()->async([self = shared_from_this(), next = std::move(next)] { self->processResult(next); });
}

void YOXPromise::runFailureTask(const Error& error) {
  YOXRecoveryBlock recovery;
  YOXFailureBlock failure;
  {
    std::lock_guard lock(mutex_);
    if (!isPendingLocked()) return;
    recovery = std::move(recoveryBlock_);
    failure = std::move(failureBlock_);
    clearBlocks();
  }
  if (recovery) {
    processResult(recovery(error));
    return;
  }
  Error next = error;
  if (failure) {
    if (auto replacement = failure(error)) next = std::move(*replacement);
  }
  defaultGlobalQueue()->async([self = shared_from_this(), next = std::move(next)] { self->processError(next); });
}

void YOXPromise::processResult(std::any result) {
  result = normalized(std::move(result));
  auto adopted = YOXPromiseFromResult(result);
  if (adopted && wouldWaitOnItself(adopted)) {
    OIV_REPORT_ERROR("YOXPromise: a callback returned its own promise or one that waits on it");
    result = adoptionCycleError();
    adopted = nullptr;
  }
  std::lock_guard lock(mutex_);
  if (!isPendingLocked()) return;
  settleLocked(result);
  auto children = std::exchange(children_, {});
  if (adopted) {
    adopted->linkToChildren(children);
  } else if (const Error* error = YOXErrorFromResult(result)) {
    for (const auto& child : children) child->rejectChild(*error);
  } else {
    for (const auto& child : children) child->resolveChild(result);
  }
  clearParentLocked();
}

void YOXPromise::processError(Error error) {
  std::lock_guard lock(mutex_);
  if (!isPendingLocked()) return;
  settleLocked(error);
  auto children = std::exchange(children_, {});
  for (const auto& child : children) child->rejectChild(error);
  clearParentLocked();
}

void YOXPromise::deliverResultLocked(const YOXPromisePtr& child) {
  if (const Error* error = YOXErrorFromResult(result_)) {
    child->rejectChild(*error);
  } else {
    child->resolveChild(result_);
  }
}

// ---- Cancellation ----

void YOXPromise::cancel() {
  YOXPromisePtr formerParent;
  std::vector<YOXPromisePtr> children;
  {
    std::lock_guard lock(mutex_);
    if (!isPendingLocked()) return;
    canceled_ = true;
    YOXCancelBlock onCancel = std::move(cancelBlock_);
    // Every other callback is dropped too: nothing but the cancel callback
    // may run once the promise is cancelled.
    clearBlocks();
    if (onCancel) {
      if (!blockQueue_ || blockQueue_ == markerQueue()) {
        onCancel();
      } else {
        blockQueue_->async(std::move(onCancel));
      }
    }
    children = std::exchange(children_, {});
    for (const auto& child : children) child->cancel();
    std::lock_guard link(linkMutex_);
    formerParent = std::exchange(parent_, nullptr);
  }
  if (formerParent) formerParent->cancelParentIfNeeded();
}

bool YOXPromise::isInterestedChild() const {
  std::lock_guard lock(mutex_);
  return !canceled_ && (successBlock_ || failureBlock_ || progressBlock_);
}

void YOXPromise::cancelParentIfNeeded() {
  {
    std::lock_guard lock(mutex_);
    if (!isPendingLocked()) return;
    if (std::any_of(children_.begin(), children_.end(),
                    [](const YOXPromisePtr& child) { return child->isInterestedChild(); })) {
      return;
    }
  }
  cancel();
}

// ---- Progress ----

void YOXPromise::notifyProgress(const std::any& progress) { notifyChildrenOfProgress(progress); }

void YOXPromise::notifyChildrenOfProgress(const std::any& progress) {
  std::lock_guard lock(mutex_);
  if (progressBlock_) {
    if (!blockQueue_ || blockQueue_ == markerQueue()) {
      progressBlock_(progress);
    } else {
      blockQueue_->async([block = progressBlock_, progress] { block(progress); });
    }
  }
  // A copy: an inline progress callback may attach new children.
  auto children = children_;
  for (const auto& child : children) child->notifyChildrenOfProgress(progress);
}

// ---- Continuations ----

YOXPromisePtr YOXPromise::withQueue(const QueuePtr& queue, YOXSuccessBlock onSuccess, YOXFailureBlock onFailure,
                                    YOXRecoveryBlock onRecovery, YOXCancelBlock onCancel,
                                    YOXProgressBlock withProgress) {
  if (!queue) return nullptr;
  std::lock_guard lock(mutex_);
  if (completed_) {
    if (auto adopted = YOXPromiseFromResult(result_)) {
      return adopted->withQueue(queue, std::move(onSuccess), std::move(onFailure), std::move(onRecovery),
                                std::move(onCancel), std::move(withProgress));
    }
  }
  auto child = std::make_shared<YOXPromise>(PassKey{}, shared_from_this(), queue, std::move(onSuccess),
                                            std::move(onFailure), std::move(onRecovery), std::move(onCancel),
                                            std::move(withProgress));
  if (canceled_) {
    child->cancel();
  } else if (completed_) {
    deliverResultLocked(child);
  } else {
    children_.push_back(child);
  }
  return child;
}

YOXPromisePtr YOXPromise::withMainQueueOnSuccess(YOXSuccessBlock onSuccess) {
  return withQueueOnSuccess(DispatchQueue::main(), std::move(onSuccess));
}

YOXPromisePtr YOXPromise::withMainQueueOnFailure(YOXFailureBlock onFailure) {
  return withQueueOnFailure(DispatchQueue::main(), std::move(onFailure));
}

YOXPromisePtr YOXPromise::withMainQueueOnSuccessOnFailure(YOXSuccessBlock onSuccess, YOXFailureBlock onFailure) {
  return withQueueOnSuccessOnFailure(DispatchQueue::main(), std::move(onSuccess), std::move(onFailure));
}

YOXPromisePtr YOXPromise::withMainQueueOnSuccessOnFailureOnCancel(YOXSuccessBlock onSuccess,
                                                                  YOXFailureBlock onFailure,
                                                                  YOXCancelBlock onCancel) {
  return withQueueOnSuccessOnFailureOnCancel(DispatchQueue::main(), std::move(onSuccess), std::move(onFailure),
                                             std::move(onCancel));
}

YOXPromisePtr YOXPromise::withGlobalQueueOnSuccess(YOXSuccessBlock onSuccess) {
  return withQueueOnSuccess(defaultGlobalQueue(), std::move(onSuccess));
}

YOXPromisePtr YOXPromise::withGlobalQueueOnFailure(YOXFailureBlock onFailure) {
  return withQueueOnFailure(defaultGlobalQueue(), std::move(onFailure));
}

YOXPromisePtr YOXPromise::withGlobalQueueOnSuccessOnFailure(YOXSuccessBlock onSuccess, YOXFailureBlock onFailure) {
  return withQueueOnSuccessOnFailure(defaultGlobalQueue(), std::move(onSuccess), std::move(onFailure));
}

YOXPromisePtr YOXPromise::withAnyQueueOnSuccessOnFailureOnCancelWithProgress(YOXSuccessBlock onSuccess,
                                                                             YOXFailureBlock onFailure,
                                                                             YOXCancelBlock onCancel,
                                                                             YOXProgressBlock withProgress) {
  return withQueueOnSuccessOnFailureOnCancelWithProgress(markerQueue(), std::move(onSuccess), std::move(onFailure),
                                                         std::move(onCancel), std::move(withProgress));
}

// ---- Linking ----

void YOXPromise::linkToParent(const YOXPromisePtr& parent) {
  if (parent) parent->linkChild(shared_from_this());
}

void YOXPromise::linkChild(const YOXPromisePtr& child) {
  if (!child) return;
  auto self = shared_from_this();
  // Adopting a promise that (through its parents or adopted promises) waits
  // on the adopter would never settle.
  if (child->wouldWaitOnItself(self)) {
    OIV_REPORT_ERROR("YOXPromise: a promise cannot adopt itself or a promise that waits on it");
    child->reject(adoptionCycleError());
    return;
  }
  YOXPromisePtr forwardTo;
  bool cancelSelf = false;
  bool cancelChild = false;
  {
    std::scoped_lock locks(mutex_, child->mutex_);
    bool childHasParent;
    {
      std::lock_guard link(child->linkMutex_);
      childHasParent = child->parent_ != nullptr;
    }
    if (child->completed_ || childHasParent) return;
    if (completed_) forwardTo = YOXPromiseFromResult(result_);
    if (!forwardTo) {
      {
        std::lock_guard link(child->linkMutex_);
        child->parent_ = self;
      }
      if (isPendingLocked()) {
        children_.push_back(child);
      } else if (completed_) {
        deliverResultLocked(child);
      }
      cancelSelf = child->canceled_;
      cancelChild = canceled_;
    }
  }
  // Acted on outside both locks: cancelling walks up to other parents.
  if (forwardTo) {
    forwardTo->linkChild(child);
    return;
  }
  if (cancelSelf) cancel();
  if (cancelChild) child->cancel();
}

void YOXPromise::linkToChildren(const std::vector<YOXPromisePtr>& children) {
  YOXPromisePtr forwardTo;
  bool cancelled = false;
  {
    std::lock_guard lock(mutex_);
    if (canceled_) {
      cancelled = true;
    } else if (completed_) {
      forwardTo = YOXPromiseFromResult(result_);
      if (!forwardTo) {
        for (const auto& child : children) deliverResultLocked(child);
      }
    } else {
      children_.insert(children_.end(), children.begin(), children.end());
    }
  }
  if (forwardTo) forwardTo->linkToChildren(children);
  // Children handed to a cancelled promise would otherwise wait forever.
  if (cancelled) {
    for (const auto& child : children) child->cancel();
  }
}
