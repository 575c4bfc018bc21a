#include "platform/ui/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using GState = GestureRecognizerState;

bool gestureIsActive(GState s) { return s == GState::Began || s == GState::Changed || s == GState::Ended; }
bool gestureIsOver(GState s) { return s == GState::Ended || s == GState::Cancelled || s == GState::Failed; }

double touchDistance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TouchDispatcher& TouchDispatcher::shared() {
  static TouchDispatcher* dispatcher = new TouchDispatcher();
  return *dispatcher;
}

const Touch* TouchDispatcher::activeTouch(uint64_t identifier) const {
  auto it = touches_.find(identifier);
  return it == touches_.end() ? nullptr : &it->second;
}

bool TouchDispatcher::isParticipant(const GestureRecognizer& r) const {
  return std::any_of(participants_.begin(), participants_.end(), [&](const RecognizerPtr& p) { return p.get() == &r; });
}

void TouchDispatcher::startSequence(Window& window, const Touch& first) {
  window_ = std::static_pointer_cast<Window>(window.shared_from_this());
  viewTouchesCancelled_ = false;
  auto hit = first.view.lock();
  hitView_ = hit;
  std::vector<RecognizerPtr> chain;
  for (View* v = hit.get(); v; v = v->superview().get()) {
    for (const auto& r : v->gestureRecognizers()) {
      if (r->isEnabled() && r->receivesTouch(first)) chain.push_back(r);
    }
  }
  // Recognisers still waiting from the last sequence (a tap expecting its
  // next tap) go on only if this touch reaches them too.
  for (const auto& waiting : std::vector<RecognizerPtr>(participants_)) {
    if (std::find(chain.begin(), chain.end(), waiting) == chain.end()) fail(*waiting);
  }
  for (const auto& r : chain) {
    if (!isParticipant(*r)) participants_.push_back(r);
  }
}

void TouchDispatcher::touchesBegan(Window& window, std::vector<Touch> touches) {
  if (touches.empty()) return;
  auto keepWindow = window.shared_from_this();
  for (auto& t : touches) {
    t.phase = TouchPhase::Began;
    t.previousLocationInWindow = t.locationInWindow;
    t.view = window.hitTest(window.convertPoint(t.locationInWindow, &window));
    double sinceLastUp = t.timestamp - lastUpTime_;
    bool repeat = lastUpTime_ >= 0 && window_.lock().get() == &window && sinceLastUp >= 0 &&
                  sinceLastUp <= TapGestureRecognizer::kMaximumTapInterval &&
                  touchDistance(t.locationInWindow, lastUpPoint_) <= TapGestureRecognizer::kAllowableMovement * 4;
    t.tapCount = repeat ? lastTapCount_ + 1 : 1;
  }
  if (touches_.empty()) startSequence(window, touches.front());
  for (const auto& t : touches) touches_[t.identifier] = t;
  deliverToRecognizers(touches, TouchPhase::Began);
  deliverToViews(touches, TouchPhase::Began);
}

void TouchDispatcher::touchesMoved(std::vector<Touch> touches) {
  std::vector<Touch> known;
  for (auto& t : touches) {
    auto it = touches_.find(t.identifier);
    if (it == touches_.end()) continue;
    Touch moved = it->second;
    moved.previousLocationInWindow = moved.locationInWindow;
    moved.locationInWindow = t.locationInWindow;
    moved.timestamp = t.timestamp;
    moved.phase = TouchPhase::Moved;
    it->second = moved;
    known.push_back(moved);
  }
  if (known.empty()) return;
  deliverToRecognizers(known, TouchPhase::Moved);
  deliverToViews(known, TouchPhase::Moved);
}

void TouchDispatcher::touchesEnded(std::vector<Touch> touches) {
  std::vector<Touch> known;
  for (auto& t : touches) {
    auto it = touches_.find(t.identifier);
    if (it == touches_.end()) continue;
    Touch ended = it->second;
    ended.previousLocationInWindow = ended.locationInWindow;
    ended.locationInWindow = t.locationInWindow;
    ended.timestamp = t.timestamp;
    ended.phase = TouchPhase::Ended;
    it->second = ended;
    known.push_back(ended);
  }
  if (known.empty()) return;
  deliverToRecognizers(known, TouchPhase::Ended);
  deliverToViews(known, TouchPhase::Ended);
  for (const auto& t : known) {
    touches_.erase(t.identifier);
    lastUpTime_ = t.timestamp;
    lastUpPoint_ = t.locationInWindow;
    lastTapCount_ = t.tapCount;
  }
  settle();
}

void TouchDispatcher::touchesCancelled(std::vector<Touch> touches) {
  std::vector<Touch> known;
  for (auto& t : touches) {
    auto it = touches_.find(t.identifier);
    if (it == touches_.end()) continue;
    it->second.phase = TouchPhase::Cancelled;
    known.push_back(it->second);
  }
  if (known.empty()) return;
  deliverToRecognizers(known, TouchPhase::Cancelled);
  deliverToViews(known, TouchPhase::Cancelled);
  for (const auto& t : known) touches_.erase(t.identifier);
  lastUpTime_ = -1;
  settle();
}

void TouchDispatcher::deliverToRecognizers(const std::vector<Touch>& touches, TouchPhase phase) {
  for (const auto& r : std::vector<RecognizerPtr>(participants_)) {
    if (!isParticipant(*r) || gestureIsOver(r->state_) || !r->isEnabled()) continue;
    for (const auto& t : touches) {
      if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        r->touches_.erase(t.identifier);
      } else {
        r->touches_[t.identifier] = t;
      }
      r->lastLocationInWindow_ = t.locationInWindow;
      r->lastTouch_ = t;
      r->hasLastTouch_ = true;
    }
    switch (phase) {
      case TouchPhase::Began: r->touchesBegan(touches); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: r->touchesMoved(touches); break;
      case TouchPhase::Ended: r->touchesEnded(touches); break;
      case TouchPhase::Cancelled: r->touchesCancelled(touches); break;
    }
  }
}

void TouchDispatcher::deliverToViews(const std::vector<Touch>& touches, TouchPhase phase) {
  if (viewTouchesCancelled_) return;
  // One call per view, with the touches that landed in it.
  std::vector<std::pair<View::Ptr, std::vector<Touch>>> byView;
  for (const auto& t : touches) {
    auto view = t.view.lock();
    if (!view) continue;
    auto it = std::find_if(byView.begin(), byView.end(), [&](const auto& entry) { return entry.first == view; });
    if (it == byView.end()) {
      byView.push_back({view, {t}});
    } else {
      it->second.push_back(t);
    }
  }
  for (const auto& [view, list] : byView) {
    switch (phase) {
      case TouchPhase::Began: view->touchesBegan(list); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: view->touchesMoved(list); break;
      case TouchPhase::Ended: view->touchesEnded(list); break;
      case TouchPhase::Cancelled: view->touchesCancelled(list); break;
    }
  }
}

void TouchDispatcher::cancelViewTouches() {
  if (viewTouchesCancelled_ || touches_.empty()) {
    // A gesture recognised as the last finger lifts still takes the touch
    // from the view: it hears touchesCancelled instead of touchesEnded.
    if (!viewTouchesCancelled_) viewTouchesCancelled_ = true;
    return;
  }
  std::vector<Touch> list;
  for (auto& [id, t] : touches_) {
    Touch c = t;
    c.phase = TouchPhase::Cancelled;
    list.push_back(c);
  }
  deliverToViews(list, TouchPhase::Cancelled);
  viewTouchesCancelled_ = true;
}

void TouchDispatcher::settle() {
  if (!touches_.empty()) return;
  for (const auto& r : std::vector<RecognizerPtr>(participants_)) {
    if (!gestureIsOver(r->state_)) continue;
    participants_.erase(std::remove(participants_.begin(), participants_.end(), r), participants_.end());
    r->resetToPossible();
  }
}

bool TouchDispatcher::requiresFailureOf(GestureRecognizer& r, GestureRecognizer& other) const {
  for (const auto& weak : r.failureRequirements_) {
    if (weak.lock().get() == &other) return true;
  }
  if (auto d = r.delegate(); d && d->shouldRequireFailureOf(r, other)) return true;
  if (auto d = other.delegate(); d && d->shouldBeRequiredToFailBy(other, r)) return true;
  return false;
}

bool TouchDispatcher::simultaneous(GestureRecognizer& a, GestureRecognizer& b) const {
  if (auto d = a.delegate(); d && d->shouldRecognizeSimultaneously(a, b)) return true;
  if (auto d = b.delegate(); d && d->shouldRecognizeSimultaneously(b, a)) return true;
  return false;
}

// An enabled control between the hit view and a tap recogniser's view keeps
// the tap for itself, so a button inside a tappable view still works.
bool TouchDispatcher::claimedByControl(const GestureRecognizer& r) const {
  if (!dynamic_cast<const TapGestureRecognizer*>(&r)) return false;
  auto hit = hitView_.lock();
  auto owner = r.view();
  for (View* v = hit.get(); v && v != owner.get(); v = v->superview().get()) {
    if (auto* control = dynamic_cast<Control*>(v); control && control->isEnabled()) return true;
  }
  return false;
}

void TouchDispatcher::fire(GestureRecognizer& r) {
  auto keep = r.shared_from_this();
  for (const auto& action : std::vector<GestureRecognizer::Action>(r.actions_)) action(r);
}

void TouchDispatcher::fail(GestureRecognizer& r) {
  auto keep = r.shared_from_this();
  if (gestureIsOver(r.state_)) return;
  bool wasActive = r.state_ == GState::Began || r.state_ == GState::Changed;
  r.pendingState_.reset();
  r.state_ = wasActive ? GState::Cancelled : GState::Failed;
  if (wasActive) fire(r);
  // Those waiting for this failure may go ahead now.
  for (const auto& other : std::vector<RecognizerPtr>(participants_)) {
    if (other.get() == &r || !other->pendingState_ || !requiresFailureOf(*other, r)) continue;
    GState pending = *other->pendingState_;
    other->pendingState_.reset();
    begin(*other, pending);
  }
}

void TouchDispatcher::begin(GestureRecognizer& r, GState state) {
  auto keep = r.shared_from_this();
  for (const auto& other : std::vector<RecognizerPtr>(participants_)) {
    if (other.get() == &r || !requiresFailureOf(r, *other)) continue;
    if (gestureIsActive(other->state_)) return fail(r);
    if (other->state_ == GState::Possible) {
      r.pendingState_ = state;
      return;
    }
  }
  auto d = r.delegate();
  if (claimedByControl(r) || (d && !d->gestureRecognizerShouldBegin(r))) return fail(r);
  for (const auto& other : participants_) {
    if (other.get() != &r && gestureIsActive(other->state_) && !simultaneous(r, *other)) return fail(r);
  }
  r.pendingState_.reset();
  r.state_ = state;
  // The winner stops the others, unless they may run alongside it.
  for (const auto& other : std::vector<RecognizerPtr>(participants_)) {
    if (other.get() == &r || gestureIsOver(other->state_) || simultaneous(r, *other)) continue;
    if (other->state_ == GState::Possible) fail(*other);
  }
  if (r.cancelsTouchesInView_) cancelViewTouches();
  fire(r);
}

void TouchDispatcher::recognizerDisabled(GestureRecognizer& r) {
  if (!isParticipant(r)) return;
  fail(r);
  settle();
}

void TouchDispatcher::requestState(GestureRecognizer& r, GState state) {
  auto keep = r.shared_from_this();
  if (!isParticipant(r)) {
    // Outside a touch stream the state is only recorded.
    r.state_ = state;
    return;
  }
  switch (state) {
    case GState::Possible: return;
    case GState::Failed: fail(r); break;
    case GState::Cancelled: fail(r); break;
    case GState::Began:
      if (r.state_ == GState::Possible && !r.pendingState_) begin(r, GState::Began);
      break;
    case GState::Changed:
      if (r.state_ == GState::Began || r.state_ == GState::Changed) {
        r.state_ = GState::Changed;
        fire(r);
      }
      break;
    case GState::Ended:
      if (r.state_ == GState::Began || r.state_ == GState::Changed) {
        r.state_ = GState::Ended;
        fire(r);
      } else if (r.state_ == GState::Possible && r.pendingState_) {
        // It ended while waiting for a failure: it will be recognised then.
        r.pendingState_ = GState::Ended;
      } else if (r.state_ == GState::Possible) {
        begin(r, GState::Ended);
      }
      break;
  }
  settle();
}

}  // namespace platform::ui
