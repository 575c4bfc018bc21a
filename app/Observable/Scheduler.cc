#include "app/Observable/Scheduler.h"

#include <utility>

namespace vantrel {

namespace pd = platform::dispatch;

namespace {
void submit(const pd::QueuePtr& queue, Work work, DispatchTimeInterval after) {
  if (!work) return;
  const auto delay = after.asDuration();
  // A deadline that never comes: the work is dropped instead of being kept
  // alive in a timer forever.
  if (!delay) return;
  queue->after(*delay, std::move(work));
}
}  // namespace

DispatchQueueScheduler::DispatchQueueScheduler(pd::QueuePtr queue) : queue_(std::move(queue)) {}

void DispatchQueueScheduler::schedule(Work work) {
  if (work) queue_->async(std::move(work));
}

void DispatchQueueScheduler::schedule(Work work, DispatchTimeInterval after) {
  submit(queue_, std::move(work), after);
}

void MainQueueScheduler::schedule(Work work) {
  if (work) pd::DispatchQueue::main()->async(std::move(work));
}

void MainQueueScheduler::schedule(Work work, DispatchTimeInterval after) {
  submit(pd::DispatchQueue::main(), std::move(work), after);
}

SerialScheduler::SerialScheduler()
    : scheduler_(pd::DispatchQueue::create("com.zintra.Vantrel.common.serialQueue", pd::QueueAttributes::serial())) {}

void SerialScheduler::schedule(Work work) { scheduler_.schedule(std::move(work)); }
void SerialScheduler::schedule(Work work, DispatchTimeInterval after) { scheduler_.schedule(std::move(work), after); }

ConcurrentScheduler::ConcurrentScheduler()
    : scheduler_(
          pd::DispatchQueue::create("com.zintra.Vantrel.common.concurrentQueue", pd::QueueAttributes::concurrent())) {}

void ConcurrentScheduler::schedule(Work work) { scheduler_.schedule(std::move(work)); }
void ConcurrentScheduler::schedule(Work work, DispatchTimeInterval after) {
  scheduler_.schedule(std::move(work), after);
}

Scheduler Scheduler::dispatchQueue(pd::QueuePtr queue) {
  return Scheduler(Kind::DispatchQueue, std::make_shared<DispatchQueueScheduler>(std::move(queue)));
}

Scheduler Scheduler::custom(std::shared_ptr<SchedulerType> scheduler) {
  return Scheduler(Kind::Custom, std::move(scheduler));
}

Scheduler Scheduler::main() { return Scheduler(Kind::Main, sharedMain()); }
Scheduler Scheduler::serial() { return Scheduler(Kind::Serial, sharedSerial()); }
Scheduler Scheduler::concurrent() { return Scheduler(Kind::Concurrent, sharedConcurrent()); }

void Scheduler::schedule(Work work) {
  if (target_) target_->schedule(std::move(work));
}

void Scheduler::schedule(Work work, DispatchTimeInterval after) {
  if (target_) target_->schedule(std::move(work), after);
}

// Function-local statics: created once, thread-safely, on first use, and
// kept for the life of the process.
std::shared_ptr<MainQueueScheduler> Scheduler::sharedMain() {
  static const auto* instance = new std::shared_ptr<MainQueueScheduler>(std::make_shared<MainQueueScheduler>());
  return *instance;
}

std::shared_ptr<SerialScheduler> Scheduler::sharedSerial() {
  static const auto* instance = new std::shared_ptr<SerialScheduler>(std::make_shared<SerialScheduler>());
  return *instance;
}

std::shared_ptr<ConcurrentScheduler> Scheduler::sharedConcurrent() {
  static const auto* instance = new std::shared_ptr<ConcurrentScheduler>(std::make_shared<ConcurrentScheduler>());
  return *instance;
}

}  // namespace vantrel
