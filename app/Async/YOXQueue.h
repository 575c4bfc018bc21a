#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/dispatch/DispatchQueue.h"

class YOXQueue;

// Lets any code find the wrapper of a dispatch queue. Stored on the queue;
// every wrapper of that queue shares it, and it points at the most recently
// created one.
class YOXQueueWeakHolder : public std::enable_shared_from_this<YOXQueueWeakHolder> {
 public:
  std::shared_ptr<YOXQueue> queue() const;
  void setQueue(std::weak_ptr<YOXQueue> queue);

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<YOXQueue> queue_;
};

// A serial dispatch queue that can tell whether the caller already runs on
// it, so that work can run inline instead of being queued.
class YOXQueue : public std::enable_shared_from_this<YOXQueue> {
  struct PassKey {};

 public:
  using QueuePtr = platform::dispatch::QueuePtr;
  using Block = platform::dispatch::Block;

  // A new wrapper of a new serial queue labelled "com.zintra.YOX.<address>".
  static std::shared_ptr<YOXQueue> queue();
  // The one shared wrapper of the main queue.
  static std::shared_ptr<YOXQueue> queueOnMainThread();
  // The live wrapper of |queue| (for nullptr: of the queue the caller runs
  // on); else the main wrapper for the main queue; else a new wrapper. A null
  // queue off any wrapped queue is reported and gives nullptr.
  static std::shared_ptr<YOXQueue> queueWithDispatchQueue(const QueuePtr& queue);
  // Always a new wrapper. A null queue is reported and gives nullptr.
  static std::shared_ptr<YOXQueue> makeQueueWithDispatchQueue(const QueuePtr& queue, bool onMainThread);
  // A new wrapper of a new serial queue labelled |name|.
  static std::shared_ptr<YOXQueue> queueWithName(const std::string& name);

  YOXQueue(PassKey, QueuePtr queue, bool onMainThread);
  YOXQueue(PassKey, const std::optional<std::string>& name);
  ~YOXQueue();
  YOXQueue(const YOXQueue&) = delete;
  YOXQueue& operator=(const YOXQueue&) = delete;

  // True on the main thread for the main wrapper; otherwise true when the
  // caller runs on the wrapped queue or on a queue that targets it.
  bool inQueue() const;
  // Inline when already in the queue (no deadlock), else a synchronous
  // dispatch. An empty block does nothing.
  void runSyncInQueue(const Block& block);
  // Inline when already in the queue, else an asynchronous dispatch.
  void runAsyncInQueue(Block block);
  // Always an asynchronous dispatch.
  void queueAsync(Block block);

  const QueuePtr& dispatchQueue() const { return queue_; }
  bool isMainThreadQueue() const { return isMainThread_; }

 private:
  static std::shared_ptr<YOXQueue> attached(std::shared_ptr<YOXQueue> wrapper);
  const void* queueKey() const { return this; }

  bool isMainThread_ = false;
  std::shared_ptr<YOXQueueWeakHolder> holder_;
  QueuePtr queue_;
};
