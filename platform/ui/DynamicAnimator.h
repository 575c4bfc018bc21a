#pragma once

// A small physics engine for views: springs (attachments), snaps and item
// properties (resistance, added velocity), stepped every display frame on
// the process clock. It pauses by itself once every item has come to rest
// and resumes when a behaviour, an anchor or a velocity changes.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/AnimationStore.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;
class DynamicAnimator;

// Something the engine moves: a centre in the reference view's space.
class DynamicItem {
 public:
  virtual ~DynamicItem() = default;
  virtual Point center() const = 0;
  virtual void setCenter(Point center) = 0;
  virtual Rect bounds() const = 0;
  // A view moved by its centre.
  static std::shared_ptr<DynamicItem> forView(const std::shared_ptr<View>& view);
};

class DynamicBehavior : public std::enable_shared_from_this<DynamicBehavior> {
 public:
  using Ptr = std::shared_ptr<DynamicBehavior>;
  virtual ~DynamicBehavior() = default;

  void addChildBehavior(const Ptr& behavior);
  void removeChildBehavior(const Ptr& behavior);
  const std::vector<Ptr>& childBehaviors() const { return children_; }
  // Runs after every step of the animator.
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  const std::function<void()>& action() const { return action_; }
  DynamicAnimator* dynamicAnimator() const { return animator_; }

 protected:
  // Adds this behaviour's acceleration (points/s²) for each item it moves.
  virtual void accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) {
    (void)animator;
    (void)acceleration;
  }
  // Called when the behaviour joins an animator.
  virtual void willMoveToAnimator(DynamicAnimator* animator) { (void)animator; }
  // Asks the animator (if any) to run again.
  void wake();

 private:
  friend class DynamicAnimator;
  void attach(DynamicAnimator* animator);
  std::vector<Ptr> children_;
  std::function<void()> action_;
  DynamicAnimator* animator_ = nullptr;
};

// Pulls an item towards an anchor point: a spring of |frequency| Hz and
// damping ratio |damping| with rest |length|, or a rigid rod when the
// frequency is 0.
class AttachmentBehavior : public DynamicBehavior {
 public:
  AttachmentBehavior(std::shared_ptr<DynamicItem> item, Point anchorPoint);
  const std::shared_ptr<DynamicItem>& item() const { return item_; }
  Point anchorPoint() const { return anchor_; }
  void setAnchorPoint(Point anchor);
  double length = 0;
  double frequency = 0;
  double damping = 0;

 protected:
  void accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) override;

 private:
  std::shared_ptr<DynamicItem> item_;
  Point anchor_;
};

// Springs an item to a point, critically damped at damping 1 and bouncier
// below.
class SnapBehavior : public DynamicBehavior {
 public:
  SnapBehavior(std::shared_ptr<DynamicItem> item, Point snapPoint);
  Point snapPoint() const { return point_; }
  void setSnapPoint(Point point);
  double damping = 0.5;

 protected:
  void accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) override;

 private:
  std::shared_ptr<DynamicItem> item_;
  Point point_;
};

// Item properties: linear resistance (velocity lost per second, as a rate)
// and velocity given directly. Density, friction, elasticity and rotation
// are kept for the code that sets them; nothing here collides or rotates.
class DynamicItemBehavior : public DynamicBehavior {
 public:
  explicit DynamicItemBehavior(std::vector<std::shared_ptr<DynamicItem>> items);
  const std::vector<std::shared_ptr<DynamicItem>>& items() const { return items_; }
  double density = 1;
  double resistance = 0;
  double friction = 0;
  double elasticity = 0;
  bool allowsRotation = true;
  void addLinearVelocity(Point velocity, const std::shared_ptr<DynamicItem>& item);
  Point linearVelocityForItem(const std::shared_ptr<DynamicItem>& item) const;

 protected:
  void accumulate(DynamicAnimator& animator, std::map<DynamicItem*, Point>& acceleration) override;
  void willMoveToAnimator(DynamicAnimator* animator) override;

 private:
  std::vector<std::shared_ptr<DynamicItem>> items_;
  std::map<DynamicItem*, Point> pendingVelocity_;
};

class DynamicAnimator : private ClockActivity {
 public:
  explicit DynamicAnimator(const std::shared_ptr<View>& referenceView = nullptr);
  ~DynamicAnimator() override;
  DynamicAnimator(const DynamicAnimator&) = delete;
  DynamicAnimator& operator=(const DynamicAnimator&) = delete;

  std::shared_ptr<View> referenceView() const { return referenceView_.lock(); }
  void addBehavior(const DynamicBehavior::Ptr& behavior);
  void removeBehavior(const DynamicBehavior::Ptr& behavior);
  void removeAllBehaviors();
  const std::vector<DynamicBehavior::Ptr>& behaviors() const { return behaviors_; }

  bool isRunning() const { return static_cast<bool>(link_); }
  // Seconds simulated since the animator last started from rest.
  double elapsedTime() const { return elapsed_; }
  // Told when the animator comes to rest and when it starts again.
  void setDidPause(std::function<void()> handler) { didPause_ = std::move(handler); }
  void setWillResume(std::function<void()> handler) { willResume_ = std::move(handler); }

  Point velocity(const DynamicItem& item) const;
  void addVelocity(DynamicItem& item, Point velocity);
  // Starts stepping again (after a change that may move items).
  void resume();

  // One simulation step of |dt| seconds: forces, motion, then actions.
  void step(double dt);

 private:
  void onFrame(double timestamp);
  void pause();
  void collect(const DynamicBehavior::Ptr& behavior, std::vector<DynamicBehavior*>& out) const;

  // ClockActivity
  std::optional<TimePoint> nextDeadline() const override;
  void finishNow() override;

  std::weak_ptr<View> referenceView_;
  std::vector<DynamicBehavior::Ptr> behaviors_;
  std::map<DynamicItem*, Point> velocity_;
  DisplayLink::Ptr link_;
  double lastTimestamp_ = -1;
  double elapsed_ = 0;
  double restingFor_ = 0;
  std::function<void()> didPause_;
  std::function<void()> willResume_;
};

}  // namespace platform::ui
