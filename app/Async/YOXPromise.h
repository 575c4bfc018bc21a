#pragma once

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/Async/Error.h"
#include "app/Async/YOXAsyncRequest.h"
#include "app/Async/YOXDeferred.h"
#include "app/Async/YOXPromiseErrors.h"
#include "app/Async/YOXPromiseResult.h"
#include "platform/dispatch/DispatchQueue.h"

class YOXPromise;
using YOXPromisePtr = std::shared_ptr<YOXPromise>;

// Values travel type-erased. A result holding an Error is a failure; one
// holding a YOXPromisePtr is adopted; an empty std::any is "no value".
using YOXArray = std::vector<std::any>;

using YOXSuccessBlock = std::function<std::any(const std::any& value)>;
// Returns the error to pass on; std::nullopt passes the received one on.
using YOXFailureBlock = std::function<std::optional<Error>(const Error& error)>;
// Returns the next result: a value, an Error or a promise to adopt.
using YOXRecoveryBlock = std::function<std::any(const Error& error)>;
using YOXCancelBlock = std::function<void()>;
using YOXProgressBlock = std::function<void(const std::any& progress)>;
using YOXResultBlock = std::function<std::any()>;
using YOXPromiseBlock = std::function<YOXPromisePtr()>;
using YOXExceptionHandlerBlock = std::function<void(std::exception_ptr)>;

// The Error in |result|, or nullptr.
const Error* YOXErrorFromResult(const std::any& result);
// The promise in |result|, or nullptr.
YOXPromisePtr YOXPromiseFromResult(const std::any& result);

// A result that settles once: fulfilled with a value, failed with an error,
// or cancelled. Continuations make child promises that run their callbacks on
// a named queue; outcomes flow down to children, and cancellation flows down
// to children and up to a parent that no other child still waits on.
class YOXPromise final : public YOXDeferred,
                         public YOXAsyncRequest,
                         public std::enable_shared_from_this<YOXPromise> {
  struct PassKey {};

 public:
  using QueuePtr = platform::dispatch::QueuePtr;

  // How multi() combines its inputs.
  enum class MultiMode : int {
    All = 0,              // every input; fails if any failed
    AllIgnoreErrors = 1,  // every input; never fails, errors in place
    Any = 2,              // the first outcome, success or failure
    AnyIgnoreErrors = 3,  // the first success; fails when every input failed
  };

  // ---- Creation ----
  // A pending root promise without callbacks or queue.
  static YOXPromisePtr create();
  // resolve() applied to |result|: an Error gives a failed promise, a promise
  // one linked to it.
  static YOXPromisePtr completedPromiseWithResult(std::any result);
  // Failed with |error|, or with the missing-error error for none.
  static YOXPromisePtr failedPromiseWithError(std::optional<Error> error);
  // Runs |block| asynchronously on |queue| and resolves with what it returns.
  // A null queue is reported and gives nullptr.
  static YOXPromisePtr promiseWithQueue(const QueuePtr& queue, YOXResultBlock block);

  // The process-wide handler of exceptions thrown by success callbacks. Only
  // the first call takes effect.
  static void setExceptionHandlerBlock(YOXExceptionHandlerBlock handler);

  explicit YOXPromise(PassKey);
  YOXPromise(PassKey, YOXPromisePtr parent, QueuePtr queue, YOXSuccessBlock success, YOXFailureBlock failure,
             YOXRecoveryBlock recovery, YOXCancelBlock cancel, YOXProgressBlock progress);
  ~YOXPromise() override;
  YOXPromise(const YOXPromise&) = delete;
  YOXPromise& operator=(const YOXPromise&) = delete;

  // ---- Settling (any thread; the first settlement wins) ----
  void resolve(std::any value) override;
  void reject(std::optional<Error> error) override;
  void cancel() override;
  // Runs the progress callbacks of this promise and every pending descendant.
  void notifyProgress(const std::any& progress);

  // ---- State ----
  bool isPending() const;
  bool isCompleted() const;
  bool isCancelled() const;
  // The settled result (a value, an Error or an adopted promise); empty while
  // pending or when cancelled.
  std::any result() const;

  // ---- Continuations ----
  // Makes a child whose callbacks run on |queue|. Returns nullptr for a null
  // queue. The recovery callback takes precedence over the failure callback.
  YOXPromisePtr withQueue(const QueuePtr& queue, YOXSuccessBlock onSuccess, YOXFailureBlock onFailure,
                          YOXRecoveryBlock onRecovery, YOXCancelBlock onCancel, YOXProgressBlock withProgress);

  YOXPromisePtr withQueueOnSuccess(const QueuePtr& queue, YOXSuccessBlock onSuccess) {
    return withQueue(queue, std::move(onSuccess), nullptr, nullptr, nullptr, nullptr);
  }
  YOXPromisePtr withQueueOnFailure(const QueuePtr& queue, YOXFailureBlock onFailure) {
    return withQueue(queue, nullptr, std::move(onFailure), nullptr, nullptr, nullptr);
  }
  YOXPromisePtr withQueueOnRecovery(const QueuePtr& queue, YOXRecoveryBlock onRecovery) {
    return withQueue(queue, nullptr, nullptr, std::move(onRecovery), nullptr, nullptr);
  }
  YOXPromisePtr withQueueOnCancel(const QueuePtr& queue, YOXCancelBlock onCancel) {
    return withQueue(queue, nullptr, nullptr, nullptr, std::move(onCancel), nullptr);
  }
  YOXPromisePtr withQueueOnSuccessOnFailure(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                            YOXFailureBlock onFailure) {
    return withQueue(queue, std::move(onSuccess), std::move(onFailure), nullptr, nullptr, nullptr);
  }
  YOXPromisePtr withQueueOnSuccessOnRecovery(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                             YOXRecoveryBlock onRecovery) {
    return withQueue(queue, std::move(onSuccess), nullptr, std::move(onRecovery), nullptr, nullptr);
  }
  YOXPromisePtr withQueueOnSuccessWithProgress(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                               YOXProgressBlock withProgress) {
    return withQueue(queue, std::move(onSuccess), nullptr, nullptr, nullptr, std::move(withProgress));
  }
  YOXPromisePtr withQueueOnSuccessOnFailureOnCancel(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                                    YOXFailureBlock onFailure, YOXCancelBlock onCancel) {
    return withQueue(queue, std::move(onSuccess), std::move(onFailure), nullptr, std::move(onCancel), nullptr);
  }
  YOXPromisePtr withQueueOnSuccessOnRecoveryOnCancel(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                                     YOXRecoveryBlock onRecovery, YOXCancelBlock onCancel) {
    return withQueue(queue, std::move(onSuccess), nullptr, std::move(onRecovery), std::move(onCancel), nullptr);
  }
  YOXPromisePtr withQueueOnSuccessOnFailureOnCancelWithProgress(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                                                YOXFailureBlock onFailure, YOXCancelBlock onCancel,
                                                                YOXProgressBlock withProgress) {
    return withQueue(queue, std::move(onSuccess), std::move(onFailure), nullptr, std::move(onCancel),
                     std::move(withProgress));
  }
  YOXPromisePtr withQueueOnSuccessOnRecoveryOnCancelWithProgress(const QueuePtr& queue, YOXSuccessBlock onSuccess,
                                                                 YOXRecoveryBlock onRecovery, YOXCancelBlock onCancel,
                                                                 YOXProgressBlock withProgress) {
    return withQueue(queue, std::move(onSuccess), nullptr, std::move(onRecovery), std::move(onCancel),
                     std::move(withProgress));
  }
  YOXPromisePtr withMainQueueOnSuccess(YOXSuccessBlock onSuccess);
  YOXPromisePtr withMainQueueOnFailure(YOXFailureBlock onFailure);
  YOXPromisePtr withMainQueueOnSuccessOnFailure(YOXSuccessBlock onSuccess, YOXFailureBlock onFailure);
  YOXPromisePtr withMainQueueOnSuccessOnFailureOnCancel(YOXSuccessBlock onSuccess, YOXFailureBlock onFailure,
                                                        YOXCancelBlock onCancel);
  YOXPromisePtr withGlobalQueueOnSuccess(YOXSuccessBlock onSuccess);
  YOXPromisePtr withGlobalQueueOnFailure(YOXFailureBlock onFailure);
  YOXPromisePtr withGlobalQueueOnSuccessOnFailure(YOXSuccessBlock onSuccess, YOXFailureBlock onFailure);
  // Callbacks run inline on whichever thread delivers the outcome.
  YOXPromisePtr withAnyQueueOnSuccessOnFailureOnCancelWithProgress(YOXSuccessBlock onSuccess,
                                                                   YOXFailureBlock onFailure,
                                                                   YOXCancelBlock onCancel,
                                                                   YOXProgressBlock withProgress);

  // ---- Linking ----
  // |parent|'s outcome becomes this promise's.
  void linkToParent(const YOXPromisePtr& parent);
  // |child| adopts this promise's outcome. Refused (the child fails with the
  // adoption-cycle error) when this promise waits, directly or through
  // others, on |child|.
  void linkChild(const YOXPromisePtr& child);
  // Hands |children| to this promise: they receive its outcome.
  void linkToChildren(const std::vector<YOXPromisePtr>& children);

  // ---- Combination ----
  static YOXPromisePtr all(const std::vector<YOXPromisePtr>& promises);
  static YOXPromisePtr allIgnoreErrors(const std::vector<YOXPromisePtr>& promises);
  static YOXPromisePtr any(const std::vector<YOXPromisePtr>& promises);
  static YOXPromisePtr anyIgnoreErrors(const std::vector<YOXPromisePtr>& promises);
  // Cancelling the combined promise cancels every input; cancelling an input
  // cancels the combined promise and every other input. A null input is
  // reported and gives nullptr.
  static YOXPromisePtr multi(const std::vector<YOXPromisePtr>& promises, MultiMode mode);

  // Chains |successBlocks| with withQueueOnSuccess, starting from |initial|.
  static YOXPromisePtr sequenceWithQueue(const QueuePtr& queue, std::any initial,
                                         const std::vector<YOXSuccessBlock>& successBlocks);
  static YOXPromisePtr sequenceWithQueue(const QueuePtr& queue, const std::vector<YOXSuccessBlock>& successBlocks);
  static YOXPromisePtr mainQueueSequenceWithSuccessBlocks(const std::vector<YOXSuccessBlock>& successBlocks);
  static YOXPromisePtr globalQueueSequenceWithSuccessBlocks(const std::vector<YOXSuccessBlock>& successBlocks);

  // ---- Waiting ----
  // Blocks the calling thread until the promise that |block| returns (called
  // on a private serial queue) settles. A negative |timeoutSeconds| waits
  // forever; on time-out the result holds the wait-timed-out error and the
  // promise keeps running, its late outcome no longer reaching the caller.
  static YOXPromiseResult waitSync(const YOXPromiseBlock& block);
  static YOXPromiseResult waitSyncWithTimeout(double timeoutSeconds, const YOXPromiseBlock& block);

  // The queue whose callbacks run inline instead of being queued.
  static const QueuePtr& markerQueue();

 private:
  bool isPendingLocked() const { return !completed_ && !canceled_; }
  void settleLocked(std::any result);
  void clearParentLocked();
  // What this promise waits on: its parent, or the promise it completed with.
  YOXPromisePtr upstream() const;
  // Whether adopting |candidate| would make this promise wait on itself.
  bool wouldWaitOnItself(const YOXPromisePtr& candidate) const;
  bool isInterestedChild() const;

  void resolveChild(std::any value);
  void rejectChild(Error error);
  void runSuccessTask(const std::any& value);
  void runFailureTask(const Error& error);
  void processResult(std::any result);
  void processError(Error error);
  void notifyChildrenOfProgress(const std::any& progress);
  void cancelParentIfNeeded();
  void clearBlocks();
  void deliverResultLocked(const YOXPromisePtr& child);

  mutable std::recursive_mutex mutex_;
  // Guards parent_, completed_ and result_ writes a second time, so that the
  // cycle check can walk upstream without taking any promise's main lock.
  // Never held while taking another lock.
  mutable std::mutex linkMutex_;

  bool canceled_ = false;
  bool completed_ = false;
  std::any result_;
  YOXPromisePtr parent_;
  std::vector<YOXPromisePtr> children_;
  YOXSuccessBlock successBlock_;
  YOXFailureBlock failureBlock_;
  YOXRecoveryBlock recoveryBlock_;
  YOXCancelBlock cancelBlock_;
  YOXProgressBlock progressBlock_;
  const QueuePtr blockQueue_;
};
