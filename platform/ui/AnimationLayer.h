#pragma once

// Explicit animations of a layer's key paths ("opacity", "position",
// "transform.scale", "strokeEnd"...). A layer's model values are not touched:
// the animation only changes what the layer presents while it runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AnimationStore.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/AnimationValue.h"

namespace platform::ui {

struct Layer;

enum class FillMode { Removed, Forwards, Backwards, Both };

// Seconds of the process clock: the time base of beginTime.
double currentMediaTime();

class LayerAnimation {
 public:
  virtual ~LayerAnimation() = default;
  // 0 takes the enclosing transaction's duration (0.25 s by default).
  double duration = 0;
  // Absolute media time to start at; 0 starts when added.
  double beginTime = 0;
  // None is linear.
  std::optional<TimingFunction> timingFunction;
  double repeatCount = 0;  // 0 plays once; infinity repeats until removed
  bool autoreverses = false;
  bool isRemovedOnCompletion = true;
  FillMode fillMode = FillMode::Removed;
  // Told once when the animation starts and when it stops (finished = false
  // when removed before its end).
  std::function<void()> didStart;
  std::function<void(bool finished)> didStop;
};

class PropertyAnimationBase : public LayerAnimation {
 public:
  std::string keyPath;
};

// From one value to another. A missing fromValue starts from what the layer
// presents now; a missing toValue ends at the layer's model value.
class BasicAnimation : public PropertyAnimationBase {
 public:
  static std::shared_ptr<BasicAnimation> make(std::string keyPath) {
    auto a = std::make_shared<BasicAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
  }
  std::optional<AnimatableValue> fromValue;
  std::optional<AnimatableValue> toValue;
};

enum class CalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };

class KeyframeAnimation : public PropertyAnimationBase {
 public:
  static std::shared_ptr<KeyframeAnimation> make(std::string keyPath) {
    auto a = std::make_shared<KeyframeAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
  }
  std::vector<AnimatableValue> values;
  // One per value, ascending in 0...1; empty spaces them evenly.
  std::vector<double> keyTimes;
  // One per segment (values - 1).
  std::vector<TimingFunction> timingFunctions;
  // Paced and cubic modes are joined linearly.
  CalculationMode calculationMode = CalculationMode::Linear;
};

// A basic animation moved by a damped spring; settlingDuration is how long
// the spring takes to come to rest.
class SpringAnimation : public BasicAnimation {
 public:
  static std::shared_ptr<SpringAnimation> make(std::string keyPath) {
    auto a = std::make_shared<SpringAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
  }
  double mass = 1;
  double stiffness = 100;
  double damping = 10;
  double initialVelocity = 0;
  double settlingDuration() const;
};

// Runs its animations together; beginTime of a member is relative to the
// group's start, a member without duration takes the group's.
class AnimationGroup : public LayerAnimation {
 public:
  static std::shared_ptr<AnimationGroup> make() { return std::make_shared<AnimationGroup>(); }
  std::vector<std::shared_ptr<LayerAnimation>> animations;
};

// Adding under a key replaces the animation under that key (which stops
// with finished = false); an empty key never replaces. The animation is
// copied: changing it afterwards has no effect.
void addAnimation(Layer& layer, const std::shared_ptr<LayerAnimation>& animation, const std::string& key = {});
void removeAnimation(Layer& layer, const std::string& key);
void removeAllAnimations(Layer& layer);
std::vector<std::string> animationKeys(const Layer& layer);
bool hasAnimation(const Layer& layer, const std::string& key);

// What |keyPath| of |layer| presents at |at|, or none when not animating.
std::optional<AnimatableValue> presentationValue(const Layer& layer, std::string_view keyPath, TimePoint at);
std::optional<AnimatableValue> presentationValue(const Layer& layer, std::string_view keyPath);

// Reads a layer's model value for a key path (for animations without a
// toValue). The layer code installs a reader for its properties; nullptr
// restores the built-in reader.
using LayerModelReader = std::function<std::optional<AnimatableValue>(const Layer&, std::string_view keyPath)>;
void setLayerModelReader(LayerModelReader reader);

}  // namespace platform::ui
