#include "qem/Libraries/Async/Channel/QEMDispatchSourceTimer.h"

#include <chrono>
#include <cmath>

#include "app/Dispatch/QEMDispatch.h"

using platform::dispatch::Duration;
using platform::dispatch::QueuePtr;
using platform::dispatch::TimerSource;

namespace {

double sanitizedSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

// Whole nanoseconds, truncated.
Duration nanoseconds(double seconds) { return Duration(static_cast<int64_t>(seconds * 1'000'000'000.0)); }

}  // namespace

QEMDispatchSourceTimer::QEMDispatchSourceTimer(double interval, bool repeats, QueuePtr queue)
    : interval_(sanitizedSeconds(interval)), repeats_(repeats), source_(TimerSource::create(std::move(queue))) {}

std::shared_ptr<QEMDispatchSourceTimer> QEMDispatchSourceTimer::initWithInterval(double interval, bool repeats,
                                                                                 QueuePtr queue,
                                                                                 std::function<void()> block) {
  if (!queue) queue = QEMDispatch::hostInstance()->defaultQueue();
  if (!block) block = [] {};
  auto timer = std::shared_ptr<QEMDispatchSourceTimer>(new QEMDispatchSourceTimer(interval, repeats, queue));
  std::weak_ptr<QEMDispatchSourceTimer> weak = timer;
  timer->source_->setEventHandler([weak, repeats, block = std::move(block)] {
    if (!repeats) {
      if (auto self = weak.lock()) self->stop();
    }
    block();
  });
  return timer;
}

std::shared_ptr<QEMDispatchSourceTimer> QEMDispatchSourceTimer::scheduledTimerWithInterval(
    double interval, bool repeats, QueuePtr queue, std::function<void()> block) {
  auto timer = initWithInterval(interval, repeats, std::move(queue), std::move(block));
  timer->start();
  return timer;
}

QEMDispatchSourceTimer::~QEMDispatchSourceTimer() { source_->cancel(); }

void QEMDispatchSourceTimer::start() {
  std::lock_guard lock(mutex_);
  if (state_ == Running) return;
  state_ = Running;
  Duration interval = nanoseconds(interval_);
  // A one-shot source fires once, so a clock jump over several intervals
  // cannot queue a second run before the handler has stopped the timer.
  source_->schedule(interval, repeats_ ? interval : Duration::zero(), nanoseconds(tolerance_));
  source_->resume();
}

void QEMDispatchSourceTimer::stop() {
  std::lock_guard lock(mutex_);
  if (state_ != Running) return;
  state_ = Stopped;
  source_->suspend();
}

QEMDispatchSourceTimer::State QEMDispatchSourceTimer::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

double QEMDispatchSourceTimer::tolerance() const {
  std::lock_guard lock(mutex_);
  return tolerance_;
}

void QEMDispatchSourceTimer::setTolerance(double tolerance) {
  std::lock_guard lock(mutex_);
  tolerance_ = sanitizedSeconds(tolerance);
}
