#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"

// A timer over a dispatch timer source: fires first one interval after
// start(), then every interval while running; a one-shot timer stops itself
// before its block runs, and can be started again.
class QEMDispatchSourceTimer : public std::enable_shared_from_this<QEMDispatchSourceTimer> {
 public:
  enum State : int64_t { Stopped = 0, Running = 1 };

  // Creates the timer and starts it.
  static std::shared_ptr<QEMDispatchSourceTimer> scheduledTimerWithInterval(double interval, bool repeats,
                                                                            platform::dispatch::QueuePtr queue,
                                                                            std::function<void()> block);
  // Stopped, tolerance 0.1 s. A null queue means the host default queue, a
  // null block an empty one. Negative or non-finite intervals count as 0.
  static std::shared_ptr<QEMDispatchSourceTimer> initWithInterval(double interval, bool repeats,
                                                                  platform::dispatch::QueuePtr queue,
                                                                  std::function<void()> block);
  ~QEMDispatchSourceTimer();
  QEMDispatchSourceTimer(const QEMDispatchSourceTimer&) = delete;
  QEMDispatchSourceTimer& operator=(const QEMDispatchSourceTimer&) = delete;

  // Starting a running timer, or stopping a stopped one, does nothing.
  void start();
  void stop();

  State state() const;
  bool isRunning() const { return state() == Running; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // Leeway in seconds; a new value takes effect at the next start().
  double tolerance() const;
  void setTolerance(double tolerance);

 private:
  QEMDispatchSourceTimer(double interval, bool repeats, platform::dispatch::QueuePtr queue);

  const double interval_;
  const bool repeats_;
  platform::dispatch::TimerSource::Ptr source_;
  mutable std::recursive_mutex mutex_;
  State state_ = Stopped;
  double tolerance_ = 0.1;
};
