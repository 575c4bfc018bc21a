#pragma once

// Until the system call integration lands: the least call-history service.
// Keeps the records in one list ordered by each record's reference date
// (its end date, else its join date), answers the recent-meetings query and
// publishes CallHistoryUpdatedEvent whenever the list changes. Records live
// in memory only. Any thread.

#include <mutex>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/CallHistory/TUOCallHistoryEventService.h"
#include "orvandakit/Services/SmallServices/SmallServiceLookups.h"

namespace stand_ins {

class CallHistoryEventServiceStandIn final : public TUOCallHistoryEventService, public PSObject {
 public:
  // A record with the uuid of a kept one replaces it.
  void addCallHistoryEvent(const CallHistoryEventRef& event) override;
  void addParticipant(const std::string& participantID, const MeetingUUID& callID) override;
  // Ends the call's record now (process clock) with |reason|.
  void endEvent(const MeetingUUID& callID, uint64_t reason) override;
  CallHistoryEventRef callHistoryEventForCallID(const MeetingUUID& callID) override;
  // The account's records from the first one whose reference date is not
  // earlier than |date|, ascending.
  std::vector<CallHistoryEventRef> callHistoryEventsAfter(CallHistoryDate date,
                                                          const EUKAccountIDRef& account) override;
  CallHistoryEventRef lastEndedCallHistoryEvent() override;
  void wipeoutAccount(const EUKAccountIDRef& account) override;
  void applicationDidFinishLaunching() override {}

 private:
  void changed();

  std::mutex mutex_;
  std::vector<CallHistoryEventRef> events_;
};

}  // namespace stand_ins

template <>
struct SRLImplementationDeclaration<stand_ins::CallHistoryEventServiceStandIn> {
  static constexpr char identifier[] = "CallHistoryEventServiceStandIn_CallHistoryEventService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<TUOCallHistoryEventService>;
  static std::shared_ptr<stand_ins::CallHistoryEventServiceStandIn> make(
      const SRLFactoryContext<stand_ins::CallHistoryEventServiceStandIn>&) {
    return std::make_shared<stand_ins::CallHistoryEventServiceStandIn>();
  }
};

class SRLBindingsModuleBuilder;
void TUOAddCallHistoryEventServiceStandInBindings(SRLBindingsModuleBuilder& builder);
