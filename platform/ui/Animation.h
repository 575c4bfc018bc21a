#pragma once

// View animation blocks: View::animate and friends (declared in View.h) run
// their block at once, so model values change immediately, and record each
// change of an animatable view property (position, bounds, opacity,
// backgroundColor, transform) as an animation of the view's layer. Presentation values
// are sampled at a clock time; completions run on the main queue once the
// process clock passes the end.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/AnimationStore.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/AnimationValue.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;

// What a view shows at a clock time: its model values with running
// animations applied.
struct ViewPresentation {
  Rect frame;
  Point center;
  Rect bounds;
  double alpha = 1;
  std::optional<Color> backgroundColor;
  // Blended entry by entry.
  AffineTransform transform;
  // Progress (0...1) of a running content transition, if any.
  std::optional<double> transitionProgress;
};
ViewPresentation presentation(const View& view, TimePoint at);
ViewPresentation presentation(const View& view);  // at the clock's now

// Runs |body| with changes recorded into animations that a driver (a
// property animator) moves, not the clock. Each recorded animation is
// handed to |added| after it is stored.
void recordDrivenAnimations(const std::shared_ptr<const AnimationDriver>& driver, double driverStart, double duration,
                            const TimingParameters& timing, const std::function<void()>& body,
                            const std::function<void(const std::shared_ptr<RunningAnimation>&)>& added);

// Taken by a view's animatable setters: notes the values before the change
// and, when an animation block is recording, records what changed. Only the
// outermost scope of nested setters records.
class AnimatableChangeScope {
 public:
  explicit AnimatableChangeScope(View& view);
  ~AnimatableChangeScope();
  AnimatableChangeScope(const AnimatableChangeScope&) = delete;
  AnimatableChangeScope& operator=(const AnimatableChangeScope&) = delete;

 private:
  struct Snapshot;
  View& view_;
  std::unique_ptr<Snapshot> before_;
};

// Ends the animations of a view being destroyed (finished = false).
void forgetAnimationsOf(const void* layer);

}  // namespace platform::ui
