#include "platform/dispatch/MainRunLoop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueueSignal.h"

namespace platform::dispatch {
namespace detail {

void MainQueueSignal::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  cv_.notify_all();
}

std::deque<std::function<void()>> MainQueueSignal::takeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(jobs_, {});
}

void MainQueueSignal::wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return !jobs_.empty() || stop_; });
}

void MainQueueSignal::requestStop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
}

bool MainQueueSignal::consumeStop() {
  std::lock_guard lock(mutex_);
  return std::exchange(stop_, false);
}

MainQueueSignal& mainQueueSignal() {
  static auto* signal = new MainQueueSignal();
  return *signal;
}

}  // namespace detail

namespace {

std::vector<std::function<void()>>& endOfTurnObservers() {
  static auto* observers = new std::vector<std::function<void()>>();
  return *observers;
}

void endTurn() {
  // By index: an observer may add another.
  auto& observers = endOfTurnObservers();
  for (size_t i = 0; i < observers.size(); ++i) observers[i]();
}

size_t runJobs(std::deque<std::function<void()>> jobs) {
  size_t n = jobs.size();
  for (auto& job : jobs) {
    job();
    job = nullptr;
  }
  return n;
}
}  // namespace

void MainRunLoop::run() {
  auto& signal = detail::mainQueueSignal();
  for (;;) {
    runJobs(signal.takeAll());
    endTurn();
    if (signal.consumeStop()) break;
    signal.wait();
  }
  // Work queued before the stop still runs, so nothing posted is lost.
  runJobs(signal.takeAll());
}

void MainRunLoop::stop() { detail::mainQueueSignal().requestStop(); }

size_t MainRunLoop::pump() {
  size_t n = runJobs(detail::mainQueueSignal().takeAll());
  endTurn();
  return n;
}

size_t MainRunLoop::runUntilIdle(size_t limit) {
  size_t total = 0;
  // Another thread may have queued main-queue work and be about to post its
  // drain: wait for that post (briefly) rather than report idle too early.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (total < limit) {
    size_t n = pump();
    if (n == 0) {
      if (!detail::mainQueueDrainPending() || std::chrono::steady_clock::now() >= giveUp) break;
      detail::mainQueueSignal().waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
      continue;
    }
    total += n;
  }
  return total;
}

bool MainRunLoop::runUntilImpl(const std::function<bool()>& done, Duration timeout) {
  auto& signal = detail::mainQueueSignal();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Short waits: |done| may turn true from another thread without any
    // main-queue work being posted.
    signal.waitUntil(std::min(deadline, now + std::chrono::milliseconds(5)));
    signal.consumeStop();
  }
}

void MainRunLoop::markMainThread() { detail::setMainThread(std::this_thread::get_id()); }

void MainRunLoop::addEndOfTurnObserver(std::function<void()> observer) {
  endOfTurnObservers().push_back(std::move(observer));
}

}  // namespace platform::dispatch
