#pragma once

// The short transitions screens use to show, hide and change views, with
// the client's defaults.

#include <functional>

#include "platform/ui/AnimationTiming.h"
#include "platform/ui/View.h"

// The kinds of layer transition.
enum class ViewTransitionType { fade, moveIn, push, reveal };
enum class ViewTransitionSubtype { fromRight, fromLeft, fromTop, fromBottom };

struct ViewAnimationDefaults {
  ViewAnimationDefaults() = delete;
  static constexpr double duration = 0.2;
  // Allow user interaction (2) and begin from the current state (4).
  static constexpr platform::ui::AnimationOptions options =
      platform::ui::AnimationOption::allowUserInteraction | platform::ui::AnimationOption::beginFromCurrentState;
  static constexpr ViewTransitionType transitionType = ViewTransitionType::moveIn;
  static constexpr ViewTransitionSubtype transitionSubtype = ViewTransitionSubtype::fromBottom;
  static platform::ui::TimingFunction timingFunction() { return platform::ui::TimingFunction::easeInEaseOut(); }
};

// The key the transition animation is added under on the view's layer.
inline constexpr char kViewTransitionAnimationKey[] = "transition";

// The platform's block animation; |completion| may be empty.
void ViewAnimate(double duration, double delay, platform::ui::AnimationOptions options,
                 const std::function<void()>& animations, std::function<void(bool finished)> completion = nullptr);

// With view animations enabled: adds a transition (0.2 s) to |view|'s layer,
// then runs |changes|; with them disabled only runs |changes|.
void ViewPerformTransition(platform::ui::View& view, const platform::ui::TimingFunction& timingFunction,
                           ViewTransitionType type, ViewTransitionSubtype subtype,
                           const std::function<void()>& changes);
void ViewPerformTransition(platform::ui::View& view, const std::function<void()>& changes);

// Nothing when |view| already has that hidden state; else the new state,
// with the default transition when |withTransition|.
void ViewSetHidden(platform::ui::View& view, bool hidden, bool withTransition);
