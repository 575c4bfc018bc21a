#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

// State bits, with the platform's raw values. Normal is no bit at all.
struct ControlState {
  static constexpr uint32_t Normal = 0;
  static constexpr uint32_t Highlighted = 1u << 0;
  static constexpr uint32_t Disabled = 1u << 1;
  static constexpr uint32_t Selected = 1u << 2;
  static constexpr uint32_t Focused = 1u << 3;
};

// Events a control sends to its targets, with the platform's raw values.
struct ControlEvents {
  static constexpr uint64_t TouchDown = 1u << 0;
  static constexpr uint64_t TouchDownRepeat = 1u << 1;
  static constexpr uint64_t TouchDragInside = 1u << 2;
  static constexpr uint64_t TouchDragOutside = 1u << 3;
  static constexpr uint64_t TouchDragEnter = 1u << 4;
  static constexpr uint64_t TouchDragExit = 1u << 5;
  static constexpr uint64_t TouchUpInside = 1u << 6;
  static constexpr uint64_t TouchUpOutside = 1u << 7;
  static constexpr uint64_t TouchCancel = 1u << 8;
  static constexpr uint64_t ValueChanged = 1u << 12;
  static constexpr uint64_t PrimaryActionTriggered = 1u << 13;
  static constexpr uint64_t EditingDidBegin = 1u << 16;
  static constexpr uint64_t EditingChanged = 1u << 17;
  static constexpr uint64_t EditingDidEnd = 1u << 18;
  static constexpr uint64_t EditingDidEndOnExit = 1u << 19;
  static constexpr uint64_t AllTouchEvents = 0x00000FFF;
  static constexpr uint64_t AllEditingEvents = 0x000F0000;
  static constexpr uint64_t AllEvents = 0xFFFFFFFF;
};

enum class ContentHorizontalAlignment : int { Center = 0, Left = 1, Right = 2, Fill = 3, Leading = 4, Trailing = 5 };
enum class ContentVerticalAlignment : int { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// A view that turns touches into events and sends them to the actions
// registered for them (target-action). Touches are tracked from touch down
// to touch up: a finger counts as inside while it stays within 70 points of
// the bounds, as on the platform.
class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;
  using ActionId = uint64_t;
  // How far outside its bounds a dragged finger still counts as inside.
  static constexpr double kTrackingSlop = 70;

  Control() = default;
  explicit Control(Rect frame) : View(frame) {}
  const char* typeName() const override { return "Control"; }

  // Registers |action| for |events|; the id removes it again.
  ActionId addTarget(Action action, uint64_t events);
  // Stops |id| from receiving |events| (all when AllEvents); an action left
  // with no event is dropped.
  void removeTarget(ActionId id, uint64_t events = ControlEvents::AllEvents);
  // The union of the events some action is registered for.
  uint64_t allControlEvents() const;
  // Runs, once each and in registration order, the actions registered for
  // any of |events|.
  void sendActions(uint64_t events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  // The ControlState bits now in force.
  uint32_t state() const;

  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a) { horizontalAlignment_ = a; }
  ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a) { verticalAlignment_ = a; }

  // Tracking hooks for subclasses. beginTracking returning false stops
  // tracking this touch; endTracking runs before the touch-up event.
  virtual bool beginTracking(const Touch& touch) {
    (void)touch;
    return true;
  }
  virtual bool continueTracking(const Touch& touch) {
    (void)touch;
    return true;
  }
  virtual void endTracking(const Touch& touch, bool inside) { (void)touch, (void)inside; }
  virtual void cancelTracking() {}

  // Touch delivery. A disabled control lets touches pass along the chain.
  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void touchesCancelled(const std::vector<Touch>& touches) override;

 protected:
  // Called after a state bit changed, for subclasses that show state.
  virtual void stateDidChange() {}
  // Whether a touch up inside is also the primary action (buttons).
  virtual bool triggersPrimaryActionOnTouchUpInside() const { return false; }
  bool pointInsideWithSlop(Point point) const;

 private:
  struct Target {
    ActionId id;
    uint64_t events;
    Action action;
  };
  std::vector<Target> targets_;
  ActionId nextId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

}  // namespace platform::ui
