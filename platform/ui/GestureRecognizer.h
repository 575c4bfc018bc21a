#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform::ui {

class GestureRecognizer;
class TouchDispatcher;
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

// Recognises a gesture on its view from the touches that land in the view
// or its subviews, and runs its actions when it begins, changes, ends or is
// recognised. Touches come from TouchDispatcher (tests drive it with
// testing::TouchSimulator). Among the recognisers a touch reaches, one that
// begins makes the others fail unless a delegate lets them recognise
// simultaneously; one that must wait for another to fail (requireToFail)
// stays possible until then.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer& recognizer)>;

  explicit GestureRecognizer(Action action = nullptr);
  virtual ~GestureRecognizer() = default;
  virtual const char* typeName() const { return "GestureRecognizer"; }

  void addAction(Action action);
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  // Disabling a recogniser in the middle of a gesture cancels it.
  void setEnabled(bool enabled);
  GestureRecognizerState state() const { return state_; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  // When the gesture begins (or is recognised), the view's touches are
  // cancelled (controls send TouchCancel).
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }

  // This recogniser begins only after |other| has failed, and fails when
  // |other| is recognised.
  void requireToFail(const std::shared_ptr<GestureRecognizer>& other);

  // Whether the delegate lets |touch| reach this recogniser (false when disabled).
  bool receivesTouch(const Touch& touch);
  // Completes the gesture at once as if the user had made it, outside any
  // touch stream: when enabled and the delegate lets it begin, it is
  // recognised and the actions run. Returns whether it was recognised.
  // |touch| is the touch that made it, if any.
  bool recognize(const Touch* touch = nullptr);
  // The touch that completed the last recognition.
  const Touch* lastTouch() const { return hasLastTouch_ ? &lastTouch_ : nullptr; }
  // The centre of the touches down now, or where the last one was.
  Point locationIn(const View& view) const;
  int numberOfTouches() const { return static_cast<int>(touches_.size()); }

  // The touch stream. Subclasses move through the states with setState().
  virtual void touchesBegan(const std::vector<Touch>& touches) { (void)touches; }
  virtual void touchesMoved(const std::vector<Touch>& touches) { (void)touches; }
  // By default a gesture still possible when the last finger lifts fails.
  virtual void touchesEnded(const std::vector<Touch>& touches);
  virtual void touchesCancelled(const std::vector<Touch>& touches);
  // Back to Possible once a gesture is over; subclasses clear their state.
  virtual void reset() {}

 protected:
  // Asks to move to |state|; the dispatcher decides (another recogniser may
  // win, a required failure may still be pending, the delegate may refuse).
  void setState(GestureRecognizerState state);
  // The centre of the touches down now, in window coordinates.
  Point centroidInWindow() const;
  std::vector<Touch> activeTouches() const;
  // Runs |fn| on the main queue after |seconds| on the process clock, unless
  // the recogniser is reset first.
  void runAfter(double seconds, std::function<void()> fn);
  // Drops every runAfter block not yet run.
  void cancelPendingRuns() { ++generation_; }

 private:
  friend class View;
  friend class TouchDispatcher;
  void resetToPossible();

  std::weak_ptr<View> view_;
  std::vector<Action> actions_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  // A begin or recognition waiting for a required failure.
  std::optional<GestureRecognizerState> pendingState_;
  std::vector<std::weak_ptr<GestureRecognizer>> failureRequirements_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::map<uint64_t, Touch> touches_;
  Point lastLocationInWindow_;
  uint64_t generation_ = 0;
  Touch lastTouch_;
  bool hasLastTouch_ = false;
};

// One or more taps with the required number of fingers, each lifted within
// 10 points of where it came down and the next following within 0.35 s.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kAllowableMovement = 10;
  static constexpr double kMaximumTapInterval = 0.35;

  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "TapGestureRecognizer"; }
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps < 1 ? 1 : taps; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void reset() override;

 private:
  int taps_ = 1;
  int touchesRequired_ = 1;
  int tapsSoFar_ = 0;
  int fingersThisTap_ = 0;
  Point tapStart_;
};

// A drag: begins once the touches' centre has moved 10 points, changes with
// every move, ends when the fingers lift. Translation and velocity are the
// same vector in every view (views are not rotated or scaled).
class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;

  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "PanGestureRecognizer"; }
  int minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(int n) { minimumTouches_ = n < 1 ? 1 : n; }
  int maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(int n) { maximumTouches_ = n < 1 ? 1 : n; }

  // Movement since the touches came down (or since setTranslation).
  Point translationIn(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second, from the last two moves.
  Point velocityIn(const View* view) const;

  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void reset() override;

 protected:
  // Whether a gesture starting at |start| (window coordinates) may become
  // this pan; edge pans look at where it starts.
  virtual bool acceptsStart(Point start) const {
    (void)start;
    return true;
  }

 private:
  int minimumTouches_ = 1;
  int maximumTouches_ = 1 << 30;
  bool started_ = false;
  Point start_;
  Point base_;
  Point last_;
  double lastTime_ = 0;
  Point velocity_;
};

struct RectEdge {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t Top = 1u << 0;
  static constexpr uint32_t Left = 1u << 1;
  static constexpr uint32_t Bottom = 1u << 2;
  static constexpr uint32_t Right = 1u << 3;
  static constexpr uint32_t All = Top | Left | Bottom | Right;
};

// A pan that starts within 20 points of one of its edges of the window (the
// back swipe).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
 public:
  static constexpr double kEdgeMargin = 20;

  using PanGestureRecognizer::PanGestureRecognizer;
  const char* typeName() const override { return "ScreenEdgePanGestureRecognizer"; }
  uint32_t edges() const { return edges_; }
  void setEdges(uint32_t edges) { edges_ = edges; }

 protected:
  bool acceptsStart(Point start) const override;

 private:
  uint32_t edges_ = RectEdge::Left;
};

// A shortcut for code that only needs a tap handled: a user tap at |point|
// in |root|'s coordinates (usually a window) without a touch stream. The hit
// view is found, then the tap recognisers of that view and its ancestors,
// nearest first, are offered the touch; the first that receives it and is
// recognised handles the tap. Returns that recogniser, or null.
std::shared_ptr<GestureRecognizer> sendTap(View& root, Point point);

}  // namespace platform::ui
