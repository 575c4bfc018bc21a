#include "platform/ui/AnimationStore.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"

namespace platform::ui {

using platform::dispatch::DispatchQueue;

double secondsSince(TimePoint from, TimePoint to) { return std::chrono::duration<double>(to - from).count(); }

TimePoint addSeconds(TimePoint at, double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  return at + std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
}

AnimatableValue AnimationTrack::valueAt(double p) const {
  if (values.empty()) return 0.0;
  const size_t n = values.size();
  if (n == 1) return values[0];
  if (n == 2 && keyTimes.empty() && segmentTimings.empty() && !discrete) return interpolate(values[0], values[1], p);
  auto timeOf = [&](size_t i) {
    return keyTimes.size() == n ? keyTimes[i] : static_cast<double>(i) / static_cast<double>(n - 1);
  };
  if (!(p > timeOf(0))) return values[0];
  if (p >= timeOf(n - 1)) return values[n - 1];
  size_t i = 0;
  while (i + 2 < n && p >= timeOf(i + 1)) ++i;
  const double t0 = timeOf(i), t1 = timeOf(i + 1);
  if (discrete) return values[i];
  double local = t1 > t0 ? (p - t0) / (t1 - t0) : 1.0;
  if (i < segmentTimings.size()) local = segmentTimings[i].evaluate(local);
  return interpolate(values[i], values[i + 1], local);
}

void CompletionGroup::memberEnded(bool finished, bool deferred) {
  if (pending_ > 0) --pending_;
  finished_ = finished_ && finished;
  fireIfDone(deferred);
}

void CompletionGroup::seal() {
  sealed_ = true;
  fireIfDone(true);
}

void CompletionGroup::fireIfDone(bool deferred) {
  if (fired_ || !sealed_ || pending_ > 0) return;
  fired_ = true;
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (!completion) return;
  if (deferred) {
    DispatchQueue::main()->async([completion = std::move(completion), finished = finished_] { completion(finished); });
  } else {
    completion(finished_);
  }
}

double RunningAnimation::activeSeconds() const {
  const double passes = repeatCount > 0 ? repeatCount : 1;
  return duration * passes * (autoreverses ? 2 : 1);
}

std::optional<TimePoint> RunningAnimation::end() const {
  if (driver || completed) return std::nullopt;
  const double active = activeSeconds();
  if (!std::isfinite(active)) return std::nullopt;
  return addSeconds(begin, active);
}

std::optional<double> RunningAnimation::progressAt(TimePoint at) const {
  if (driver) {
    const double f = driver->fractionAt(at);
    double local = driverStart >= 1 ? (f >= 1 ? 1 : 0) : (f - driverStart) / (1 - driverStart);
    local = std::clamp(local, 0.0, 1.0);
    return timing.progress(local, duration * (1 - std::min(driverStart, 1.0)));
  }
  const double elapsed = secondsSince(begin, at);
  if (elapsed < 0) return timing.progress(0, duration);
  const double active = activeSeconds();
  if (duration <= 0 || elapsed >= active) {
    if (!fillsForwards || duration <= 0) return std::nullopt;
    const bool backwards = autoreverses && repeatCount == std::floor(repeatCount);
    return timing.progress(backwards ? 0 : 1, duration);
  }
  const double passes = std::floor(elapsed / duration);
  double local = (elapsed - passes * duration) / duration;
  if (autoreverses && static_cast<int64_t>(passes) % 2 == 1) local = 1 - local;
  return timing.progress(local, duration);
}

std::optional<AnimatableValue> RunningAnimation::valueAt(TimePoint at) const {
  auto p = progressAt(at);
  if (!p) return std::nullopt;
  return track.valueAt(*p);
}

AnimationStore& AnimationStore::shared() {
  static auto* store = new AnimationStore();
  return *store;
}

namespace {
void postAnimationCompletionCheck() {
  DispatchQueue::main()->async([] { AnimationStore::shared().completeDue(); });
}
}  // namespace

uint64_t AnimationStore::add(std::shared_ptr<RunningAnimation> animation) {
  if (!animation) return 0;
  if (!animation->key.empty()) {
    for (const auto& old : animations_) {
      if (old->target == animation->target && old->key == animation->key) {
        removeById(old->id, false);
        break;
      }
    }
  }
  animation->id = nextId_++;
  for (const auto& g : openGroups_) {
    if (std::find(animation->groups.begin(), animation->groups.end(), g) == animation->groups.end()) {
      animation->groups.push_back(g);
    }
  }
  for (const auto& g : animation->groups) g->addMember();
  if (auto end = animation->end()) {
    auto& clock = platform::dispatch::clock();
    if (*end <= clock.now()) {
      postAnimationCompletionCheck();
    } else {
      animation->timer = clock.schedule(*end, postAnimationCompletionCheck);
    }
  }
  animations_.push_back(animation);
  return animation->id;
}

void AnimationStore::detach(const std::shared_ptr<RunningAnimation>& animation) {
  auto it = std::find(animations_.begin(), animations_.end(), animation);
  if (it != animations_.end()) animations_.erase(it);
  if (animation->timer) platform::dispatch::clock().cancel(animation->timer);
  animation->timer = 0;
}

void AnimationStore::ended(const std::shared_ptr<RunningAnimation>& animation, bool finished, bool deferred) {
  if (auto didStop = std::move(animation->didStop)) {
    if (deferred) {
      DispatchQueue::main()->async([didStop = std::move(didStop), finished] { didStop(finished); });
    } else {
      didStop(finished);
    }
  }
  auto groups = std::move(animation->groups);
  for (const auto& g : groups) g->memberEnded(finished, deferred);
}

void AnimationStore::remove(const void* target, std::string_view key) {
  for (const auto& a : animations_) {
    if (a->target == target && a->key == key) {
      removeById(a->id, false);
      return;
    }
  }
}

void AnimationStore::removeAll(const void* target) {
  std::vector<uint64_t> ids;
  for (const auto& a : animations_) {
    if (a->target == target) ids.push_back(a->id);
  }
  for (uint64_t id : ids) removeById(id, false);
}

void AnimationStore::removeById(uint64_t id, bool finished) {
  for (const auto& a : animations_) {
    if (a->id == id) {
      auto keep = a;
      detach(keep);
      ended(keep, finished, true);
      return;
    }
  }
}

void AnimationStore::finishById(uint64_t id) {
  for (const auto& a : animations_) {
    if (a->id == id) {
      auto keep = a;
      detach(keep);
      ended(keep, true, false);
      return;
    }
  }
}

std::vector<std::shared_ptr<const RunningAnimation>> AnimationStore::animationsFor(const void* target) const {
  std::vector<std::shared_ptr<const RunningAnimation>> out;
  for (const auto& a : animations_) {
    if (a->target == target) out.push_back(a);
  }
  return out;
}

std::shared_ptr<const RunningAnimation> AnimationStore::animationForKey(const void* target,
                                                                        std::string_view key) const {
  for (const auto& a : animations_) {
    if (a->target == target && a->key == key) return a;
  }
  return nullptr;
}

bool AnimationStore::hasAnimations(const void* target, std::string_view keyPath) const {
  return std::any_of(animations_.begin(), animations_.end(),
                     [&](const auto& a) { return a->target == target && (keyPath.empty() || a->keyPath == keyPath); });
}

std::optional<AnimatableValue> AnimationStore::presentationValue(const void* target, std::string_view keyPath,
                                                                 TimePoint at) const {
  // The newest animation of the key path decides; one that has ended by
  // |at| shows the model value again.
  for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
    const auto& a = *it;
    if (a->target != target || a->keyPath != keyPath) continue;
    if (auto v = a->valueAt(at)) return v;
  }
  return std::nullopt;
}

void AnimationStore::closeGroup(const std::shared_ptr<CompletionGroup>& group) {
  auto it = std::find(openGroups_.begin(), openGroups_.end(), group);
  if (it != openGroups_.end()) openGroups_.erase(it);
}

void AnimationStore::addActivity(ClockActivity* activity) {
  if (std::find(activities_.begin(), activities_.end(), activity) == activities_.end()) {
    activities_.push_back(activity);
  }
}

void AnimationStore::removeActivity(ClockActivity* activity) {
  activities_.erase(std::remove(activities_.begin(), activities_.end(), activity), activities_.end());
}

namespace {
bool animationEndsBefore(const std::shared_ptr<RunningAnimation>& a, const std::shared_ptr<RunningAnimation>& b) {
  if (*a->end() != *b->end()) return *a->end() < *b->end();
  return a->id < b->id;
}
}  // namespace

void AnimationStore::completeDue() {
  const TimePoint now = platform::dispatch::clock().now();
  std::vector<std::shared_ptr<RunningAnimation>> due;
  for (const auto& a : animations_) {
    if (auto end = a->end(); end && *end <= now) due.push_back(a);
  }
  std::sort(due.begin(), due.end(), animationEndsBefore);
  retire(due);
}

void AnimationStore::retire(const std::vector<std::shared_ptr<RunningAnimation>>& due) {
  for (const auto& a : due) {
    if (a->fillsForwards) {
      if (a->timer) platform::dispatch::clock().cancel(a->timer);
      a->timer = 0;
      a->completed = true;
    } else {
      detach(a);
    }
  }
  for (const auto& a : due) ended(a, true, false);
}

std::optional<TimePoint> AnimationStore::nextDeadline() const {
  std::optional<TimePoint> next;
  auto consider = [&](std::optional<TimePoint> t) {
    if (t && (!next || *t < *next)) next = t;
  };
  for (const auto& a : animations_) consider(a->end());
  for (const auto* activity : activities_) consider(activity->nextDeadline());
  return next;
}

void AnimationStore::finishAllNow() {
  auto activities = activities_;
  for (auto* activity : activities) {
    if (std::find(activities_.begin(), activities_.end(), activity) != activities_.end()) activity->finishNow();
  }
  std::vector<std::shared_ptr<RunningAnimation>> due;
  for (const auto& a : animations_) {
    if (a->end()) due.push_back(a);
  }
  std::sort(due.begin(), due.end(), animationEndsBefore);
  retire(due);
}

void finishPendingAnimations() {
  using namespace platform::dispatch;
  auto& store = AnimationStore::shared();
  const TimePoint start = clock().now();
  for (int round = 0; round < 1'000'000; ++round) {
    MainRunLoop::runUntilIdle();
    auto next = store.nextDeadline();
    if (!next) return;
    auto* manual = dynamic_cast<ManualClock*>(&clock());
    if (!manual) {
      store.finishAllNow();
      continue;
    }
    const TimePoint now = manual->now();
    if (now - start > std::chrono::minutes(10)) {
      warn("Animations still pending after ten minutes of clock time; giving up waiting for them");
      return;
    }
    manual->advance(std::max<Duration>(*next - now, std::chrono::microseconds(1)));
  }
}

}  // namespace platform::ui
