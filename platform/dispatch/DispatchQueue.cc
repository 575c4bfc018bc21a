#include "platform/dispatch/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/dispatch/MainQueueSignal.h"
#include "platform/dispatch/WorkerPool.h"

namespace platform::dispatch {
namespace {

// The queues whose blocks the current thread is running, outermost first.
thread_local std::vector<DispatchQueue*> tCurrentQueues;

struct CurrentQueueScope {
  explicit CurrentQueueScope(DispatchQueue* q) { tCurrentQueues.push_back(q); }
  ~CurrentQueueScope() { tCurrentQueues.pop_back(); }
};

constexpr size_t kSerialBatch = 64;

}  // namespace

struct DispatchQueue::Impl {
  struct Item {
    Block block;
    bool barrier = false;
  };

  std::mutex mutex;
  std::deque<Item> pending;
  int suspendCount = 0;
  bool draining = false;        // serial: a drain job is scheduled or running
  size_t inflight = 0;          // concurrent: blocks handed to the target
  bool barrierRunning = false;  // concurrent
  std::unordered_map<const void*, void*> specifics;
};

namespace {
std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};
}  // namespace

bool isMainThread() { return gMainThread.load() == std::this_thread::get_id(); }

namespace detail {
void setMainThread(std::thread::id id) { gMainThread.store(id); }
}  // namespace detail

DispatchQueue::DispatchQueue(std::string label, QueueKind kind, QoS qos, Ptr target, bool inactive)
    : label_(std::move(label)), kind_(kind), qos_(qos), target_(std::move(target)), impl_(std::make_unique<Impl>()) {
  if (inactive) impl_->suspendCount = 1;
}

DispatchQueue::~DispatchQueue() = default;

namespace {
struct MakeShared : DispatchQueue {
  MakeShared(std::string label, QueueKind kind, QoS qos, DispatchQueue::Ptr target, bool inactive)
      : DispatchQueue(std::move(label), kind, qos, std::move(target), inactive) {}
};
}  // namespace

DispatchQueue::Ptr DispatchQueue::create(std::string label, QueueAttributes attr, Ptr target) {
  if (!target) target = global(attr.qos == QoS::Unspecified ? QoS::Default : attr.qos);
  return std::make_shared<MakeShared>(std::move(label), attr.kind, attr.qos, std::move(target), attr.initiallyInactive);
}

DispatchQueue::Ptr DispatchQueue::main() {
  static auto* q = new Ptr(std::make_shared<MakeShared>("com.apple.main-thread", QueueKind::Serial, QoS::UserInteractive,
                                                        nullptr, false));
  return *q;
}

DispatchQueue::Ptr DispatchQueue::global(QoS qos) {
  static auto* queues = [] {
    auto* m = new std::unordered_map<int, Ptr>();
    const std::pair<QoS, const char*> all[] = {
        {QoS::Background, "com.apple.root.background-qos"},
        {QoS::Utility, "com.apple.root.utility-qos"},
        {QoS::Default, "com.apple.root.default-qos"},
        {QoS::UserInitiated, "com.apple.root.user-initiated-qos"},
        {QoS::UserInteractive, "com.apple.root.user-interactive-qos"},
    };
    for (auto& [q, name] : all) {
      (*m)[static_cast<int>(q)] = std::make_shared<MakeShared>(name, QueueKind::Concurrent, q, nullptr, false);
    }
    return m;
  }();
  auto it = queues->find(static_cast<int>(qos));
  if (it == queues->end()) it = queues->find(static_cast<int>(QoS::Default));
  return it->second;
}

DispatchQueue::Ptr DispatchQueue::globalWithIdentifier(long identifier, unsigned long /*flags*/) {
  // The older priority constants map onto quality-of-service classes.
  switch (identifier) {
    case 2: return global(QoS::UserInitiated);   // high
    case 0: return global(QoS::Default);         // default
    case -2: return global(QoS::Utility);        // low
    case -32768: return global(QoS::Background); // background
    default: return global(static_cast<QoS>(identifier));
  }
}

bool DispatchQueue::isMain() const { return this == main().get(); }

DispatchQueue::Ptr DispatchQueue::current() {
  if (tCurrentQueues.empty()) return nullptr;
  return tCurrentQueues.back()->shared_from_this();
}

void* DispatchQueue::getSpecificCurrent(const void* key) {
  for (auto it = tCurrentQueues.rbegin(); it != tCurrentQueues.rend(); ++it) {
    if (void* v = (*it)->getSpecific(key)) return v;
  }
  return nullptr;
}

bool DispatchQueue::isCurrent() const {
  for (auto* q : tCurrentQueues) {
    if (q == this) return true;
  }
  return false;
}

void DispatchQueue::setSpecific(const void* key, void* value) {
  std::lock_guard lock(impl_->mutex);
  if (value) {
    impl_->specifics[key] = value;
  } else {
    impl_->specifics.erase(key);
  }
}

void* DispatchQueue::getSpecific(const void* key) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->specifics.find(key);
  return it == impl_->specifics.end() ? nullptr : it->second;
}

// Internal scheduling, kept out of the public header.
struct QueueImpl {
  // Hands |job| (already wrapped to mark this queue current) to whatever runs
  // this queue's work.
  static void submitToTarget(DispatchQueue& q, Block job) {
    if (q.isMain()) {
      detail::mainQueueSignal().post(std::move(job));
    } else if (q.target_) {
      q.target_->async(std::move(job));
    } else {
      detail::submitToWorkerPool(std::move(job));
    }
  }

  static void scheduleSerialDrainLocked(DispatchQueue& q, std::unique_lock<std::mutex>& lock) {
    auto& s = *q.impl_;
    if (s.draining || s.suspendCount > 0 || s.pending.empty()) return;
    s.draining = true;
    lock.unlock();
    submitToTarget(q, [self = q.shared_from_this()] { drainSerial(*self); });
    lock.lock();
  }

  static void drainSerial(DispatchQueue& q) {
    auto& s = *q.impl_;
    CurrentQueueScope scope(&q);
    std::unique_lock lock(s.mutex);
    // Only blocks queued before this turn run in it: blocks they add wait for
    // the next turn, which is what makes a main-queue "turn" observable.
    const size_t batch = std::min(kSerialBatch, s.pending.size());
    for (size_t n = 0; n < batch && !s.pending.empty() && s.suspendCount == 0; ++n) {
      Block block = std::move(s.pending.front().block);
      s.pending.pop_front();
      lock.unlock();
      block();
      block = nullptr;
      lock.lock();
    }
    s.draining = false;
    // Leftover work (batch limit reached) is rescheduled so other queues on
    // the same target get a turn.
    scheduleSerialDrainLocked(q, lock);
  }

  static void pumpConcurrentLocked(DispatchQueue& q, std::unique_lock<std::mutex>& lock) {
    auto& s = *q.impl_;
    std::vector<std::pair<Block, bool>> ready;
    while (!s.pending.empty() && s.suspendCount == 0 && !s.barrierRunning) {
      auto& front = s.pending.front();
      if (front.barrier) {
        if (s.inflight > 0 || !ready.empty()) break;
        s.barrierRunning = true;
      }
      ++s.inflight;
      ready.emplace_back(std::move(front.block), front.barrier);
      s.pending.pop_front();
    }
    if (ready.empty()) return;
    lock.unlock();
    for (auto& [block, barrier] : ready) {
      submitToTarget(q, [self = q.shared_from_this(), block = std::move(block), barrier = barrier]() mutable {
        {
          CurrentQueueScope scope(self.get());
          block();
          block = nullptr;
        }
        std::unique_lock l(self->impl_->mutex);
        --self->impl_->inflight;
        if (barrier) self->impl_->barrierRunning = false;
        pumpConcurrentLocked(*self, l);
      });
    }
    lock.lock();
  }

  // When a serial queue is idle, sync runs the block on the caller's thread
  // while holding the queue, as the platform does; blocks submitted meanwhile
  // wait their turn.
  static bool tryRunInline(DispatchQueue& q, const Block& block) {
    auto& s = *q.impl_;
    {
      std::lock_guard lock(s.mutex);
      if (s.draining || !s.pending.empty() || s.suspendCount > 0) return false;
      s.draining = true;
    }
    struct Release {
      DispatchQueue& q;
      ~Release() {
        std::unique_lock lock(q.impl_->mutex);
        q.impl_->draining = false;
        scheduleSerialDrainLocked(q, lock);
      }
    } release{q};
    CurrentQueueScope scope(&q);
    block();
    return true;
  }

  static bool drainScheduled(DispatchQueue& q) {
    std::lock_guard lock(q.impl_->mutex);
    return q.impl_->draining;
  }

  static void enqueue(DispatchQueue& q, Block block, bool barrier) {
    if (!block) return;
    std::unique_lock lock(q.impl_->mutex);
    q.impl_->pending.push_back({std::move(block), barrier});
    if (q.kind_ == QueueKind::Serial) {
      scheduleSerialDrainLocked(q, lock);
    } else {
      pumpConcurrentLocked(q, lock);
    }
  }
};

void DispatchQueue::async(Block block) { QueueImpl::enqueue(*this, std::move(block), false); }

void DispatchQueue::barrierAsync(Block block) {
  QueueImpl::enqueue(*this, std::move(block), kind_ == QueueKind::Concurrent);
}

void DispatchQueue::sync(const Block& block) {
  if (!block) return;
  // Waiting on a queue this thread is already running (or on the main queue
  // from the main thread) could never finish: run the block here instead.
  if ((isSerial() && isCurrent()) || (isMain() && isMainThread())) {
    CurrentQueueScope scope(this);
    block();
    return;
  }
  if (isSerial() && !isMain() && target_ && !target_->isSerial() && QueueImpl::tryRunInline(*this, block)) return;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  async([&] {
    block();
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
}

void DispatchQueue::after(Duration delay, Block block) {
  if (!block) return;
  if (delay <= Duration::zero()) {
    async(std::move(block));
    return;
  }
  auto c = sharedClock();
  c->schedule(c->now() + delay, [self = shared_from_this(), block = std::move(block)]() mutable {
    self->async(std::move(block));
  });
}

void DispatchQueue::suspend() {
  std::lock_guard lock(impl_->mutex);
  ++impl_->suspendCount;
}

void DispatchQueue::resume() {
  std::unique_lock lock(impl_->mutex);
  if (impl_->suspendCount == 0) return;
  if (--impl_->suspendCount > 0) return;
  if (kind_ == QueueKind::Serial) {
    QueueImpl::scheduleSerialDrainLocked(*this, lock);
  } else {
    QueueImpl::pumpConcurrentLocked(*this, lock);
  }
}

namespace detail {
// A drain of the main queue is scheduled (or about to be posted by another
// thread) but has not run yet. False inside a main-queue turn, whose own
// drain is the one running.
bool mainQueueDrainPending() {
  auto main = DispatchQueue::main();
  if (DispatchQueue::current() == main) return false;
  return QueueImpl::drainScheduled(*main);
}
}  // namespace detail

}  // namespace platform::dispatch
