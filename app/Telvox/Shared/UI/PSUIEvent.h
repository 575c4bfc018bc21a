#pragma once

// A bus event for user-interface actions that bubbles like an event in a
// document tree: published first from the responder where the action
// happened, then from each next responder up to (not including) the window,
// until a level has subscribers. A subscriber lets it go on past its own
// level by calling continuePropagation() while it handles it.
//
// Responders take part on the bus by also deriving from PSObject; a level
// whose responder does not has no subscribers.

#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "platform/ui/Responder.h"

enum class TryPublishResponseType { stop, continue_, noSubscribers };

// Walks a responder's next responders, not the responder itself, and stops
// before the first window (or at the end of the chain).
class BubblingGenerator {
 public:
  explicit BubblingGenerator(const platform::ui::Responder* start) : current_(start) {}
  // The next responder below the window, or null when the walk is over.
  platform::ui::Responder* next();

 private:
  const platform::ui::Responder* current_;
};

// The responders after |responder| in its chain, below the window.
std::vector<platform::ui::Responder*> ResponderChainBelowWindow(const platform::ui::Responder& responder);

class PSUIEvent : public PSEvent {
  PS_EVENT_CLASS(PSUIEvent, PSEvent)
 public:
  PSUIEvent() = default;

  static std::shared_ptr<PSUIEvent> event(std::shared_ptr<platform::ui::Responder> target);

  // Meant for a subscriber's callback while it handles the event; events
  // reach callbacks as const, so the flag is mutable.
  void continuePropagation() const { continuesPropagation_ = true; }
  bool continuesPropagation() const { return continuesPropagation_; }
  // The responder the event was first published from; kept alive with it.
  const std::shared_ptr<platform::ui::Responder>& target() const { return target_; }

  // True when at least one level had subscribers. Sets the target to |from|
  // unless the event already has one.
  static bool publish(const std::shared_ptr<PSUIEvent>& event, const std::shared_ptr<platform::ui::Responder>& from);
  template <class R>
  static bool publish(const std::shared_ptr<PSUIEvent>& event, const std::shared_ptr<R>& from) {
    return publish(event, std::static_pointer_cast<platform::ui::Responder>(from));
  }

  // One level: delivers the event from |publisher| and says what the walk
  // does next.
  static TryPublishResponseType tryPublish(const std::shared_ptr<PSUIEvent>& event,
                                           const platform::ui::Responder& publisher);

 private:
  mutable std::atomic<bool> continuesPropagation_{false};
  std::shared_ptr<platform::ui::Responder> target_;
};
