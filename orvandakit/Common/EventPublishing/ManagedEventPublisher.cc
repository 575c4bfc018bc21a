#include "orvandakit/Common/EventPublishing/ManagedEventPublisher.h"

#include <chrono>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

ManagedEventPublisher::ManagedEventPublisher(std::weak_ptr<PSPublisher> publisher,
                                             platform::dispatch::RunLoopMode runLoopMode,
                                             std::shared_ptr<SRLRegistry> registry)
    : publisher_(std::move(publisher)), runLoopMode_(std::move(runLoopMode)), registry_(std::move(registry)) {}

std::shared_ptr<SRLRegistry> ManagedEventPublisher::registry() const {
  return registry_ ? registry_ : SRLRegistrySharedInstanceForProviders();
}

TimerService& ManagedEventPublisher::timerService() {
  if (!timerService_) timerService_ = SRLRegistryResolveTimerService(*registry());
  return *timerService_;
}

platform::dispatch::WallTime ManagedEventPublisher::now() {
  if (!clock_) {
    clock_ = std::static_pointer_cast<EUKClock>(registry()->internalService(&SRLAPIRecord<EUKClock>, {}));
    if (!clock_) vantrel::fatalProgrammingError("EUKClock_API did not resolve to a clock");
  }
  return clock_->now();
}

void ManagedEventPublisher::publish(const PSEventRef& event) {
  if (auto owner = publisher_.lock()) owner->publishEvent(event);
}

void ManagedEventPublisher::publishKeyed(const PSEventRef& event, const AnyHashable& key, TimerKey timerKey) {
  publish(event);
  auto& pending = table(timerKey);
  if (auto it = pending.find(key); it != pending.end()) {
    auto timer = std::move(it->second.timer);
    pending.erase(it);
    if (timer) timer->invalidate();
  }
  if (timerKey == TimerKey::throttle) publishDates_.insert_or_assign(key, now());
}

std::shared_ptr<TimerProtocol> ManagedEventPublisher::scheduleTimer(TimerKey timerKey, const AnyHashable& key,
                                                                    double interval) {
  std::weak_ptr<ManagedEventPublisher> weakSelf = weak_from_this();
  return timerService().scheduledTimer(interval, false, runLoopMode_, [weakSelf, timerKey, key](TimerProtocol& timer) {
    auto self = weakSelf.lock();
    if (!self) return;
    auto& pending = self->table(timerKey);
    auto it = pending.find(key);
    // A timer that was replaced or ended has nothing to publish.
    if (it == pending.end() || it->second.timer.get() != &timer) return;
    const PSEventRef event = it->second.event;
    self->publishKeyed(event, key, timerKey);
  });
}

void ManagedEventPublisher::debounceKeyed(const PSEventRef& event, const AnyHashable& key, double interval) {
  if (!(interval > 0)) {
    publishKeyed(event, key, TimerKey::debounce);
    return;
  }
  auto timer = scheduleTimer(TimerKey::debounce, key, interval);
  std::shared_ptr<TimerProtocol> replaced;
  if (auto it = debounceTimers_.find(key); it != debounceTimers_.end()) replaced = std::move(it->second.timer);
  debounceTimers_.insert_or_assign(key, Pending{std::move(timer), event});
  if (replaced) replaced->invalidate();
}

void ManagedEventPublisher::throttleKeyed(const PSEventRef& event, const AnyHashable& key, double interval) {
  auto date = publishDates_.find(key);
  if (date == publishDates_.end()) {
    publishKeyed(event, key, TimerKey::throttle);
    return;
  }
  if (auto it = throttleTimers_.find(key); it != throttleTimers_.end()) {
    // The trailing publication carries the latest state, not the first event
    // that arrived too early.
    it->second.event = event;
    return;
  }
  const double elapsed = std::chrono::duration<double>(now() - date->second).count();
  if (elapsed >= interval) {
    publishKeyed(event, key, TimerKey::throttle);
    return;
  }
  throttleTimers_.insert_or_assign(key, Pending{scheduleTimer(TimerKey::throttle, key, interval), event});
}

void TUOAddEUKClockBindings(SRLBindingsModuleBuilder& builder) { builder.bind<EUKClock, EUKProcessClock>(); }
