#include "app/Async/YOXQueue.h"

#include <cstdio>

#include "app/Logging/OIVErrorHandler.h"

using platform::dispatch::DispatchQueue;

namespace {

// The fixed queue-specific key under which a queue keeps its holder.
const char kHolderKey = 0;

// Guards every holder stored on a queue: looking it up, sharing it with a
// new wrapper, and taking it off the queue when its last wrapper goes. The
// platform queues run no destructor for specific values, so the wrappers own
// the holder and the last one to go removes it from the queue.
std::mutex& holderMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

YOXQueueWeakHolder* storedHolder(const DispatchQueue& queue) {
  return static_cast<YOXQueueWeakHolder*>(queue.getSpecific(&kHolderKey));
}

std::string defaultLabel(const void* wrapper) {
  char label[64];
  std::snprintf(label, sizeof label, "com.zintra.YOX.%p", wrapper);
  return label;
}

}  // namespace

std::shared_ptr<YOXQueue> YOXQueueWeakHolder::queue() const {
  std::lock_guard lock(mutex_);
  return queue_.lock();
}

void YOXQueueWeakHolder::setQueue(std::weak_ptr<YOXQueue> queue) {
  std::lock_guard lock(mutex_);
  queue_ = std::move(queue);
}

YOXQueue::YOXQueue(PassKey, QueuePtr queue, bool onMainThread)
    : isMainThread_(onMainThread), queue_(std::move(queue)) {}

YOXQueue::YOXQueue(PassKey, const std::optional<std::string>& name)
    : queue_(DispatchQueue::createSerial(name ? *name : defaultLabel(this))) {}

YOXQueue::~YOXQueue() {
  queue_->setSpecific(queueKey(), nullptr);
  std::lock_guard lock(holderMutex());
  if (holder_.use_count() == 1 && storedHolder(*queue_) == holder_.get()) {
    queue_->setSpecific(&kHolderKey, nullptr);
  }
  holder_.reset();
}

std::shared_ptr<YOXQueue> YOXQueue::attached(std::shared_ptr<YOXQueue> wrapper) {
  const auto& queue = wrapper->queue_;
  queue->setSpecific(wrapper->queueKey(), const_cast<void*>(wrapper->queueKey()));
  std::lock_guard lock(holderMutex());
  if (auto* holder = storedHolder(*queue)) {
    wrapper->holder_ = holder->shared_from_this();
  } else {
    wrapper->holder_ = std::make_shared<YOXQueueWeakHolder>();
    queue->setSpecific(&kHolderKey, wrapper->holder_.get());
  }
  wrapper->holder_->setQueue(wrapper);
  return wrapper;
}

std::shared_ptr<YOXQueue> YOXQueue::queue() { return attached(std::make_shared<YOXQueue>(PassKey{}, std::nullopt)); }

std::shared_ptr<YOXQueue> YOXQueue::queueWithName(const std::string& name) {
  return attached(std::make_shared<YOXQueue>(PassKey{}, name));
}

std::shared_ptr<YOXQueue> YOXQueue::makeQueueWithDispatchQueue(const QueuePtr& queue, bool onMainThread) {
  if (!queue) {
    OIV_REPORT_ERROR("YOXQueue: cannot wrap a null dispatch queue");
    return nullptr;
  }
  return attached(std::make_shared<YOXQueue>(PassKey{}, queue, onMainThread));
}

std::shared_ptr<YOXQueue> YOXQueue::queueOnMainThread() {
  static const auto* mainWrapper = new std::shared_ptr<YOXQueue>(makeQueueWithDispatchQueue(DispatchQueue::main(), true));
  return *mainWrapper;
}

std::shared_ptr<YOXQueue> YOXQueue::queueWithDispatchQueue(const QueuePtr& queue) {
  std::shared_ptr<YOXQueue> existing;
  {
    std::lock_guard lock(holderMutex());
    auto* holder = queue ? storedHolder(*queue)
                         : static_cast<YOXQueueWeakHolder*>(DispatchQueue::getSpecificCurrent(&kHolderKey));
    if (holder) existing = holder->queue();
  }
  if (existing) return existing;
  if (!queue) {
    OIV_REPORT_ERROR("YOXQueue: no queue given and the caller runs on no wrapped queue");
    return nullptr;
  }
  if (queue->isMain()) return queueOnMainThread();
  return makeQueueWithDispatchQueue(queue, false);
}

bool YOXQueue::inQueue() const {
  if (isMainThread_ && platform::dispatch::isMainThread()) return true;
  return DispatchQueue::getSpecificCurrent(queueKey()) == queueKey();
}

void YOXQueue::runSyncInQueue(const Block& block) {
  if (!block) return;
  if (inQueue()) {
    block();
  } else {
    queue_->sync(block);
  }
}

void YOXQueue::runAsyncInQueue(Block block) {
  if (!block) return;
  if (inQueue()) {
    block();
  } else {
    queue_->async(std::move(block));
  }
}

void YOXQueue::queueAsync(Block block) {
  if (block) queue_->async(std::move(block));
}
