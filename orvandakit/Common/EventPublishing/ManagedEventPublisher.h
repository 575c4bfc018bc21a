#pragma once

#include <concepts>
#include <memory>
#include <unordered_map>

#include "app/PubSub/PSPublisher.h"
#include "orvandakit/Common/EventPublishing/AnyHashable.h"
#include "orvandakit/Common/EventPublishing/EUKClock.h"
#include "orvandakit/Common/EventPublishing/ManagedEvent.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "platform/dispatch/RunLoop.h"

class SRLRegistry;

template <class E>
concept DebounceableBusEvent = std::derived_from<E, PSEvent> && std::derived_from<E, DebounceableEvent> &&
                               !std::derived_from<E, ThrottleableEvent>;
template <class E>
concept ThrottleableBusEvent = std::derived_from<E, PSEvent> && std::derived_from<E, ThrottleableEvent> &&
                               !std::derived_from<E, DebounceableEvent>;

// Publishes bus events on behalf of an owner (held weakly), optionally
// debounced or throttled per publication key. No lock: the owner calls it
// from one thread that runs its run loop, where the timers fire.
class ManagedEventPublisher : public std::enable_shared_from_this<ManagedEventPublisher> {
 public:
  // |registry| supplies the timer service and the clock on first need; the
  // shared registry when null.
  ManagedEventPublisher(std::weak_ptr<PSPublisher> publisher, platform::dispatch::RunLoopMode runLoopMode,
                        std::shared_ptr<SRLRegistry> registry = nullptr);

  bool hasPendingPublications() const { return !debounceTimers_.empty() || !throttleTimers_.empty(); }

  // Straight to the owner; no key, timer or date is touched.
  void publish(const PSEventRef& event);

  // At once, ending a pending debounce of the event's key.
  template <class E>
    requires DebounceableBusEvent<std::remove_const_t<E>>
  void publishNow(const std::shared_ptr<E>& event) {
    if (event) publishKeyed(event, event->publicationKey(), TimerKey::debounce);
  }
  // At once, ending a pending trailing publication of the key and restarting
  // its interval.
  template <class E>
    requires ThrottleableBusEvent<std::remove_const_t<E>>
  void publishNow(const std::shared_ptr<E>& event) {
    if (event) publishKeyed(event, event->publicationKey(), TimerKey::throttle);
  }
  // Only the last event of a burst is published, |interval| seconds after it.
  template <class E>
    requires DebounceableBusEvent<std::remove_const_t<E>>
  void debounce(const std::shared_ptr<E>& event, double interval) {
    if (event) debounceKeyed(event, event->publicationKey(), interval);
  }
  // At most one publication per |interval| seconds, plus one trailing
  // publication carrying the latest event that arrived too early.
  template <class E>
    requires ThrottleableBusEvent<std::remove_const_t<E>>
  void throttle(const std::shared_ptr<E>& event, double interval) {
    if (event) throttleKeyed(event, event->publicationKey(), interval);
  }

 private:
  enum class TimerKey { debounce, throttle };
  struct Pending {
    std::shared_ptr<TimerProtocol> timer;
    PSEventRef event;  // published when the timer fires
  };
  using Table = std::unordered_map<AnyHashable, Pending>;

  void publishKeyed(const PSEventRef& event, const AnyHashable& key, TimerKey timerKey);
  void debounceKeyed(const PSEventRef& event, const AnyHashable& key, double interval);
  void throttleKeyed(const PSEventRef& event, const AnyHashable& key, double interval);
  std::shared_ptr<TimerProtocol> scheduleTimer(TimerKey timerKey, const AnyHashable& key, double interval);
  Table& table(TimerKey timerKey) { return timerKey == TimerKey::debounce ? debounceTimers_ : throttleTimers_; }
  TimerService& timerService();
  platform::dispatch::WallTime now();
  std::shared_ptr<SRLRegistry> registry() const;

  const std::weak_ptr<PSPublisher> publisher_;
  const platform::dispatch::RunLoopMode runLoopMode_;
  const std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<TimerService> timerService_;
  std::shared_ptr<EUKClock> clock_;
  Table debounceTimers_;
  std::unordered_map<AnyHashable, platform::dispatch::WallTime> publishDates_;
  Table throttleTimers_;
};
