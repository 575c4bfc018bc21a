#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class GestureRecognizer;
class View;

// Raw values follow the platform's; Recognized is the same state as Ended.
enum class GestureRecognizerState : int {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = 3,
};

// One finger on the screen.
struct Touch {
  std::weak_ptr<View> view;  // the view the touch landed in (hit test)
  Point locationInWindow;
  // The location in |view|'s coordinates.
  Point locationIn(const View& view) const;
};

// Every method is optional. Held weakly.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    (void)recognizer;
    return true;
  }
  virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
    (void)recognizer, (void)touch;
    return true;
  }
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer, (void)other;
    return false;
  }
  virtual bool shouldRequireFailureOf(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer, (void)other;
    return false;
  }
  virtual bool shouldBeRequiredToFailBy(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer, (void)other;
    return false;
  }
};

// Recognises a gesture on its view and runs its actions. There is no touch
// stream yet: sendTap() and recognize() stand in for the user.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer& recognizer)>;

  explicit GestureRecognizer(Action action = nullptr);
  virtual ~GestureRecognizer() = default;
  virtual const char* typeName() const { return "GestureRecognizer"; }

  void addAction(Action action);
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  GestureRecognizerState state() const { return state_; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }

  // Whether the delegate lets |touch| reach this recogniser (false when disabled).
  bool receivesTouch(const Touch& touch);
  // Completes the gesture as if the user had made it: when enabled and the
  // delegate lets it begin, it is recognised and the actions run. Returns
  // whether it was recognised. |touch| is the touch that made it, if any.
  bool recognize(const Touch* touch = nullptr);
  // The touch that completed the last recognition.
  const Touch* lastTouch() const { return hasLastTouch_ ? &lastTouch_ : nullptr; }
  Point locationIn(const View& view) const;

 private:
  friend class View;
  std::weak_ptr<View> view_;
  std::vector<Action> actions_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  Touch lastTouch_;
  bool hasLastTouch_ = false;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "TapGestureRecognizer"; }
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps; }

 private:
  int taps_ = 1;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "PanGestureRecognizer"; }
};

struct RectEdge {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t Top = 1u << 0;
  static constexpr uint32_t Left = 1u << 1;
  static constexpr uint32_t Bottom = 1u << 2;
  static constexpr uint32_t Right = 1u << 3;
  static constexpr uint32_t All = Top | Left | Bottom | Right;
};

// A pan that starts at an edge of the screen (the back swipe).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
 public:
  using PanGestureRecognizer::PanGestureRecognizer;
  const char* typeName() const override { return "ScreenEdgePanGestureRecognizer"; }
  uint32_t edges() const { return edges_; }
  void setEdges(uint32_t edges) { edges_ = edges; }

 private:
  uint32_t edges_ = RectEdge::Left;
};

// A user tap at |point| in |root|'s coordinates (usually a window): the hit
// view is found, then the tap recognisers of that view and its ancestors,
// nearest first, are offered the touch; the first that receives it and is
// recognised handles the tap. Returns that recogniser, or null.
std::shared_ptr<GestureRecognizer> sendTap(View& root, Point point);

}  // namespace platform::ui
