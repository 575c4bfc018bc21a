#pragma once

#include <mutex>
#include <type_traits>

namespace vantrel {

// A lock with a scoped helper. withLock() unlocks on every path, including
// when the callback throws, and passes the callback's result or exception on.
class Locking {
 public:
  virtual ~Locking() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;

  template <typename Fn>
  decltype(auto) withLock(Fn&& fn) {
    struct Unlock {
      Locking& l;
      ~Unlock() { l.unlock(); }
    };
    lock();
    Unlock guard{*this};
    return std::forward<Fn>(fn)();
  }
};

// Not re-entrant: locking it twice from one thread deadlocks.
class UnfairLock final : public Locking {
 public:
  void lock() override { mutex_.lock(); }
  void unlock() override { mutex_.unlock(); }
  bool tryLock() { return mutex_.try_lock(); }

 private:
  std::mutex mutex_;
};

// May be locked again by the thread that holds it.
class ReentrantLock final : public Locking {
 public:
  void lock() override { mutex_.lock(); }
  void unlock() override { mutex_.unlock(); }
  bool tryLock() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace vantrel
