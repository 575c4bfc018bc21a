#include "platform/ui/AnimationLayer.h"

#include <cmath>
#include <limits>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using platform::dispatch::clock;

// Member animations of a group are stored under the group's key, this
// separator and their index, and are not listed as keys of their own.
constexpr char kGroupMemberKeySeparator = '\x1f';

std::optional<AnimatableValue> colorValue(const std::optional<Color>& color) { return color.value_or(Color::clear()); }

std::optional<AnimatableValue> builtInLayerModelValue(const Layer& layer, std::string_view keyPath) {
  if (auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
    if (keyPath == "strokeStart") return shape->strokeStart;
    if (keyPath == "strokeEnd") return shape->strokeEnd;
    if (keyPath == "lineWidth") return shape->lineWidth;
    if (keyPath == "fillColor") return colorValue(shape->fillColor);
    if (keyPath == "strokeColor") return colorValue(shape->strokeColor);
  }
  if (keyPath == "opacity") return layer.opacity;
  if (keyPath == "position") return layer.position;
  if (keyPath == "bounds") return layer.bounds;
  if (keyPath == "anchorPoint") return layer.anchorPoint;
  if (keyPath == "backgroundColor") return colorValue(layer.backgroundColor);
  if (keyPath == "borderColor") return colorValue(layer.borderColor);
  if (keyPath == "shadowColor") return colorValue(layer.shadowColor);
  if (keyPath == "transform") {
    const AffineTransform& t = layer.transform;
    return std::vector<double>{t.a, t.b, t.c, t.d, t.tx, t.ty};
  }
  if (keyPath == "cornerRadius") return layer.cornerRadius;
  if (keyPath == "borderWidth") return layer.borderWidth;
  if (keyPath == "shadowOpacity") return layer.shadowOpacity;
  if (keyPath == "shadowRadius") return layer.shadowRadius;
  if (keyPath == "shadowOffset") return layer.shadowOffset;
  return std::nullopt;
}

LayerModelReader& layerModelReaderSlot() {
  static auto* reader = new LayerModelReader();
  return *reader;
}

std::optional<AnimatableValue> layerModelValue(const Layer& layer, std::string_view keyPath) {
  if (layerModelReaderSlot()) {
    if (auto v = layerModelReaderSlot()(layer, keyPath)) return v;
  }
  return builtInLayerModelValue(layer, keyPath);
}

TimePoint mediaTimeToPoint(double seconds) { return addSeconds(TimePoint{}, seconds); }

TimingParameters layerAnimationTiming(const LayerAnimation& animation) {
  std::optional<TimingFunction> f = animation.timingFunction;
  if (!f) f = Transaction::animationTimingFunction();
  if (!f) return TimingParameters::curve(ViewAnimationCurve::Linear);
  return TimingParameters::cubic(f->controlPoint1(), f->controlPoint2());
}

void scheduleAnimationDidStart(const LayerAnimation& animation, TimePoint begin) {
  if (!animation.didStart) return;
  auto didStart = animation.didStart;
  auto post = [didStart] { platform::dispatch::DispatchQueue::main()->async(didStart); };
  if (begin <= clock().now()) {
    post();
  } else {
    clock().schedule(begin, post);
  }
}

// Builds the stored form of one property animation (not a group).
std::shared_ptr<RunningAnimation> makeRunningLayerAnimation(const Layer& layer, const PropertyAnimationBase& animation,
                                                            TimePoint begin, double duration) {
  auto& store = AnimationStore::shared();
  auto a = std::make_shared<RunningAnimation>();
  a->target = &layer;
  a->keyPath = animation.keyPath;
  a->begin = begin;
  a->duration = duration;
  a->timing = layerAnimationTiming(animation);
  a->repeatCount = animation.repeatCount > 0 ? animation.repeatCount : 1;
  a->autoreverses = animation.autoreverses;
  a->fillsForwards = !animation.isRemovedOnCompletion &&
                     (animation.fillMode == FillMode::Forwards || animation.fillMode == FillMode::Both);
  if (auto* keyframes = dynamic_cast<const KeyframeAnimation*>(&animation)) {
    a->track.values = keyframes->values;
    if (keyframes->keyTimes.size() == keyframes->values.size()) {
      a->track.keyTimes = keyframes->keyTimes;
    } else if (!keyframes->keyTimes.empty()) {
      warn("Keyframe animation of \"" + animation.keyPath + "\" has " + std::to_string(keyframes->keyTimes.size()) +
           " key times for " + std::to_string(keyframes->values.size()) + " values; spacing them evenly");
    }
    a->track.segmentTimings = keyframes->timingFunctions;
    a->track.discrete = keyframes->calculationMode == CalculationMode::Discrete;
    if (a->track.values.empty()) {
      if (auto model = layerModelValue(layer, animation.keyPath)) a->track.values.push_back(*model);
    }
    return a;
  }
  const auto& basic = static_cast<const BasicAnimation&>(animation);
  std::optional<AnimatableValue> from = basic.fromValue;
  if (!from) from = store.presentationValue(&layer, animation.keyPath, clock().now());
  if (!from) from = layerModelValue(layer, animation.keyPath);
  std::optional<AnimatableValue> to = basic.toValue;
  if (!to) to = layerModelValue(layer, animation.keyPath);
  if (!from) from = to;
  if (!to) to = from;
  if (!from) {
    warn("Animation of \"" + animation.keyPath + "\" has no values; it changes nothing");
    from = to = 0.0;
  }
  a->track = AnimationTrack::between(*from, *to);
  if (auto* spring = dynamic_cast<const SpringAnimation*>(&animation)) {
    a->timing =
        TimingParameters::spring(spring->mass, spring->stiffness, spring->damping, {spring->initialVelocity, 0});
  }
  return a;
}

double effectiveAnimationDuration(double own, double fallback) {
  if (!std::isfinite(own) || own <= 0) return fallback;
  return own;
}

}  // namespace

double currentMediaTime() { return secondsSince(TimePoint{}, clock().now()); }

double SpringAnimation::settlingDuration() const {
  return SpringCurve::physical(mass, stiffness, damping, initialVelocity).settlingDuration();
}

void addAnimation(Layer& layer, const std::shared_ptr<LayerAnimation>& animation, const std::string& key) {
  if (!animation) return;
  if (key.find(kGroupMemberKeySeparator) != std::string::npos) {
    warn("Animation key contains a control character; refused");
    return;
  }
  auto& store = AnimationStore::shared();
  const TimePoint now = clock().now();
  const TimePoint begin = animation->beginTime > 0 ? mediaTimeToPoint(animation->beginTime) : now;
  const double duration = effectiveAnimationDuration(animation->duration, Transaction::animationDuration());
  scheduleAnimationDidStart(*animation, begin);

  if (auto* group = dynamic_cast<const AnimationGroup*>(animation.get())) {
    // The group ends when its span has passed and every member has ended.
    removeAnimation(layer, key);
    auto whole = std::make_shared<CompletionGroup>(animation->didStop);
    auto span = std::make_shared<RunningAnimation>();
    span->target = &layer;
    span->key = key;
    span->begin = begin;
    span->duration = duration;
    span->repeatCount = animation->repeatCount > 0 ? animation->repeatCount : 1;
    span->autoreverses = animation->autoreverses;
    span->groups.push_back(whole);
    store.add(span);
    for (size_t i = 0; i < group->animations.size(); ++i) {
      const auto* member = dynamic_cast<const PropertyAnimationBase*>(group->animations[i].get());
      if (!member) {
        warn("Nested animation groups are not supported; member skipped");
        continue;
      }
      auto a = makeRunningLayerAnimation(layer, *member, begin + (mediaTimeToPoint(member->beginTime) - TimePoint{}),
                                         effectiveAnimationDuration(member->duration, duration));
      if (!key.empty()) a->key = key + kGroupMemberKeySeparator + std::to_string(i);
      a->groups.push_back(whole);
      store.add(a);
    }
    whole->seal();
    return;
  }

  auto* property = dynamic_cast<const PropertyAnimationBase*>(animation.get());
  if (!property) {
    warn("Unsupported animation type; refused");
    return;
  }
  removeAnimation(layer, key);
  auto a = makeRunningLayerAnimation(layer, *property, begin, duration);
  a->key = key;
  a->didStop = animation->didStop;
  store.add(a);
}

void removeAnimation(Layer& layer, const std::string& key) {
  if (key.empty()) return;
  auto& store = AnimationStore::shared();
  std::vector<uint64_t> ids;
  for (const auto& a : store.animationsFor(&layer)) {
    if (a->key == key || a->key.rfind(key + kGroupMemberKeySeparator, 0) == 0) ids.push_back(a->id);
  }
  for (uint64_t id : ids) store.removeById(id, false);
}

void removeAllAnimations(Layer& layer) { AnimationStore::shared().removeAll(&layer); }

std::vector<std::string> animationKeys(const Layer& layer) {
  std::vector<std::string> keys;
  for (const auto& a : AnimationStore::shared().animationsFor(&layer)) {
    if (!a->key.empty() && a->key.find(kGroupMemberKeySeparator) == std::string::npos) keys.push_back(a->key);
  }
  return keys;
}

bool hasAnimation(const Layer& layer, const std::string& key) {
  return !key.empty() && AnimationStore::shared().animationForKey(&layer, key) != nullptr;
}

std::optional<AnimatableValue> presentationValue(const Layer& layer, std::string_view keyPath, TimePoint at) {
  return AnimationStore::shared().presentationValue(&layer, keyPath, at);
}

std::optional<AnimatableValue> presentationValue(const Layer& layer, std::string_view keyPath) {
  return presentationValue(layer, keyPath, clock().now());
}

void setLayerModelReader(LayerModelReader reader) { layerModelReaderSlot() = std::move(reader); }

}  // namespace platform::ui
