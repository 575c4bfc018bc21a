#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/CallHistoryEvent/CallHistoryEventDataSource.h"
#include "orvandakit/Common/EventPublishing/EUKClock.h"
#include "orvandakit/Services/CallHistory/TUOCallHistoryEventService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "platform/dispatch/DispatchQueue.h"

// The account's calendar entry of an event id: none when the calendar has no
// entry for it. Made by the account's calendar service.
using CallHistoryCalendarLookup =
    std::function<Promise<std::optional<CalendarEntry>>(const EUKAccountIDRef& account, const std::string& eventID)>;

struct CallHistoryEventDataSourceDeps {
  EUKAccountIDRef accountID;
  std::shared_ptr<TUOCallHistoryEventService> callHistoryEventService;
  std::shared_ptr<EUKClock> clock;
  std::shared_ptr<ImpressionReporter> impressionReporter;
  std::shared_ptr<TimerService> timerService;
  CallHistoryCalendarLookup calendarLookup;
};

class CallHistoryEventDataSourceImpl : public CallHistoryEventDataSource,
                                       public PSObject,
                                       public std::enable_shared_from_this<CallHistoryEventDataSourceImpl> {
 public:
  // Meeting rows live this long after they end (or, still running, after
  // they were joined); the window asked of the service is as long.
  static constexpr double kRowLifetime = 1800;
  static constexpr double kTimerSlack = 0.1;
  static constexpr size_t kRowsPerGroup = 2;
  static constexpr int32_t kFailedCalendarIdFetchImpression = 7991;

  // Subscribes to the service's CallHistoryUpdatedEvent (a forced refresh);
  // does not refresh by itself.
  static std::shared_ptr<CallHistoryEventDataSourceImpl> create(CallHistoryEventDataSourceDeps deps);
  ~CallHistoryEventDataSourceImpl() override;

  const std::vector<CallHistoryEventDisplayInfo>& callHistoryEvents() const override { return callHistoryEvents_; }
  Promise<Void> refresh(bool force) override;

  // The rows to keep of |rows| (in the service's order) and the prune timer
  // for the one that leaves the window first.
  std::vector<CallHistoryEventDisplayInfo> selectDisplayedEvents(const std::vector<CallHistoryEventDisplayInfo>& rows);

  bool hasPruneTimer() const { return meetingPruneTimer_ != nullptr; }

 private:
  explicit CallHistoryEventDataSourceImpl(CallHistoryEventDataSourceDeps deps);

  Promise<std::vector<CallHistoryEventRef>> fetchCallHistoryEvents(CallHistoryDate after,
                                                                   const EUKAccountIDRef& accountID);
  Promise<std::optional<CallHistoryEventDisplayInfo>> displayInfo(const CallHistoryEventRef& event);
  void setUpMeetingPruneTimer(const CallHistoryEventDisplayInfo& row, double lifetime);

  CallHistoryEventDataSourceDeps deps_;
  std::vector<CallHistoryEventDisplayInfo> callHistoryEvents_;
  platform::dispatch::QueuePtr dispatchQueue_;
  std::optional<Promise<Void>> refreshPromise_;
  std::shared_ptr<TimerProtocol> meetingPruneTimer_;
};

// One data source per account scope. The factory stops the process when the
// scope has no account id at tag 0: the binding is misconfigured.
template <>
struct SRLImplementationDeclaration<CallHistoryEventDataSourceImpl> {
  static constexpr char identifier[] = "CallHistoryEventDataSourceImpl_1115123_CallHistoryEventDataSource";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<CallHistoryEventDataSource>;
  static std::shared_ptr<CallHistoryEventDataSourceImpl> make(
      const SRLFactoryContext<CallHistoryEventDataSourceImpl>& context);
};

class SRLBindingsModuleBuilder;
void TUOAddCallHistoryEventDataSourceBindings(SRLBindingsModuleBuilder& builder);
