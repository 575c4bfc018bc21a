#pragma once

// Process-wide tunables of the fiber library. Plain values with fixed
// defaults; nothing in this system changes them (tests do).

#include <cstdint>

namespace thread::fiber_settings {

// Runs every fiber tree on a scheduler of the default scheduling domain
// instead of a thread of the fiber thread pool.
extern bool use_tree_scheduler;

// Stack size of a fiber that asks for none (bytes).
extern int64_t default_stack_size;

// Concurrency of the default domain; negative derives it from the processor
// count.
extern int32_t default_concurrency;
// Raise the soft limit on processes/threads when creating the default domain.
extern bool raise_thread_limit;

// Domain-choice switches (no domain but the pthread one exists in this build).
extern bool fibers_use_futex_domain;
extern bool fibers_experimental_use_swg_domain;
extern bool force_pthread_domain;

// Sets use_tree_scheduler for one scope (tests).
class ScopedTreeScheduler {
 public:
  explicit ScopedTreeScheduler(bool on) : previous_(use_tree_scheduler) { use_tree_scheduler = on; }
  ~ScopedTreeScheduler() { use_tree_scheduler = previous_; }

 private:
  bool previous_;
};

}  // namespace thread::fiber_settings
