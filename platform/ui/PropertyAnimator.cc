#include "platform/ui/PropertyAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/View.h"

namespace platform::ui {

using platform::dispatch::clock;

// The animator's fraction as a function of clock time: fixed while paused,
// moving at 1/duration per second (backwards when reversed) while running.
struct PropertyAnimator::Driver : AnimationDriver {
  double duration = 0;
  bool running = false;
  bool reversed = false;
  TimePoint anchorTime;
  double anchorFraction = 0;

  double fractionAt(TimePoint at) const override {
    if (!running || at < anchorTime) return anchorFraction;
    if (duration <= 0) return reversed ? 0 : 1;
    const double moved = secondsSince(anchorTime, at) / duration;
    return std::clamp(anchorFraction + (reversed ? -moved : moved), 0.0, 1.0);
  }
  void reanchor(TimePoint at) {
    anchorFraction = fractionAt(at);
    anchorTime = at;
  }
};

PropertyAnimator::Ptr PropertyAnimator::create(double duration, ViewAnimationCurve curve,
                                               std::function<void()> animations) {
  auto animator = create(duration, TimingParameters::curve(curve));
  if (animations) animator->addAnimations(std::move(animations));
  return animator;
}

PropertyAnimator::Ptr PropertyAnimator::create(double duration, Point controlPoint1, Point controlPoint2,
                                               std::function<void()> animations) {
  auto animator = create(duration, TimingParameters::cubic(controlPoint1, controlPoint2));
  if (animations) animator->addAnimations(std::move(animations));
  return animator;
}

PropertyAnimator::Ptr PropertyAnimator::create(double duration, double dampingRatio, std::function<void()> animations) {
  auto animator = create(duration, TimingParameters::spring(dampingRatio));
  if (animations) animator->addAnimations(std::move(animations));
  return animator;
}

PropertyAnimator::Ptr PropertyAnimator::create(double duration, TimingParameters timing) {
  return std::make_shared<PropertyAnimator>(duration, std::move(timing));
}

PropertyAnimator::Ptr PropertyAnimator::runningPropertyAnimator(double duration, double delay, AnimationOptions options,
                                                                std::function<void()> animations,
                                                                Completion completion) {
  auto animator = create(duration, TimingParameters::curve(curveFromOptions(options)));
  if (animations) animator->addAnimations(std::move(animations));
  if (completion) animator->addCompletion(std::move(completion));
  animator->startAnimation(delay);
  return animator;
}

PropertyAnimator::PropertyAnimator(double duration, TimingParameters timing)
    : duration_(std::isfinite(duration) && duration > 0 ? duration : 0),
      timing_(std::move(timing)),
      driver_(std::make_shared<Driver>()) {
  driver_->duration = duration_;
}

PropertyAnimator::~PropertyAnimator() {
  AnimationStore::shared().removeActivity(this);
  if (timer_) clock().cancel(timer_);
  auto& store = AnimationStore::shared();
  for (const auto& a : animations_) store.removeById(a->id, false);
}

bool PropertyAnimator::isRunning() const { return driver_->running; }
bool PropertyAnimator::isReversed() const { return driver_->reversed; }
double PropertyAnimator::fractionComplete() const { return driver_->fractionAt(clock().now()); }

void PropertyAnimator::setReversed(bool reversed) {
  if (state_ == AnimatingState::Stopped) {
    warn("PropertyAnimator: cannot reverse a stopped animator");
    return;
  }
  driver_->reanchor(clock().now());
  driver_->reversed = reversed;
  scheduleEnd();
}

void PropertyAnimator::setFractionComplete(double fraction) {
  if (state_ == AnimatingState::Stopped || driver_->running) {
    warn("PropertyAnimator: fractionComplete can only be set on a paused or inactive animator");
    return;
  }
  if (state_ == AnimatingState::Inactive) activate();
  driver_->anchorFraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
  driver_->anchorTime = clock().now();
}

void PropertyAnimator::addAnimations(std::function<void()> animations, double delayFactor) {
  if (!animations) return;
  if (state_ == AnimatingState::Stopped) {
    warn("PropertyAnimator: cannot add animations to a stopped animator");
    return;
  }
  delayFactor = std::isfinite(delayFactor) ? std::clamp(delayFactor, 0.0, 1.0) : 0;
  if (state_ == AnimatingState::Inactive) {
    pending_.emplace_back(std::move(animations), delayFactor);
  } else {
    run(animations, delayFactor);
  }
}

void PropertyAnimator::addCompletion(Completion completion) {
  if (!completion) return;
  if (state_ == AnimatingState::Stopped) {
    warn("PropertyAnimator: cannot add a completion to a stopped animator");
    return;
  }
  completions_.push_back(std::move(completion));
}

void PropertyAnimator::run(const std::function<void()>& animations, double delayFactor) {
  // Blocks added midway run over what is left of the duration.
  const double f0 = driver_->fractionAt(clock().now());
  const double start = driver_->reversed ? 0 : f0 + delayFactor * (1 - f0);
  recordDrivenAnimations(driver_, start, duration_, timing_.value_or(TimingParameters()), animations,
                         [this](const std::shared_ptr<RunningAnimation>& a) { animations_.push_back(a); });
}

void PropertyAnimator::activate() {
  state_ = AnimatingState::Active;
  keepAlive_ = shared_from_this();
  AnimationStore::shared().addActivity(this);
  auto pending = std::move(pending_);
  pending_.clear();
  for (const auto& [animations, delayFactor] : pending) run(animations, delayFactor);
}

void PropertyAnimator::startAnimation() { startAnimation(0); }

void PropertyAnimator::startAnimation(double afterDelay) {
  if (state_ == AnimatingState::Stopped) {
    warn("PropertyAnimator: cannot start a stopped animator; finish it first");
    return;
  }
  if (state_ == AnimatingState::Inactive) activate();
  if (driver_->running) return;
  delay_ = std::isfinite(afterDelay) && afterDelay > 0 ? afterDelay : 0;
  driver_->anchorFraction = driver_->fractionAt(clock().now());
  driver_->anchorTime = addSeconds(clock().now(), delay_);
  driver_->running = true;
  scheduleEnd();
}

void PropertyAnimator::pauseAnimation() {
  if (state_ == AnimatingState::Stopped) {
    warn("PropertyAnimator: cannot pause a stopped animator");
    return;
  }
  if (state_ == AnimatingState::Inactive) activate();
  driver_->reanchor(clock().now());
  driver_->running = false;
  if (timer_) clock().cancel(timer_);
  timer_ = 0;
}

void PropertyAnimator::continueAnimation(std::optional<TimingParameters> parameters, double durationFactor) {
  if (state_ != AnimatingState::Active) {
    warn("PropertyAnimator: only an active animator can continue");
    return;
  }
  if (parameters) {
    timing_ = parameters;
    for (const auto& a : animations_) a->timing = *parameters;
  }
  if (std::isfinite(durationFactor) && durationFactor > 0) {
    // The rest of the run takes durationFactor of the whole duration.
    driver_->reanchor(clock().now());
    const double left = driver_->reversed ? driver_->anchorFraction : 1 - driver_->anchorFraction;
    if (left > 0) driver_->duration = durationFactor * duration_ / left;
  }
  startAnimation();
}

void PropertyAnimator::scheduleEnd() {
  if (timer_) clock().cancel(timer_);
  timer_ = 0;
  if (!driver_->running) return;
  const double left = driver_->reversed ? driver_->anchorFraction : 1 - driver_->anchorFraction;
  const TimePoint end = addSeconds(driver_->anchorTime, left * driver_->duration);
  std::weak_ptr<PropertyAnimator> weak = weak_from_this();
  auto post = [weak] {
    platform::dispatch::DispatchQueue::main()->async([weak] {
      if (auto self = weak.lock()) self->checkEnd();
    });
  };
  if (end <= clock().now()) {
    post();  // already due: ends on the next turn
    return;
  }
  timer_ = clock().schedule(end, post);
}

std::optional<TimePoint> PropertyAnimator::nextDeadline() const {
  if (state_ != AnimatingState::Active || !driver_->running) return std::nullopt;
  const double left = driver_->reversed ? driver_->anchorFraction : 1 - driver_->anchorFraction;
  return addSeconds(driver_->anchorTime, left * driver_->duration);
}

void PropertyAnimator::finishNow() {
  if (state_ != AnimatingState::Active || !driver_->running) return;
  finish(driver_->reversed ? AnimatingPosition::Start : AnimatingPosition::End);
}

void PropertyAnimator::checkEnd() {
  timer_ = 0;
  if (state_ != AnimatingState::Active || !driver_->running) return;
  const double f = driver_->fractionAt(clock().now());
  const bool done = driver_->reversed ? f <= 0 : f >= 1;
  if (!done) {
    scheduleEnd();
    return;
  }
  if (pausesOnCompletion_) {
    pauseAnimation();
    return;
  }
  finish(driver_->reversed ? AnimatingPosition::Start : AnimatingPosition::End);
}

std::vector<PropertyAnimator::Ended> PropertyAnimator::detachAnimations(bool writeCurrent) {
  const TimePoint now = clock().now();
  std::vector<Ended> ended;
  auto& store = AnimationStore::shared();
  for (const auto& a : animations_) {
    if (a->writeModel && !a->track.values.empty()) {
      ended.push_back({a->writeModel, a->track.values.front(), a->track.values.back()});
      if (writeCurrent) {
        if (auto v = a->valueAt(now)) {
          View::performWithoutAnimation([&] { a->writeModel(*v); });
        }
      }
    }
    store.finishById(a->id);
  }
  animations_.clear();
  return ended;
}

void PropertyAnimator::applyPosition(const std::vector<Ended>& ended, AnimatingPosition position) {
  if (position == AnimatingPosition::Current) return;
  View::performWithoutAnimation([&] {
    for (const auto& e : ended) e.writeModel(position == AnimatingPosition::Start ? e.from : e.to);
  });
}

void PropertyAnimator::finish(AnimatingPosition position) {
  auto keepAlive = std::move(keepAlive_);
  if (timer_) clock().cancel(timer_);
  timer_ = 0;
  applyPosition(detachAnimations(false), position);
  driver_->running = false;
  driver_->anchorFraction = position == AnimatingPosition::Start ? 0 : 1;
  driver_->reversed = false;
  driver_->duration = duration_;
  state_ = AnimatingState::Inactive;
  AnimationStore::shared().removeActivity(this);
  auto completions = std::move(completions_);
  completions_.clear();
  for (const auto& c : completions) c(position);
  // Ready to be used again from the start.
  driver_->anchorFraction = 0;
}

void PropertyAnimator::stopAnimation(bool withoutFinishing) {
  if (state_ != AnimatingState::Active) return;
  if (timer_) clock().cancel(timer_);
  timer_ = 0;
  driver_->reanchor(clock().now());
  driver_->running = false;
  stopped_ = detachAnimations(true);
  AnimationStore::shared().removeActivity(this);
  if (withoutFinishing) {
    state_ = AnimatingState::Inactive;
    stopped_.clear();
    completions_.clear();
    driver_->anchorFraction = 0;
    keepAlive_.reset();
  } else {
    state_ = AnimatingState::Stopped;
  }
}

void PropertyAnimator::finishAnimation(AnimatingPosition position) {
  if (state_ != AnimatingState::Stopped) {
    warn("PropertyAnimator: finishAnimation needs a stopped animator");
    return;
  }
  auto keepAlive = std::move(keepAlive_);
  applyPosition(stopped_, position);
  stopped_.clear();
  state_ = AnimatingState::Inactive;
  auto completions = std::move(completions_);
  completions_.clear();
  for (const auto& c : completions) c(position);
  driver_->anchorFraction = 0;
}

}  // namespace platform::ui
