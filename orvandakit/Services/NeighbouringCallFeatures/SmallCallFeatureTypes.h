#pragma once

#include <functional>
#include <memory>

#include "app/PubSub/PSEvent.h"

// The user tapped the end-call button; the call controls screen publishes it
// with itself as publisher.
class EndCallButtonTappedEvent final : public PSEvent {
  PS_EVENT_CLASS(EndCallButtonTappedEvent, PSEvent)
 public:
  EndCallButtonTappedEvent() = default;
};

// A screen-reader custom action running a closure. Held by shared_ptr: the
// object stays alive while its action runs.
class AccessibilityCustomAction : public std::enable_shared_from_this<AccessibilityCustomAction> {
 public:
  using Action = std::function<void()>;

  explicit AccessibilityCustomAction(Action action) : action_(std::move(action)) {}
  const Action& action() const { return action_; }

  // Runs the action; returns true (handled).
  bool performAction() {
    auto keepAlive = weak_from_this().lock();
    if (action_) action_();
    return true;
  }

 private:
  const Action action_;
};
