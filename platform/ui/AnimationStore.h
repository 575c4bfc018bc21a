#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/AnimationValue.h"

namespace platform::ui {

using platform::dispatch::TimePoint;

// Seconds on the process clock, and back.
double secondsSince(TimePoint from, TimePoint to);
TimePoint addSeconds(TimePoint at, double seconds);

// The values an animation passes through over its progress: two values
// (from, to) or keyframes at key times.
struct AnimationTrack {
  std::vector<AnimatableValue> values;
  // Ascending times in 0...1, one per value; empty spaces the values evenly.
  std::vector<double> keyTimes;
  // Optional timing of each segment between two keyframes.
  std::vector<TimingFunction> segmentTimings;
  // Keyframes jump instead of blending.
  bool discrete = false;

  static AnimationTrack between(AnimatableValue from, AnimatableValue to) {
    AnimationTrack track;
    track.values = {std::move(from), std::move(to)};
    return track;
  }
  // A two-value track follows |progress| beyond 0...1 (springs overshoot).
  AnimatableValue valueAt(double progress) const;
};

// Moves animations by something other than the clock (a property animator
// that can pause, scrub and reverse): the fraction of their time elapsed.
class AnimationDriver {
 public:
  virtual ~AnimationDriver() = default;
  virtual double fractionAt(TimePoint at) const = 0;
};

// Runs a completion once every member animation has ended: finished is
// false when any member was removed before its end. A group completes only
// after it is sealed (its block or transaction closed); a group sealed
// without members completes on the next main-queue turn.
class CompletionGroup : public std::enable_shared_from_this<CompletionGroup> {
 public:
  explicit CompletionGroup(std::function<void(bool finished)> completion) : completion_(std::move(completion)) {}
  void addMember() { ++pending_; }
  // |deferred|: run the completion on the next turn instead of now.
  void memberEnded(bool finished, bool deferred);
  void seal();
  bool hasCompleted() const { return fired_; }
  int pendingMembers() const { return pending_; }

 private:
  void fireIfDone(bool deferred);
  std::function<void(bool)> completion_;
  int pending_ = 0;
  bool finished_ = true;
  bool sealed_ = false;
  bool fired_ = false;
};

// One animation of one key path of one target (a layer).
struct RunningAnimation {
  uint64_t id = 0;
  const void* target = nullptr;
  std::string keyPath;
  // The name it is stored under; a later animation under the same name
  // replaces it.
  std::string key;
  AnimationTrack track;
  TimingParameters timing = TimingParameters::curve(ViewAnimationCurve::Linear);
  TimePoint begin;         // start of the active time, after any delay
  double duration = 0;     // seconds of one pass
  double repeatCount = 1;  // infinity repeats until removed
  bool autoreverses = false;
  // When set, progress comes from the driver, not the clock.
  std::shared_ptr<const AnimationDriver> driver;
  double driverStart = 0;  // driver fraction at which this animation starts
  // Writes the model value of a view property (property animators that end
  // at the start or midway put the model there).
  std::function<void(const AnimatableValue&)> writeModel;
  // Told how the animation ended (false when removed).
  std::function<void(bool finished)> didStop;
  // Stays in the store after its end, showing its final value, until
  // removed (layer animations kept on completion with a forwards fill).
  bool fillsForwards = false;
  bool completed = false;
  std::vector<std::shared_ptr<CompletionGroup>> groups;

  // Seconds from begin to the end of the last pass.
  double activeSeconds() const;
  // The clock time it ends, or none (driven, or repeating forever).
  std::optional<TimePoint> end() const;
  // Progress of the change at |at| (timing applied), or none once ended.
  std::optional<double> progressAt(TimePoint at) const;
  std::optional<AnimatableValue> valueAt(TimePoint at) const;

  platform::dispatch::TimerId timer = 0;
};

// Something on the process clock that ends by itself (property animators,
// dynamic animators), so tests can run pending work to its end.
class ClockActivity {
 public:
  virtual ~ClockActivity() = default;
  // The next clock time at which it needs the clock, or none when idle.
  virtual std::optional<TimePoint> nextDeadline() const = 0;
  // Brings it to its end at once (for a clock that tests cannot move).
  virtual void finishNow() = 0;
};

// The running animations of the process, keyed by target. Main thread only.
// Completions run on the main queue once the clock passes their end, in
// order of end time.
class AnimationStore {
 public:
  static AnimationStore& shared();

  // Stores |animation| (giving it an id), replacing any animation of the
  // same target under the same key, joins the open transaction groups and
  // schedules its end. Returns the id.
  uint64_t add(std::shared_ptr<RunningAnimation> animation);
  // Removal ends animations with finished = false.
  void remove(const void* target, std::string_view key);
  void removeAll(const void* target);
  void removeById(uint64_t id, bool finished);
  // Ends the animation now with finished = true (no deferral).
  void finishById(uint64_t id);

  std::vector<std::shared_ptr<const RunningAnimation>> animationsFor(const void* target) const;
  std::shared_ptr<const RunningAnimation> animationForKey(const void* target, std::string_view key) const;
  bool hasAnimations(const void* target, std::string_view keyPath = {}) const;
  // The value the newest animation of |keyPath| shows at |at|, or none.
  std::optional<AnimatableValue> presentationValue(const void* target, std::string_view keyPath, TimePoint at) const;

  // Groups that every animation added while they are open joins (open
  // transactions).
  void openGroup(std::shared_ptr<CompletionGroup> group) { openGroups_.push_back(std::move(group)); }
  void closeGroup(const std::shared_ptr<CompletionGroup>& group);

  void addActivity(ClockActivity* activity);
  void removeActivity(ClockActivity* activity);

  // Ends every animation whose end the clock has passed, in end order.
  void completeDue();
  // The earliest end of a clock-driven animation or need of an activity.
  std::optional<TimePoint> nextDeadline() const;
  // Ends everything that ends by itself at once, in end order.
  void finishAllNow();
  size_t size() const { return animations_.size(); }

 private:
  void detach(const std::shared_ptr<RunningAnimation>& animation);
  void ended(const std::shared_ptr<RunningAnimation>& animation, bool finished, bool deferred);
  // Ends |due| (sorted by end) with finished = true.
  void retire(const std::vector<std::shared_ptr<RunningAnimation>>& due);

  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<RunningAnimation>> animations_;  // in order added
  std::vector<std::shared_ptr<CompletionGroup>> openGroups_;
  std::vector<ClockActivity*> activities_;
};

// Runs the main queue and, on a manual clock, moves the clock to each
// pending end until no animation, transition or activity is left; on a real
// clock, pending animations end at once. Backs testing::finishTransitions().
void finishPendingAnimations();

}  // namespace platform::ui
