#include "orvandakit/Common/CallHistoryEvent/CallHistoryEventDataSourceImpl.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Services/SmallServices/SmallServiceLookups.h"

namespace {

using platform::dispatch::DispatchQueue;

std::chrono::system_clock::duration callHistorySeconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

// The row types the recent-meetings list shows; none for the others.
std::optional<CallHistoryEventDisplayType> callHistoryDisplayType(const CallHistoryEventMeetingType& type) {
  using M = CallHistoryEventMeetingType;
  if (std::holds_alternative<M::Created>(type.value())) return CallHistoryEventDisplayType{{CallHistoryEventDisplayType::Created{}}};
  if (std::holds_alternative<M::Instant>(type.value())) return CallHistoryEventDisplayType{{CallHistoryEventDisplayType::Instant{}}};
  if (std::holds_alternative<M::MeetingCode>(type.value())) {
    return CallHistoryEventDisplayType{{CallHistoryEventDisplayType::MeetingCode{}}};
  }
  return std::nullopt;
}

}  // namespace

CallHistoryEventDataSourceImpl::CallHistoryEventDataSourceImpl(CallHistoryEventDataSourceDeps deps)
    : deps_(std::move(deps)),
      dispatchQueue_(DispatchQueue::createSerial("com.zintra.OrvandaKit.CallHistoryEventDataSource.TransformQueue")) {}

std::shared_ptr<CallHistoryEventDataSourceImpl> CallHistoryEventDataSourceImpl::create(
    CallHistoryEventDataSourceDeps deps) {
  std::shared_ptr<CallHistoryEventDataSourceImpl> source(new CallHistoryEventDataSourceImpl(std::move(deps)));
  if (source->deps_.callHistoryEventService) {
    // The bus holds the subscriber weakly: a released data source stops
    // refreshing by itself.
    source->deps_.callHistoryEventService->addSubscriber<CallHistoryUpdatedEvent>(
        source, [](CallHistoryEventDataSourceImpl& me, const CallHistoryUpdatedEvent&) { me.refresh(true); });
  }
  return source;
}

CallHistoryEventDataSourceImpl::~CallHistoryEventDataSourceImpl() {
  if (meetingPruneTimer_) meetingPruneTimer_->invalidate();
}

Promise<Void> CallHistoryEventDataSourceImpl::refresh(bool force) {
  if (!force && refreshPromise_) return *refreshPromise_;
  if (meetingPruneTimer_) {
    meetingPruneTimer_->invalidate();
    meetingPruneTimer_.reset();
  }
  const CallHistoryDate now = deps_.clock ? deps_.clock->now() : platform::dispatch::clock().wallNow();
  const CallHistoryDate cutOff = now - callHistorySeconds(kRowLifetime);
  const auto main = DispatchQueue::main();
  std::weak_ptr<CallHistoryEventDataSourceImpl> weakSelf = weak_from_this();

  using Row = std::optional<CallHistoryEventDisplayInfo>;
  auto rows = fetchCallHistoryEvents(cutOff, deps_.accountID)
                  .thenChain(main, [weakSelf](const std::vector<CallHistoryEventRef>& events) {
                    auto self = weakSelf.lock();
                    if (!self) return Promise<std::vector<Row>>::withValue({});
                    std::vector<Promise<Row>> each;
                    each.reserve(events.size());
                    for (const auto& event : events) each.push_back(self->displayInfo(event));
                    return Promise<Row>::all(each);
                  });
  auto updated = rows.then(main, [weakSelf](const std::vector<Row>& built) {
    auto self = weakSelf.lock();
    if (!self) return;
    std::vector<CallHistoryEventDisplayInfo> present;
    for (const auto& row : built) {
      if (row) present.push_back(*row);
    }
    self->callHistoryEvents_ = self->selectDisplayedEvents(present);
    self->refreshPromise_.reset();
    self->publishEvent(std::make_shared<CallHistoryDataSourceUpdateEvent>());
  });
  auto finished = updated.catchError(main, [weakSelf](const Error&) {
    if (auto self = weakSelf.lock()) self->refreshPromise_.reset();
    return std::optional<Error>();
  });
  refreshPromise_ = finished;
  return finished;
}

Promise<std::vector<CallHistoryEventRef>> CallHistoryEventDataSourceImpl::fetchCallHistoryEvents(
    CallHistoryDate after, const EUKAccountIDRef& accountID) {
  Promise<std::vector<CallHistoryEventRef>> promise;
  dispatchQueue_->async([promise, service = deps_.callHistoryEventService, after, accountID] {
    promise.resolve(service ? service->callHistoryEventsAfter(after, accountID) : std::vector<CallHistoryEventRef>{});
  });
  return promise;
}

Promise<std::optional<CallHistoryEventDisplayInfo>> CallHistoryEventDataSourceImpl::displayInfo(
    const CallHistoryEventRef& event) {
  using Row = std::optional<CallHistoryEventDisplayInfo>;
  const auto* meeting = event ? std::get_if<CallHistoryEventType::Meeting>(&event->type().value()) : nullptr;
  if (!meeting) return Promise<Row>::withValue(std::nullopt);
  if (auto type = callHistoryDisplayType(meeting->type)) {
    return Promise<Row>::withValue(CallHistoryEventDisplayInfo(*event, meeting->url, *type));
  }
  const auto* calendar = std::get_if<CallHistoryEventMeetingType::CalendarEntry>(&meeting->type.value());
  if (!calendar) return Promise<Row>::withValue(std::nullopt);  // livestream, breakout

  auto reporter = deps_.impressionReporter;
  auto reportFailure = [reporter] {
    if (reporter) reporter->reportImpression(kFailedCalendarIdFetchImpression);
  };
  if (!deps_.accountID || !deps_.accountID->isTumoAccountID() || !deps_.calendarLookup) {
    reportFailure();
    return Promise<Row>::withValue(std::nullopt);
  }
  // A calendar that cannot answer costs this one row only: the lookup's
  // failure is reported and counts as no entry, so the other rows still
  // show and the prune timer is still armed.
  return deps_.calendarLookup(deps_.accountID, calendar->eventID)
      .mapResult(DispatchQueue::main(),
                 [event, url = meeting->url, reportFailure](const AsyncResult<std::optional<CalendarEntry>>& result) -> Row {
                   if (result.isFailure()) {
                     reportFailure();
                     return std::nullopt;
                   }
                   if (!result.value()) return std::nullopt;
                   return CallHistoryEventDisplayInfo(*event, url, CallHistoryEventDisplayType{{*result.value()}});
                 });
}

std::vector<CallHistoryEventDisplayInfo> CallHistoryEventDataSourceImpl::selectDisplayedEvents(
    const std::vector<CallHistoryEventDisplayInfo>& rows) {
  std::set<std::string> seenCodes;
  std::vector<CallHistoryEventDisplayInfo> created;
  std::vector<CallHistoryEventDisplayInfo> others;
  const CallHistoryEventDisplayInfo* chosen = nullptr;
  CallHistoryDate earliest = CallHistoryDate::max();
  double lifetime = 0;

  // The service's order is ascending, so walking from the end takes the
  // latest first.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (created.size() >= kRowsPerGroup && others.size() >= kRowsPerGroup) break;
    // A code is seen even when its list is full, so an earlier row of the
    // same meeting never slips in.
    if (!seenCodes.insert(it->meetingCode).second) continue;
    auto& group = it->meetingType.isCreated() ? created : others;
    if (group.size() >= kRowsPerGroup) continue;
    group.push_back(*it);
    const CallHistoryDate key = it->endDate.value_or(it->joinDate + callHistorySeconds(kRowLifetime));
    if (key < earliest) {
      chosen = &*it;
      earliest = key;
      lifetime = kRowLifetime;
    }
  }
  if (chosen) setUpMeetingPruneTimer(*chosen, lifetime);
  created.insert(created.end(), others.begin(), others.end());
  return created;
}

void CallHistoryEventDataSourceImpl::setUpMeetingPruneTimer(const CallHistoryEventDisplayInfo& row, double lifetime) {
  static constexpr const char* kFunction = "setUpMeetingPruneTimer(for:withLifetime:)";
  const CallHistoryDate reference = row.endDate.value_or(row.joinDate);
  const CallHistoryDate now = deps_.clock ? deps_.clock->now() : platform::dispatch::clock().wallNow();
  const double elapsed = std::chrono::duration<double>(now - reference).count();
  // A row whose time has already run out (the clock jumped) prunes at once.
  const double delay = std::max(0.0, lifetime - elapsed + kTimerSlack);
  orvandakit::Log::info(
      [&] {
        return LogMessage{"CallHistoryEventDataSource: Setting prune timer for ", LogValue(delay, "%f"),
                          " seconds from now."};
      },
      LogCallSite{__FILE__, kFunction, __LINE__});
  if (!deps_.timerService) return;
  std::weak_ptr<CallHistoryEventDataSourceImpl> weakSelf = weak_from_this();
  meetingPruneTimer_ = deps_.timerService->scheduledTimer(delay, false, [weakSelf](TimerProtocol&) {
    auto self = weakSelf.lock();
    if (!self) return;
    orvandakit::Log::info("CallHistoryEventDataSource: Prune timer fired, calling refresh.",
                          LogCallSite{__FILE__, kFunction, __LINE__});
    self->refresh(true);
  });
}

std::shared_ptr<CallHistoryEventDataSourceImpl> SRLImplementationDeclaration<CallHistoryEventDataSourceImpl>::make(
    const SRLFactoryContext<CallHistoryEventDataSourceImpl>& context) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct CallHistoryEventDataSourceImpl");
  SRLRegistry& registry = context.registry();
  CallHistoryEventDataSourceDeps deps;
  deps.accountID = accountID;
  deps.callHistoryEventService = std::static_pointer_cast<TUOCallHistoryEventService>(
      registry.internalService(&SRLAPIRecord<TUOCallHistoryEventService>, {}));
  deps.clock = std::static_pointer_cast<EUKClock>(registry.internalService(&SRLAPIRecord<EUKClock>, {}));
  auto impressionService = std::static_pointer_cast<ImpressionService>(
      registry.internalService(&SRLAPIRecord<ImpressionService>, SRLScopeTagSetCreateWithOneTag(accountID)));
  deps.impressionReporter = impressionService ? impressionService->impressionReporter() : nullptr;
  deps.timerService = SRLRegistryResolveTimerService(registry);
  // The calendar's entry lookup arrives with the calendar service; until then
  // calendar rows are left out (and reported as failed lookups).
  return CallHistoryEventDataSourceImpl::create(std::move(deps));
}

void TUOAddCallHistoryEventDataSourceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<CallHistoryEventDataSource, CallHistoryEventDataSourceImpl>();
}
