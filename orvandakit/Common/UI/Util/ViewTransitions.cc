#include "orvandakit/Common/UI/Util/ViewTransitions.h"

#include "platform/ui/AnimationLayer.h"
#include "platform/ui/Layer.h"

using platform::ui::AnimatableValue;
using platform::ui::BasicAnimation;
using platform::ui::Point;

namespace {

// Where the new content starts: one bounds' length away on the side the
// subtype names.
Point startOffset(const platform::ui::Layer& layer, ViewTransitionSubtype subtype) {
  switch (subtype) {
    case ViewTransitionSubtype::fromRight: return {layer.bounds.width(), 0};
    case ViewTransitionSubtype::fromLeft: return {-layer.bounds.width(), 0};
    case ViewTransitionSubtype::fromTop: return {0, -layer.bounds.height()};
    case ViewTransitionSubtype::fromBottom: return {0, layer.bounds.height()};
  }
  return {};
}

}  // namespace

void ViewAnimate(double duration, double delay, platform::ui::AnimationOptions options,
                 const std::function<void()>& animations, std::function<void(bool finished)> completion) {
  platform::ui::View::animate(duration, delay, options, animations, std::move(completion));
}

void ViewPerformTransition(platform::ui::View& view, const platform::ui::TimingFunction& timingFunction,
                           ViewTransitionType type, ViewTransitionSubtype subtype,
                           const std::function<void()>& changes) {
  if (platform::ui::View::areAnimationsEnabled()) {
    platform::ui::Layer& layer = view.layer();
    std::shared_ptr<BasicAnimation> transition;
    if (type == ViewTransitionType::fade) {
      transition = BasicAnimation::make("opacity");
      transition->fromValue = AnimatableValue(0.0);
    } else {
      transition = BasicAnimation::make("position");
      const Point offset = startOffset(layer, subtype);
      transition->fromValue = AnimatableValue(Point{layer.position.x + offset.x, layer.position.y + offset.y});
    }
    transition->duration = ViewAnimationDefaults::duration;
    transition->timingFunction = timingFunction;
    platform::ui::addAnimation(layer, transition, kViewTransitionAnimationKey);
  }
  if (changes) changes();
}

void ViewPerformTransition(platform::ui::View& view, const std::function<void()>& changes) {
  ViewPerformTransition(view, ViewAnimationDefaults::timingFunction(), ViewAnimationDefaults::transitionType,
                        ViewAnimationDefaults::transitionSubtype, changes);
}

void ViewSetHidden(platform::ui::View& view, bool hidden, bool withTransition) {
  if (view.isHidden() == hidden) return;
  if (withTransition) {
    ViewPerformTransition(view, [&] { view.setHidden(hidden); });
  } else {
    view.setHidden(hidden);
  }
}
