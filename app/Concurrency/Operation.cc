#include "app/Concurrency/Operation.h"

#include <algorithm>
#include <condition_variable>

#include "platform/dispatch/DispatchQueue.h"

namespace vantrel {

namespace {
const std::string kExecutingKey = "executing";
const std::string kFinishedKey = "finished";
const std::string kCancelledKey = "isCancelled";
}  // namespace

Operation::Operation() = default;
Operation::~Operation() = default;

void Operation::start() {
  if (isCancelled() || isFinished()) {
    if (!isFinished()) {
      willChangeValueForKey(kFinishedKey);
      finished_.store(true, std::memory_order_release);
      didChangeValueForKey(kFinishedKey);
    }
    return;
  }
  willChangeValueForKey(kExecutingKey);
  executing_.store(true, std::memory_order_release);
  didChangeValueForKey(kExecutingKey);
  main();
  willChangeValueForKey(kExecutingKey);
  executing_.store(false, std::memory_order_release);
  didChangeValueForKey(kExecutingKey);
  willChangeValueForKey(kFinishedKey);
  finished_.store(true, std::memory_order_release);
  didChangeValueForKey(kFinishedKey);
}

void Operation::cancel() {
  if (cancelled_.load(std::memory_order_acquire)) return;
  willChangeValueForKey(kCancelledKey);
  cancelled_.store(true, std::memory_order_release);
  didChangeValueForKey(kCancelledKey);
}

bool Operation::isExecuting() const { return executing_.load(std::memory_order_acquire); }
bool Operation::isFinished() const { return finished_.load(std::memory_order_acquire); }

bool Operation::isReady() const {
  if (isCancelled()) return true;
  for (const auto& d : dependencies()) {
    if (!d->isFinished()) return false;
  }
  return true;
}

void Operation::addDependency(const Ptr& op) {
  if (!op || op.get() == this) return;
  std::lock_guard lock(mutex_);
  if (std::find(dependencies_.begin(), dependencies_.end(), op) == dependencies_.end()) dependencies_.push_back(op);
}

std::vector<Operation::Ptr> Operation::dependencies() const {
  std::lock_guard lock(mutex_);
  return dependencies_;
}

uint64_t Operation::addObserver(KeyObserver observer) {
  std::lock_guard lock(mutex_);
  const uint64_t id = nextObserverId_++;
  observers_.emplace_back(id, std::make_shared<KeyObserver>(std::move(observer)));
  return id;
}

void Operation::removeObserver(uint64_t id) {
  std::lock_guard lock(mutex_);
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [id](const auto& o) { return o.first == id; }),
                   observers_.end());
}

void Operation::willChangeValueForKey(const std::string& key) { notify(key, ChangePhase::WillChange); }
void Operation::didChangeValueForKey(const std::string& key) { notify(key, ChangePhase::DidChange); }

void Operation::notify(const std::string& key, ChangePhase phase) {
  std::vector<std::shared_ptr<KeyObserver>> observers;
  {
    std::lock_guard lock(mutex_);
    observers.reserve(observers_.size());
    for (const auto& o : observers_) observers.push_back(o.second);
  }
  for (const auto& o : observers) (*o)(key, phase);
}

// The queue keeps its operations until they report finished. Readiness is
// re-checked whenever an operation or a dependency reports finished.
struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
  struct Entry {
    Operation::Ptr op;
    bool started = false;
    std::vector<std::pair<Operation::Ptr, uint64_t>> observations;
  };

  platform::dispatch::QueuePtr queue;
  mutable std::mutex mutex;
  std::condition_variable cv;
  std::vector<Entry> entries;

  void observe(Entry& entry, const Operation::Ptr& target) {
    std::weak_ptr<State> weak = weak_from_this();
    const uint64_t id = target->addObserver([weak](const std::string& key, Operation::ChangePhase phase) {
      if (phase != Operation::ChangePhase::DidChange || (key != kFinishedKey && key != kCancelledKey)) return;
      if (auto self = weak.lock()) self->update();
    });
    entry.observations.emplace_back(target, id);
  }

  static void unobserve(Entry& entry) {
    for (auto& [target, id] : entry.observations) target->removeObserver(id);
    entry.observations.clear();
  }

  // Drops finished operations and starts the ready ones.
  void update() {
    std::vector<Operation::Ptr> toStart;
    std::vector<Entry> done;
    {
      std::lock_guard lock(mutex);
      for (auto it = entries.begin(); it != entries.end();) {
        if (it->op->isFinished()) {
          done.push_back(std::move(*it));
          it = entries.erase(it);
          continue;
        }
        if (!it->started && it->op->isReady()) {
          it->started = true;
          toStart.push_back(it->op);
        }
        ++it;
      }
      if (entries.empty()) cv.notify_all();
    }
    for (auto& e : done) unobserve(e);
    for (auto& op : toStart) queue->async([op] { op->start(); });
  }
};

OperationQueue::OperationQueue(std::string label) : state_(std::make_shared<State>()) {
  state_->queue = platform::dispatch::DispatchQueue::createConcurrent(std::move(label));
}

OperationQueue::~OperationQueue() {
  std::vector<State::Entry> entries;
  {
    std::lock_guard lock(state_->mutex);
    entries.swap(state_->entries);
  }
  for (auto& e : entries) State::unobserve(e);
}

void OperationQueue::addOperation(const Operation::Ptr& op) {
  if (!op) return;
  {
    State::Entry entry{op, false, {}};
    state_->observe(entry, op);
    for (const auto& d : op->dependencies()) state_->observe(entry, d);
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(std::move(entry));
  }
  state_->update();
}

void OperationQueue::addOperation(std::function<void()> block) {
  struct BlockOperation : Operation {
    explicit BlockOperation(std::function<void()> b) : block(std::move(b)) {}
    void main() override {
      if (block) block();
    }
    std::function<void()> block;
  };
  addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

size_t OperationQueue::operationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries.size();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(state_->mutex);
  state_->cv.wait(lock, [&] { return state_->entries.empty(); });
}

void OperationQueue::cancelAllOperations() {
  std::vector<Operation::Ptr> ops;
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& e : state_->entries) ops.push_back(e.op);
  }
  for (auto& op : ops) op->cancel();
}

}  // namespace vantrel
