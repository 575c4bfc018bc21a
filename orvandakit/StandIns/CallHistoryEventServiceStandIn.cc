#include "orvandakit/StandIns/CallHistoryEventServiceStandIn.h"

#include <algorithm>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/Clock.h"

namespace stand_ins {

namespace {

CallHistoryDate callHistoryStandInKey(const CallHistoryEvent& event) {
  return event.endDate().value_or(event.joinDate());
}

}  // namespace

void CallHistoryEventServiceStandIn::addCallHistoryEvent(const CallHistoryEventRef& event) {
  if (!event) return;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(events_, [&](const CallHistoryEventRef& kept) { return kept->uuid() == event->uuid(); });
    // After every record with an equal key, so equal dates keep their order.
    auto at = std::upper_bound(events_.begin(), events_.end(), callHistoryStandInKey(*event),
                               [](CallHistoryDate key, const CallHistoryEventRef& kept) {
                                 return key < callHistoryStandInKey(*kept);
                               });
    events_.insert(at, event);
  }
  changed();
}

void CallHistoryEventServiceStandIn::addParticipant(const std::string&, const MeetingUUID&) {}

void CallHistoryEventServiceStandIn::endEvent(const MeetingUUID& callID, uint64_t reason) {
  CallHistoryEventRef event = callHistoryEventForCallID(callID);
  if (!event || event->endDate()) return;
  addCallHistoryEvent(std::make_shared<CallHistoryEvent>(
      event->uuid(), event->joinDate(), platform::dispatch::clock().wallNow(), event->accountID(), event->type(),
      event->isEncryptionEnabled(), WDFMeetingLeftReason(reason)));
}

CallHistoryEventRef CallHistoryEventServiceStandIn::callHistoryEventForCallID(const MeetingUUID& callID) {
  std::lock_guard lock(mutex_);
  for (const auto& event : events_) {
    if (event->uuid() == callID) return event;
  }
  return nullptr;
}

std::vector<CallHistoryEventRef> CallHistoryEventServiceStandIn::callHistoryEventsAfter(
    CallHistoryDate date, const EUKAccountIDRef& account) {
  std::lock_guard lock(mutex_);
  std::vector<CallHistoryEventRef> out;
  for (const auto& event : events_) {
    if (callHistoryStandInKey(*event) >= date && CallHistorySameAccount(event->accountID(), account)) {
      out.push_back(event);
    }
  }
  return out;
}

CallHistoryEventRef CallHistoryEventServiceStandIn::lastEndedCallHistoryEvent() {
  std::lock_guard lock(mutex_);
  for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
    if ((*it)->endDate()) return *it;
  }
  return nullptr;
}

void CallHistoryEventServiceStandIn::wipeoutAccount(const EUKAccountIDRef& account) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(events_, [&](const CallHistoryEventRef& kept) {
      return CallHistorySameAccount(kept->accountID(), account);
    });
  }
  changed();
}

void CallHistoryEventServiceStandIn::changed() { publishEvent(std::make_shared<CallHistoryUpdatedEvent>()); }

}  // namespace stand_ins

void TUOAddCallHistoryEventServiceStandInBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOCallHistoryEventService, stand_ins::CallHistoryEventServiceStandIn>();
}
