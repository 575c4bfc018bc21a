#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/AnimationStore.h"
#include "platform/ui/AnimationTiming.h"

namespace platform::ui {

// Raw values as on the platform.
enum class AnimatingState : int { Inactive = 0, Active = 1, Stopped = 2 };
enum class AnimatingPosition : int { End = 0, Start = 1, Current = 2 };

// Animations that can be started, paused, scrubbed, reversed and stopped.
// Blocks added before the start run when it becomes active (start, pause or
// a set fraction); their changes apply to the model at once and the
// presentation follows the animator's fraction. Completions receive where
// the animations ended. A running animator keeps itself alive until it ends.
// Misuse (starting a stopped animator, finishing one that is not stopped) is
// refused and reported through Diagnostics.
class PropertyAnimator : public std::enable_shared_from_this<PropertyAnimator>, private ClockActivity {
 public:
  using Ptr = std::shared_ptr<PropertyAnimator>;
  using Completion = std::function<void(AnimatingPosition)>;

  static Ptr create(double duration, ViewAnimationCurve curve, std::function<void()> animations = nullptr);
  static Ptr create(double duration, Point controlPoint1, Point controlPoint2,
                    std::function<void()> animations = nullptr);
  static Ptr create(double duration, double dampingRatio, std::function<void()> animations = nullptr);
  static Ptr create(double duration, TimingParameters timing);
  // Made, given its block and completion, and started after |delay|.
  static Ptr runningPropertyAnimator(double duration, double delay, AnimationOptions options,
                                     std::function<void()> animations, Completion completion = nullptr);

  PropertyAnimator(double duration, TimingParameters timing);
  ~PropertyAnimator() override;
  PropertyAnimator(const PropertyAnimator&) = delete;
  PropertyAnimator& operator=(const PropertyAnimator&) = delete;

  double duration() const { return duration_; }
  double delay() const { return delay_; }
  const std::optional<TimingParameters>& timingParameters() const { return timing_; }

  AnimatingState state() const { return state_; }
  bool isRunning() const;
  bool isReversed() const;
  void setReversed(bool reversed);
  // The fraction of the duration elapsed (0...1, before the curve).
  double fractionComplete() const;
  void setFractionComplete(double fraction);
  bool pausesOnCompletion() const { return pausesOnCompletion_; }
  void setPausesOnCompletion(bool pauses) { pausesOnCompletion_ = pauses; }

  void addAnimations(std::function<void()> animations, double delayFactor = 0);
  void addCompletion(Completion completion);
  void startAnimation();
  void startAnimation(double afterDelay);
  void pauseAnimation();
  // Leaves the model where the animations are now. Without finishing the
  // animator becomes inactive and its completions never run; otherwise it
  // waits stopped for finishAnimation.
  void stopAnimation(bool withoutFinishing);
  void finishAnimation(AnimatingPosition position);
  // Resumes a paused animator, optionally with new timing, over
  // |durationFactor| of its duration for the rest.
  void continueAnimation(std::optional<TimingParameters> parameters, double durationFactor);

 private:
  struct Driver;
  struct Ended {
    std::function<void(const AnimatableValue&)> writeModel;
    AnimatableValue from, to;
  };

  void activate();
  void run(const std::function<void()>& animations, double delayFactor);
  void scheduleEnd();
  void checkEnd();
  void finish(AnimatingPosition position);
  std::vector<Ended> detachAnimations(bool writeCurrent);
  void applyPosition(const std::vector<Ended>& ended, AnimatingPosition position);

  // ClockActivity
  std::optional<TimePoint> nextDeadline() const override;
  void finishNow() override;

  double duration_;
  double delay_ = 0;
  std::optional<TimingParameters> timing_;
  AnimatingState state_ = AnimatingState::Inactive;
  bool pausesOnCompletion_ = false;
  std::shared_ptr<Driver> driver_;
  std::vector<std::pair<std::function<void()>, double>> pending_;
  std::vector<Completion> completions_;
  std::vector<std::shared_ptr<RunningAnimation>> animations_;
  std::vector<Ended> stopped_;
  platform::dispatch::TimerId timer_ = 0;
  Ptr keepAlive_;
};

}  // namespace platform::ui
