#include "base/thread/thread_local.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace thread::internal {
namespace {

struct ThreadValues;

struct SlotRegistry {
  std::mutex mu;
  std::vector<int> free_slots;
  int next_slot = 0;
  // Deleter of each live slot, indexed by slot number.
  std::vector<ThreadLocalSlot::Deleter> deleters;
  std::set<ThreadValues*> threads;
};

SlotRegistry& Registry() {
  // Never destroyed: threads end (and clean up) during exit too.
  static SlotRegistry* registry = new SlotRegistry;
  return *registry;
}

std::atomic<bool> exit_begun{false};

// One thread's values, by slot number.
struct ThreadValues {
  std::vector<void*> values;
  ThreadValues() {
    std::lock_guard<std::mutex> lock(Registry().mu);
    Registry().threads.insert(this);
  }
  ~ThreadValues() {
    std::vector<std::pair<ThreadLocalSlot::Deleter, void*>> doomed;
    {
      std::lock_guard<std::mutex> lock(Registry().mu);
      Registry().threads.erase(this);
      for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] != nullptr) doomed.emplace_back(Registry().deleters[i], values[i]);
      }
    }
    // Outside the lock: a value's destructor may use other thread-locals.
    for (auto& [deleter, value] : doomed) deleter(value);
  }
};

ThreadValues& CurrentThreadValues() {
  static thread_local ThreadValues values;
  return values;
}

const bool exit_watch_installed = [] {
  std::atexit([] { exit_begun.store(true); });
  return true;
}();

}  // namespace

ThreadLocalSlot::ThreadLocalSlot(Factory factory, Deleter deleter)
    : factory_(std::move(factory)), deleter_(deleter) {
  (void)exit_watch_installed;
  SlotRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mu);
  if (!r.free_slots.empty()) {
    slot_ = r.free_slots.back();
    r.free_slots.pop_back();
  } else {
    slot_ = r.next_slot++;
    r.deleters.resize(r.next_slot);
  }
  r.deleters[slot_] = deleter_;
}

ThreadLocalSlot::~ThreadLocalSlot() {
  if (exit_begun.load()) return;
  SlotRegistry& r = Registry();
  std::vector<void*> doomed;
  {
    std::lock_guard<std::mutex> lock(r.mu);
    for (ThreadValues* t : r.threads) {
      if (static_cast<size_t>(slot_) < t->values.size() && t->values[slot_] != nullptr) {
        doomed.push_back(t->values[slot_]);
        t->values[slot_] = nullptr;
      }
    }
    r.deleters[slot_] = nullptr;
    r.free_slots.push_back(slot_);
  }
  for (void* value : doomed) deleter_(value);
}

void* ThreadLocalSlot::Get() {
  ThreadValues& mine = CurrentThreadValues();
  {
    std::lock_guard<std::mutex> lock(Registry().mu);
    if (static_cast<size_t>(slot_) < mine.values.size() && mine.values[slot_] != nullptr) {
      return mine.values[slot_];
    }
  }
  void* value = factory_();
  std::lock_guard<std::mutex> lock(Registry().mu);
  if (mine.values.size() <= static_cast<size_t>(slot_)) mine.values.resize(slot_ + 1, nullptr);
  mine.values[slot_] = value;
  return value;
}

}  // namespace thread::internal
