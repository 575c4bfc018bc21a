#pragma once

#include <functional>
#include <memory>

#include "app/Observable/DispatchTimeInterval.h"
#include "platform/dispatch/DispatchQueue.h"

namespace vantrel {

using Work = std::function<void()>;

// Where, and after what delay, a piece of work runs. Work is always
// submitted asynchronously; schedule() returns before it runs. Delays run on
// the process clock; a delay of never means the work never runs.
class SchedulerType {
 public:
  virtual ~SchedulerType() = default;
  virtual void schedule(Work work) = 0;
  virtual void schedule(Work work, DispatchTimeInterval after) = 0;
};

class DispatchQueueScheduler : public SchedulerType {
 public:
  explicit DispatchQueueScheduler(platform::dispatch::QueuePtr queue);
  void schedule(Work work) override;
  void schedule(Work work, DispatchTimeInterval after) override;
  const platform::dispatch::QueuePtr& queue() const { return queue_; }

 private:
  platform::dispatch::QueuePtr queue_;
};

class MainQueueScheduler : public SchedulerType {
 public:
  void schedule(Work work) override;
  void schedule(Work work, DispatchTimeInterval after) override;
};

// Each one owns a new serial queue "com.zintra.Vantrel.common.serialQueue".
class SerialScheduler : public SchedulerType {
 public:
  SerialScheduler();
  void schedule(Work work) override;
  void schedule(Work work, DispatchTimeInterval after) override;
  const DispatchQueueScheduler& scheduler() const { return scheduler_; }

 private:
  DispatchQueueScheduler scheduler_;
};

// Each one owns a new concurrent queue "com.zintra.Vantrel.common.concurrentQueue".
class ConcurrentScheduler : public SchedulerType {
 public:
  ConcurrentScheduler();
  void schedule(Work work) override;
  void schedule(Work work, DispatchTimeInterval after) override;
  const DispatchQueueScheduler& scheduler() const { return scheduler_; }

 private:
  DispatchQueueScheduler scheduler_;
};

// A copyable choice of scheduler. main, serial and concurrent use shared
// process-wide instances, so all users of serial share one serial queue.
class Scheduler final : public SchedulerType {
 public:
  enum class Kind { DispatchQueue, Custom, Main, Serial, Concurrent };

  static Scheduler dispatchQueue(platform::dispatch::QueuePtr queue);
  static Scheduler custom(std::shared_ptr<SchedulerType> scheduler);
  static Scheduler main();
  static Scheduler serial();
  static Scheduler concurrent();

  Kind kind() const { return kind_; }
  // The scheduler the work goes to (the shared one for main/serial/concurrent).
  const std::shared_ptr<SchedulerType>& target() const { return target_; }

  void schedule(Work work) override;
  void schedule(Work work, DispatchTimeInterval after) override;

  static std::shared_ptr<MainQueueScheduler> sharedMain();
  static std::shared_ptr<SerialScheduler> sharedSerial();
  static std::shared_ptr<ConcurrentScheduler> sharedConcurrent();

 private:
  Scheduler(Kind kind, std::shared_ptr<SchedulerType> target) : kind_(kind), target_(std::move(target)) {}
  Kind kind_;
  std::shared_ptr<SchedulerType> target_;
};

}  // namespace vantrel
