#include "platform/ui/DynamicAnimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/dispatch/Clock.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// Fixed integration step: frames are cut into steps this long, so the
// motion does not depend on how often frames arrive.
constexpr double kDynamicsStep = 1.0 / 240;
// Longest frame simulated at once (a stalled main queue skips ahead).
constexpr double kDynamicsMaxFrame = 1.0;
// At rest: slower than this (points/s) with less than this acceleration
// (points/s²), for kDynamicsRestTime seconds.
constexpr double kDynamicsRestSpeed = 1.0;
constexpr double kDynamicsRestAcceleration = 1.0;
constexpr double kDynamicsRestTime = 0.1;
// Springs of frequency 0 are rods: modelled as a stiff, critically damped
// spring.
constexpr double kDynamicsRigidFrequency = 30;
// Snap springs: frequency at damping 1.
constexpr double kDynamicsSnapFrequency = 1.5;

double vectorLength(Point p) { return std::hypot(p.x, p.y); }
Point vectorSum(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point vectorDifference(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point vectorScaled(Point a, double k) { return {a.x * k, a.y * k}; }

class ViewDynamicItem : public DynamicItem {
 public:
  explicit ViewDynamicItem(std::shared_ptr<View> view) : view_(std::move(view)) {}
  Point center() const override { return view_->center(); }
  void setCenter(Point center) override {
    View::performWithoutAnimation([&] { view_->setCenter(center); });
  }
  Rect bounds() const override { return view_->bounds(); }

 private:
  std::shared_ptr<View> view_;
};

// Spring acceleration towards |target| with rest length |rest|.
Point dynamicSpringAcceleration(Point position, Point velocity, Point target, double rest, double frequency,
                                double dampingRatio) {
  const double omega = 2 * std::numbers::pi * frequency;
  const Point d = vectorDifference(target, position);
  const double dist = vectorLength(d);
  Point pull{0, 0};
  if (dist > 1e-9) pull = vectorScaled(d, omega * omega * (dist - rest) / dist);
  return vectorDifference(pull, vectorScaled(velocity, 2 * std::max(dampingRatio, 0.0) * omega));
}

}  // namespace

std::shared_ptr<DynamicItem> DynamicItem::forView(const std::shared_ptr<View>& view) {
  if (!view) return nullptr;
  return std::make_shared<ViewDynamicItem>(view);
}

// ------------------------------------------------------------ behaviours

void DynamicBehavior::addChildBehavior(const Ptr& behavior) {
  if (!behavior || behavior.get() == this) return;
  if (std::find(children_.begin(), children_.end(), behavior) != children_.end()) return;
  children_.push_back(behavior);
  behavior->attach(animator_);
  wake();
}

void DynamicBehavior::removeChildBehavior(const Ptr& behavior) {
  auto it = std::find(children_.begin(), children_.end(), behavior);
  if (it == children_.end()) return;
  (*it)->attach(nullptr);
  children_.erase(it);
}

void DynamicBehavior::attach(DynamicAnimator* animator) {
  if (animator_ != animator) willMoveToAnimator(animator);
  animator_ = animator;
  for (const auto& child : children_) child->attach(animator);
}

void DynamicBehavior::wake() {
  if (animator_) animator_->resume();
}

AttachmentBehavior::AttachmentBehavior(std::shared_ptr<DynamicItem> item, Point anchorPoint)
    : item_(std::move(item)), anchor_(anchorPoint) {
  if (item_) length = vectorLength(vectorDifference(item_->center(), anchor_));
}

void AttachmentBehavior::setAnchorPoint(Point anchor) {
  anchor_ = anchor;
  wake();
}

void AttachmentBehavior::accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) {
  if (!item_) return;
  const bool rigid = frequency <= 0;
  const Point pull = dynamicSpringAcceleration(item_->center(), animator.velocity(*item_), anchor_, length,
                                               rigid ? kDynamicsRigidFrequency : frequency, rigid ? 1 : damping);
  acceleration[item_.get()] = vectorSum(acceleration[item_.get()], pull);
}

SnapBehavior::SnapBehavior(std::shared_ptr<DynamicItem> item, Point snapPoint)
    : item_(std::move(item)), point_(snapPoint) {}

void SnapBehavior::setSnapPoint(Point point) {
  point_ = point;
  wake();
}

void SnapBehavior::accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) {
  if (!item_) return;
  const double zeta = 0.2 + 0.8 * std::clamp(damping, 0.0, 1.0);
  const Point pull =
      dynamicSpringAcceleration(item_->center(), animator.velocity(*item_), point_, 0, kDynamicsSnapFrequency, zeta);
  acceleration[item_.get()] = vectorSum(acceleration[item_.get()], pull);
}

DynamicItemBehavior::DynamicItemBehavior(std::vector<std::shared_ptr<DynamicItem>> items) : items_(std::move(items)) {}

void DynamicItemBehavior::addLinearVelocity(Point velocity, const std::shared_ptr<DynamicItem>& item) {
  if (!item || std::find(items_.begin(), items_.end(), item) == items_.end()) return;
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) return;
  if (auto* animator = dynamicAnimator()) {
    animator->addVelocity(*item, velocity);
  } else {
    pendingVelocity_[item.get()] = vectorSum(pendingVelocity_[item.get()], velocity);
  }
}

Point DynamicItemBehavior::linearVelocityForItem(const std::shared_ptr<DynamicItem>& item) const {
  if (!item) return {};
  if (auto* animator = dynamicAnimator()) return animator->velocity(*item);
  auto it = pendingVelocity_.find(item.get());
  return it == pendingVelocity_.end() ? Point{} : it->second;
}

void DynamicItemBehavior::willMoveToAnimator(DynamicAnimator* animator) {
  if (!animator) return;
  for (const auto& item : items_) {
    auto it = pendingVelocity_.find(item.get());
    if (it != pendingVelocity_.end()) animator->addVelocity(*item, it->second);
  }
  pendingVelocity_.clear();
}

void DynamicItemBehavior::accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) {
  for (const auto& item : items_) {
    acceleration[item.get()] =
        vectorDifference(acceleration[item.get()], vectorScaled(animator.velocity(*item), std::max(resistance, 0.0)));
  }
}

// ------------------------------------------------------------ animator

DynamicAnimator::DynamicAnimator(const std::shared_ptr<View>& referenceView) : referenceView_(referenceView) {}

DynamicAnimator::~DynamicAnimator() {
  AnimationStore::shared().removeActivity(this);
  if (link_) link_->invalidate();
  for (const auto& b : behaviors_) b->attach(nullptr);
}

void DynamicAnimator::addBehavior(const DynamicBehavior::Ptr& behavior) {
  if (!behavior || std::find(behaviors_.begin(), behaviors_.end(), behavior) != behaviors_.end()) return;
  behaviors_.push_back(behavior);
  behavior->attach(this);
  resume();
}

void DynamicAnimator::removeBehavior(const DynamicBehavior::Ptr& behavior) {
  auto it = std::find(behaviors_.begin(), behaviors_.end(), behavior);
  if (it == behaviors_.end()) return;
  (*it)->attach(nullptr);
  behaviors_.erase(it);
  if (behaviors_.empty()) pause();
}

void DynamicAnimator::removeAllBehaviors() {
  auto behaviors = std::move(behaviors_);
  behaviors_.clear();
  for (const auto& b : behaviors) b->attach(nullptr);
  velocity_.clear();
  pause();
}

Point DynamicAnimator::velocity(const DynamicItem& item) const {
  auto it = velocity_.find(const_cast<DynamicItem*>(&item));
  return it == velocity_.end() ? Point{} : it->second;
}

void DynamicAnimator::addVelocity(DynamicItem& item, Point velocity) {
  velocity_[&item] = vectorSum(this->velocity(item), velocity);
  resume();
}

void DynamicAnimator::resume() {
  restingFor_ = 0;
  if (link_ || behaviors_.empty()) return;
  if (willResume_) willResume_();
  elapsed_ = 0;
  lastTimestamp_ = secondsSince(TimePoint{}, platform::dispatch::clock().now());
  link_ = DisplayLink::create([this](DisplayLink& link) { onFrame(link.timestamp()); });
  AnimationStore::shared().addActivity(this);
}

void DynamicAnimator::pause() {
  if (!link_) return;
  link_->invalidate();
  link_.reset();
  AnimationStore::shared().removeActivity(this);
  if (didPause_) didPause_();
}

void DynamicAnimator::onFrame(double timestamp) {
  const double dt = lastTimestamp_ < 0 ? 1.0 / DisplayLink::kMaximumFramesPerSecond : timestamp - lastTimestamp_;
  lastTimestamp_ = timestamp;
  step(std::clamp(dt, 0.0, kDynamicsMaxFrame));
}

void DynamicAnimator::collect(const DynamicBehavior::Ptr& behavior, std::vector<DynamicBehavior*>& out) const {
  out.push_back(behavior.get());
  for (const auto& child : behavior->childBehaviors()) collect(child, out);
}

void DynamicAnimator::step(double dt) {
  if (!(dt > 0)) return;
  // Behaviours may remove themselves from their actions: hold them.
  auto holding = behaviors_;
  double maxSpeed = 0, maxAcceleration = 0;
  for (double done = 0; done < dt - 1e-12; done += kDynamicsStep) {
    const double h = std::min(kDynamicsStep, dt - done);
    std::vector<DynamicBehavior*> all;
    for (const auto& b : behaviors_) collect(b, all);
    std::map<DynamicItem*, Point> acceleration;
    for (auto* b : all) b->accumulate(*this, acceleration);
    maxSpeed = maxAcceleration = 0;
    for (auto& [item, a] : acceleration) {
      Point v = vectorSum(velocity(*item), vectorScaled(a, h));
      velocity_[item] = v;
      item->setCenter(vectorSum(item->center(), vectorScaled(v, h)));
      maxSpeed = std::max(maxSpeed, vectorLength(v));
      maxAcceleration = std::max(maxAcceleration, vectorLength(a));
    }
  }
  elapsed_ += dt;
  std::vector<DynamicBehavior*> all;
  for (const auto& b : holding) collect(b, all);
  for (auto* b : all) {
    if (b->action()) {
      auto action = b->action();
      action();
    }
  }
  if (maxSpeed < kDynamicsRestSpeed && maxAcceleration < kDynamicsRestAcceleration) {
    restingFor_ += dt;
    if (restingFor_ >= kDynamicsRestTime) pause();
  } else {
    restingFor_ = 0;
  }
}

std::optional<TimePoint> DynamicAnimator::nextDeadline() const {
  if (!link_) return std::nullopt;
  return addSeconds(platform::dispatch::clock().now(), link_->duration());
}

void DynamicAnimator::finishNow() {
  // Runs frames until the items rest (at most a minute of simulated time).
  for (int frame = 0; link_ && frame < 60 * 60; ++frame) step(1.0 / DisplayLink::kMaximumFramesPerSecond);
}

}  // namespace platform::ui
