#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// One open animation block.
struct AnimationBlockContext {
  enum class Kind { Animate, Keyframes, Disabled };
  Kind kind = Kind::Animate;
  double duration = 0;
  double delay = 0;
  AnimationOptions options = 0;
  TimingParameters timing;
  std::shared_ptr<CompletionGroup> group;
  std::shared_ptr<const AnimationDriver> driver;
  double driverStart = 0;
  std::function<void(const std::shared_ptr<RunningAnimation>&)> added;
  // The relative window of the keyframe being recorded.
  double keyframeStart = 0;
  double keyframeDuration = 1;
  // Animations recorded by this block, with their keyframe points.
  struct Recorded {
    std::shared_ptr<RunningAnimation> animation;
    std::vector<std::pair<double, AnimatableValue>> points;
  };
  std::vector<Recorded> recorded;
};

// Per thread, so views touched off the main thread never record into the
// main thread's blocks.
std::vector<AnimationBlockContext>& animationBlocks() {
  thread_local std::vector<AnimationBlockContext> stack;
  return stack;
}

bool& animationsEnabledFlag() {
  static bool enabled = true;
  return enabled;
}

int& animatableScopeDepth() {
  thread_local int depth = 0;
  return depth;
}

bool isRecordingAnimationBlock() {
  auto& stack = animationBlocks();
  return animationsEnabledFlag() && !stack.empty() && stack.back().kind != AnimationBlockContext::Kind::Disabled;
}

// Runs |body| inside |context|, popping it even when |body| throws.
void runInAnimationBlock(AnimationBlockContext context, const std::function<void()>& body) {
  animationBlocks().push_back(std::move(context));
  struct Pop {
    ~Pop() { animationBlocks().pop_back(); }
  } pop;
  if (body) body();
}

TimePoint animationClockNow() { return platform::dispatch::clock().now(); }

// A key not yet used on |target|: the key path, then key path-2, -3...
std::string freeAnimationKey(const void* target, const std::string& keyPath) {
  auto& store = AnimationStore::shared();
  if (!store.animationForKey(target, keyPath)) return keyPath;
  for (int n = 2;; ++n) {
    std::string key = keyPath + "-" + std::to_string(n);
    if (!store.animationForKey(target, key)) return key;
  }
}

void rebuildKeyframeTrack(AnimationBlockContext::Recorded& r) {
  std::stable_sort(r.points.begin(), r.points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  AnimationTrack track;
  for (const auto& [time, value] : r.points) {
    track.keyTimes.push_back(time);
    track.values.push_back(value);
  }
  track.discrete = r.animation->track.discrete;
  r.animation->track = std::move(track);
}

void recordAnimatableChange(View& view, const char* keyPath, const AnimatableValue& from, const AnimatableValue& to,
                            std::function<void(const AnimatableValue&)> writeModel) {
  if (from == to) return;
  AnimationBlockContext& ctx = animationBlocks().back();
  const void* target = &view.layer();
  auto it = std::find_if(ctx.recorded.begin(), ctx.recorded.end(), [&](const AnimationBlockContext::Recorded& r) {
    return r.animation->target == target && r.animation->keyPath == keyPath;
  });
  const bool keyframes = ctx.kind == AnimationBlockContext::Kind::Keyframes;
  const double kStart = std::clamp(ctx.keyframeStart, 0.0, 1.0);
  const double kEnd = std::clamp(kStart + std::max(ctx.keyframeDuration, 0.0), kStart, 1.0);
  if (it != ctx.recorded.end()) {
    if (keyframes) {
      it->points.emplace_back(kStart, from);
      it->points.emplace_back(kEnd, to);
      rebuildKeyframeTrack(*it);
    } else {
      it->animation->track.values.back() = to;
    }
    return;
  }
  auto& store = AnimationStore::shared();
  const TimePoint t = animationClockNow();
  // A property already in flight starts from what it shows now.
  AnimatableValue start = store.presentationValue(target, keyPath, t).value_or(from);
  auto a = std::make_shared<RunningAnimation>();
  a->target = target;
  a->keyPath = keyPath;
  a->key = freeAnimationKey(target, keyPath);
  a->timing = ctx.timing;
  a->begin = addSeconds(t, ctx.delay);
  a->duration = ctx.duration;
  a->driver = ctx.driver;
  a->driverStart = ctx.driverStart;
  a->writeModel = std::move(writeModel);
  if (ctx.options & AnimationOption::repeat) a->repeatCount = std::numeric_limits<double>::infinity();
  a->autoreverses = (ctx.options & AnimationOption::autoreverse) != 0;
  if (ctx.group) a->groups.push_back(ctx.group);
  AnimationBlockContext::Recorded r{a, {}};
  if (keyframes) {
    a->timing = TimingParameters::curve(ViewAnimationCurve::Linear);
    a->track.discrete =
        (ctx.options & AnimationOption::calculationModeMask) == AnimationOption::calculationModeDiscrete;
    r.points = {{0.0, start}, {kStart, from}, {kEnd, to}};
    rebuildKeyframeTrack(r);
  } else {
    a->track = AnimationTrack::between(start, to);
  }
  store.add(a);
  if (ctx.added) ctx.added(a);
  ctx.recorded.push_back(std::move(r));
}

// The block a nested block inherits duration and curve from.
const AnimationBlockContext* enclosingAnimateBlock() {
  auto& stack = animationBlocks();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->kind == AnimationBlockContext::Kind::Disabled) return nullptr;
    if (it->kind == AnimationBlockContext::Kind::Animate && !it->driver) return &*it;
  }
  return nullptr;
}

// Keeps the completion waiting |seconds| when a block records nothing to
// wait for (a delayed zero-length block).
void addCompletionPlaceholder(const std::shared_ptr<CompletionGroup>& group, double seconds) {
  auto a = std::make_shared<RunningAnimation>();
  a->begin = animationClockNow();
  a->duration = seconds;
  a->groups.push_back(group);
  AnimationStore::shared().add(a);
}

void runAnimationBlock(AnimationBlockContext ctx, const std::function<void()>& animations,
                       std::function<void(bool)> completion) {
  auto group = std::make_shared<CompletionGroup>(std::move(completion));
  ctx.group = group;
  if (!std::isfinite(ctx.duration) || ctx.duration < 0) {
    warn("Animation duration " + std::to_string(ctx.duration) + " is not usable; animating over 0 s");
    ctx.duration = 0;
  }
  if (!std::isfinite(ctx.delay) || ctx.delay < 0) ctx.delay = 0;
  if (ctx.duration <= 0 || !animationsEnabledFlag()) {
    // Nothing to animate: the changes apply and the completion follows on
    // the next turn (after the delay, if any).
    const double delay = animationsEnabledFlag() ? ctx.delay : 0;
    ctx.kind = AnimationBlockContext::Kind::Disabled;
    runInAnimationBlock(std::move(ctx), animations);
    if (delay > 0) addCompletionPlaceholder(group, delay);
  } else {
    runInAnimationBlock(std::move(ctx), animations);
  }
  group->seal();
}

}  // namespace

// ------------------------------------------------------------ View blocks

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
  animate(duration, 0, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, uint64_t options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
  AnimationBlockContext ctx;
  ctx.duration = duration;
  ctx.delay = delay;
  ctx.options = options;
  ctx.timing = TimingParameters::curve(curveFromOptions(options));
  if (const AnimationBlockContext* outer = enclosingAnimateBlock()) {
    if (!(options & AnimationOption::overrideInheritedDuration)) ctx.duration = outer->duration;
    if (!(options & AnimationOption::overrideInheritedCurve)) ctx.timing = outer->timing;
  }
  runAnimationBlock(std::move(ctx), animations, std::move(completion));
}

void View::animate(double duration, double delay, double dampingRatio, double initialVelocity, uint64_t options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
  AnimationBlockContext ctx;
  ctx.duration = duration;
  ctx.delay = delay;
  ctx.options = options;
  ctx.timing = TimingParameters::spring(dampingRatio, {initialVelocity, 0});
  runAnimationBlock(std::move(ctx), animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, uint64_t options, const std::function<void()>& animations,
                            std::function<void(bool)> completion) {
  AnimationBlockContext ctx;
  ctx.kind = AnimationBlockContext::Kind::Keyframes;
  ctx.duration = duration;
  ctx.delay = delay;
  ctx.options = options;
  ctx.timing = TimingParameters::curve(ViewAnimationCurve::Linear);
  runAnimationBlock(std::move(ctx), animations, std::move(completion));
}

void View::addKeyframe(double relativeStartTime, double relativeDuration, const std::function<void()>& animations) {
  auto& stack = animationBlocks();
  if (stack.empty() || stack.back().kind != AnimationBlockContext::Kind::Keyframes) {
    warn("addKeyframe called outside an animateKeyframes block; changes apply without animation");
    performWithoutAnimation(animations);
    return;
  }
  AnimationBlockContext& ctx = stack.back();
  const double oldStart = ctx.keyframeStart, oldDuration = ctx.keyframeDuration;
  ctx.keyframeStart = std::isfinite(relativeStartTime) ? relativeStartTime : 0;
  ctx.keyframeDuration = std::isfinite(relativeDuration) ? relativeDuration : 0;
  struct Restore {
    double start, duration;
    ~Restore() {
      if (!animationBlocks().empty()) {
        animationBlocks().back().keyframeStart = start;
        animationBlocks().back().keyframeDuration = duration;
      }
    }
  } restore{oldStart, oldDuration};
  if (animations) animations();
}

namespace {
void addContentTransition(View& container, double duration, AnimationOptions options,
                          const std::shared_ptr<CompletionGroup>& group) {
  auto a = std::make_shared<RunningAnimation>();
  a->target = &container.layer();
  a->keyPath = "transition";
  a->key = "transition";
  a->track = AnimationTrack::between(0.0, 1.0);
  a->timing = TimingParameters::curve(curveFromOptions(options));
  a->begin = animationClockNow();
  a->duration = duration;
  a->groups.push_back(group);
  AnimationStore::shared().add(a);
}
}  // namespace

void View::transition(const Ptr& view, double duration, uint64_t options, const std::function<void()>& animations,
                      std::function<void(bool)> completion) {
  auto group = std::make_shared<CompletionGroup>(std::move(completion));
  const bool animated = view && std::isfinite(duration) && duration > 0 && animationsEnabledFlag();
  AnimationBlockContext ctx;
  // The new content fades (or flips) in as a whole; property changes inside
  // the block are not animated one by one unless asked for.
  ctx.kind = animated && (options & AnimationOption::allowAnimatedContent) ? AnimationBlockContext::Kind::Animate
                                                                           : AnimationBlockContext::Kind::Disabled;
  ctx.duration = animated ? duration : 0;
  ctx.options = options;
  ctx.timing = TimingParameters::curve(curveFromOptions(options));
  ctx.group = group;
  runInAnimationBlock(std::move(ctx), animations);
  if (animated) addContentTransition(*view, duration, options, group);
  group->seal();
}

void View::transition(const Ptr& fromView, const Ptr& toView, double duration, uint64_t options,
                      std::function<void(bool)> completion) {
  auto group = std::make_shared<CompletionGroup>(std::move(completion));
  auto container = fromView ? fromView->superview() : nullptr;
  if (!fromView || !toView || !container) {
    warn("transition(from:to:) needs a from view in a superview and a to view");
  } else {
    performWithoutAnimation([&] {
      if (options & AnimationOption::showHideTransitionViews) {
        fromView->setHidden(true);
        toView->setHidden(false);
      } else {
        const auto& siblings = container->subviews();
        const size_t index =
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), fromView) - siblings.begin());
        container->insertSubview(toView, index);
        fromView->removeFromSuperview();
      }
    });
    if (std::isfinite(duration) && duration > 0 && animationsEnabledFlag()) {
      addContentTransition(*container, duration, options, group);
    }
  }
  group->seal();
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  AnimationBlockContext ctx;
  ctx.kind = AnimationBlockContext::Kind::Disabled;
  runInAnimationBlock(std::move(ctx), changes);
}

void View::setAnimationsEnabled(bool enabled) { animationsEnabledFlag() = enabled; }
bool View::areAnimationsEnabled() { return animationsEnabledFlag(); }

double View::inheritedAnimationDuration() {
  const AnimationBlockContext* outer = enclosingAnimateBlock();
  return outer ? outer->duration : 0;
}

// ------------------------------------------------------------ recording

void recordDrivenAnimations(const std::shared_ptr<const AnimationDriver>& driver, double driverStart, double duration,
                            const TimingParameters& timing, const std::function<void()>& body,
                            const std::function<void(const std::shared_ptr<RunningAnimation>&)>& added) {
  AnimationBlockContext ctx;
  ctx.duration = duration;
  ctx.timing = timing;
  ctx.driver = driver;
  ctx.driverStart = driverStart;
  ctx.added = added;
  runInAnimationBlock(std::move(ctx), body);
}

struct AnimatableChangeScope::Snapshot {
  Point center;
  Rect bounds;
  double alpha;
  Color background;
  AffineTransform transform;
};

namespace {
AnimatableValue transformValue(const AffineTransform& t) { return std::vector<double>{t.a, t.b, t.c, t.d, t.tx, t.ty}; }

std::optional<AffineTransform> transformFromValue(const AnimatableValue& value) {
  const auto* m = std::get_if<std::vector<double>>(&value);
  if (!m || m->size() != 6) return std::nullopt;
  return AffineTransform{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
}

Color animatableBackgroundOf(const View& view) { return view.backgroundColor().value_or(Color::clear()); }
}  // namespace

AnimatableChangeScope::AnimatableChangeScope(View& view) : view_(view) {
  if (++animatableScopeDepth() == 1 && isRecordingAnimationBlock()) {
    before_ = std::make_unique<Snapshot>(
        Snapshot{view.center(), view.bounds(), view.alpha(), animatableBackgroundOf(view), view.transform()});
  }
}

AnimatableChangeScope::~AnimatableChangeScope() {
  --animatableScopeDepth();
  if (!before_ || !isRecordingAnimationBlock()) return;
  std::weak_ptr<View> weak = view_.weak_from_this();
  auto writer = [weak](auto apply) -> std::function<void(const AnimatableValue&)> {
    if (weak.expired()) return nullptr;
    return [weak, apply](const AnimatableValue& value) {
      if (auto v = weak.lock()) apply(*v, value);
    };
  };
  recordAnimatableChange(view_, "position", before_->center, view_.center(),
                         writer([](View& v, const AnimatableValue& value) {
                           if (auto* p = std::get_if<Point>(&value)) v.setCenter(*p);
                         }));
  recordAnimatableChange(view_, "bounds", before_->bounds, view_.bounds(),
                         writer([](View& v, const AnimatableValue& value) {
                           if (auto* r = std::get_if<Rect>(&value)) v.setBounds(*r);
                         }));
  recordAnimatableChange(view_, "opacity", before_->alpha, view_.alpha(),
                         writer([](View& v, const AnimatableValue& value) {
                           if (auto* d = std::get_if<double>(&value)) v.setAlpha(*d);
                         }));
  recordAnimatableChange(view_, "backgroundColor", before_->background, animatableBackgroundOf(view_),
                         writer([](View& v, const AnimatableValue& value) {
                           if (auto* c = std::get_if<Color>(&value)) v.setBackgroundColor(*c);
                         }));
  recordAnimatableChange(view_, "transform", transformValue(before_->transform), transformValue(view_.transform()),
                         writer([](View& v, const AnimatableValue& value) {
                           if (auto t = transformFromValue(value)) v.setTransform(*t);
                         }));
}

void forgetAnimationsOf(const void* layer) {
  // Only main-thread views animate; a view released elsewhere has nothing
  // stored and must not touch the main thread's store.
  if (platform::dispatch::isMainThread()) AnimationStore::shared().removeAll(layer);
}

// ------------------------------------------------------------ presentation

ViewPresentation presentation(const View& view, TimePoint at) {
  auto& store = AnimationStore::shared();
  const void* layer = &view.layer();
  ViewPresentation p;
  p.center = view.center();
  p.bounds = view.bounds();
  p.alpha = view.alpha();
  p.backgroundColor = view.backgroundColor();
  p.transform = view.transform();
  if (auto v = store.presentationValue(layer, "position", at); v && std::holds_alternative<Point>(*v)) {
    p.center = std::get<Point>(*v);
  }
  if (auto v = store.presentationValue(layer, "bounds", at); v && std::holds_alternative<Rect>(*v)) {
    p.bounds = std::get<Rect>(*v);
  }
  if (auto v = store.presentationValue(layer, "opacity", at); v && std::holds_alternative<double>(*v)) {
    p.alpha = std::get<double>(*v);
  }
  if (auto v = store.presentationValue(layer, "backgroundColor", at); v && std::holds_alternative<Color>(*v)) {
    p.backgroundColor = std::get<Color>(*v);
  }
  if (auto v = store.presentationValue(layer, "transform", at)) {
    if (auto t = transformFromValue(*v)) p.transform = *t;
  }
  if (auto v = store.presentationValue(layer, "transition", at); v && std::holds_alternative<double>(*v)) {
    p.transitionProgress = std::get<double>(*v);
  }
  p.frame = Rect{{p.center.x - p.bounds.size.width / 2, p.center.y - p.bounds.size.height / 2}, p.bounds.size};
  return p;
}

ViewPresentation presentation(const View& view) { return presentation(view, animationClockNow()); }

}  // namespace platform::ui
