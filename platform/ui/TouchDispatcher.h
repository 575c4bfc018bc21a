#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace platform::ui {

class View;
class Window;

// Delivers touch events the way the platform does: a new touch is hit-tested
// in its window; the gesture recognisers of the hit view and its ancestors
// (those that receive the touch) see it first, then the hit view itself,
// which passes what it does not handle along the responder chain. It also
// arbitrates between recognisers: exclusivity, simultaneity, required
// failures and a control's claim on a tap. Main thread only.
class TouchDispatcher {
 public:
  static TouchDispatcher& shared();

  // |touches| carry window coordinates, identifiers and timestamps; the
  // dispatcher fills in views, phases and tap counts.
  void touchesBegan(Window& window, std::vector<Touch> touches);
  void touchesMoved(std::vector<Touch> touches);
  void touchesEnded(std::vector<Touch> touches);
  void touchesCancelled(std::vector<Touch> touches);
  bool hasActiveTouches() const { return !touches_.empty(); }
  // The touch as last delivered (location, view, tap count).
  const Touch* activeTouch(uint64_t identifier) const;

  // Called by recognisers (through setState).
  void requestState(GestureRecognizer& recognizer, GestureRecognizerState state);
  // A recogniser switched off in the middle of a gesture is cancelled (or
  // fails, if it had not begun) and hears no more touches.
  void recognizerDisabled(GestureRecognizer& recognizer);

 private:
  TouchDispatcher() = default;
  using RecognizerPtr = std::shared_ptr<GestureRecognizer>;

  void startSequence(Window& window, const Touch& first);
  void deliverToRecognizers(const std::vector<Touch>& touches, TouchPhase phase);
  void deliverToViews(const std::vector<Touch>& touches, TouchPhase phase);
  void cancelViewTouches();
  void settle();

  void begin(GestureRecognizer& r, GestureRecognizerState state);
  void fail(GestureRecognizer& r);
  void fire(GestureRecognizer& r);
  bool isParticipant(const GestureRecognizer& r) const;
  bool requiresFailureOf(GestureRecognizer& r, GestureRecognizer& other) const;
  bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) const;
  bool claimedByControl(const GestureRecognizer& r) const;

  std::vector<RecognizerPtr> participants_;
  std::map<uint64_t, Touch> touches_;
  std::weak_ptr<View> hitView_;
  std::weak_ptr<Window> window_;
  bool viewTouchesCancelled_ = false;
  // Tap counting across sequences.
  double lastUpTime_ = -1;
  Point lastUpPoint_;
  int lastTapCount_ = 0;
};

}  // namespace platform::ui
