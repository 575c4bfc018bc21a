#include "orvandakit/Common/CallHistoryEvent/CallHistoryEventDataSourceImpl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "orvandakit/StandIns/CallHistoryEventServiceStandIn.h"
#include "platform/dispatch/MainRunLoop.h"

namespace call_history_data_source_test {

class RecordingImpressionService : public ImpressionService {
 public:
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer() override { return nullptr; }
  std::shared_ptr<ImpressionReporter> impressionReporter() override { return reporter; }
  std::shared_ptr<ImpressionReporter> reporter = std::make_shared<ImpressionReporter>();
};

}  // namespace call_history_data_source_test

SRL_IMPLEMENTATION(call_history_data_source_test::RecordingImpressionService, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   ImpressionService) {
  return std::make_shared<call_history_data_source_test::RecordingImpressionService>();
}

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using M = CallHistoryEventMeetingType;

class RecordingImpressionReporter : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { reported.push_back(impression); }
  std::vector<int32_t> reported;
};

class UpdateListener : public PSObject {
 public:
  int updates = 0;
};

// What the calendar answers for an event id: an entry, no entry, a failure,
// or nothing yet (pending).
struct CalendarAnswer {
  enum class Kind { entry, none, failure, pending } kind = Kind::none;
  CalendarEntry entry{};
};

class CallHistoryEventDataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
  void TearDown() override {
    source.reset();
    MainRunLoop::runUntilIdle();
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  }

  void make(EUKAccountIDRef account = nullptr) {
    CallHistoryEventDataSourceDeps deps;
    deps.accountID = account ? account : accountID;
    deps.callHistoryEventService = service;
    deps.clock = std::make_shared<EUKProcessClock>();
    deps.impressionReporter = reporter;
    deps.timerService = std::make_shared<TimerServiceImpl>();
    deps.calendarLookup = [this](const EUKAccountIDRef&, const std::string& eventID) {
      using Result = Promise<std::optional<CalendarEntry>>;
      const CalendarAnswer answer = calendar[eventID];
      switch (answer.kind) {
        case CalendarAnswer::Kind::entry:
          return Result::withValue(answer.entry);
        case CalendarAnswer::Kind::none:
          return Result::withValue(std::nullopt);
        case CalendarAnswer::Kind::failure:
          return Result::withError(Error("CalendarService", 3));
        case CalendarAnswer::Kind::pending:
          break;
      }
      return Result();
    };
    source = CallHistoryEventDataSourceImpl::create(std::move(deps));
    source->PSObject::addSubscriber<CallHistoryDataSourceUpdateEvent>(
        listener, [](UpdateListener& me, const CallHistoryDataSourceUpdateEvent&) { ++me.updates; }, nullptr);
  }

  CallHistoryDate now() { return platform::dispatch::clock().wallNow(); }

  // Adds a meeting record to the service (which publishes its update event).
  void addMeeting(const std::string& code, M::Value type, CallHistoryDate join,
                  std::optional<CallHistoryDate> end = std::nullopt, EUKAccountIDRef account = nullptr) {
    add(CallHistoryEventType::Meeting{"https://vosk.zintra.com/" + code, M(std::move(type))}, join, end, account);
  }
  void add(CallHistoryEventType::Value type, CallHistoryDate join, std::optional<CallHistoryDate> end,
           EUKAccountIDRef account = nullptr) {
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", ++uuids);
    service->addCallHistoryEvent(std::make_shared<CallHistoryEvent>(*MeetingUUID::fromString(uuid), join, end,
                                                                    account ? account : accountID,
                                                                    CallHistoryEventType(std::move(type)), false,
                                                                    std::nullopt));
  }

  bool settle(const Promise<Void>& promise) { return MainRunLoop::runUntil([&] { return !promise.isPending(); }); }
  void refreshAndSettle() { ASSERT_TRUE(settle(source->refresh(true))); }

  std::vector<std::string> codes() const {
    std::vector<std::string> out;
    for (const auto& row : source->callHistoryEvents()) out.push_back(row.meetingCode);
    return out;
  }
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& m : logs->messages()) {
      if (m->formattedString() && m->formattedString()->rfind(prefix, 0) == 0) out.push_back(*m->formattedString());
    }
    return out;
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<RecordingSyncLogger> logs = std::make_shared<RecordingSyncLogger>();
  EUKAccountIDRef accountID = EUKTumoAccountID::accountIDWithTumoID("user-1");
  std::shared_ptr<stand_ins::CallHistoryEventServiceStandIn> service =
      std::make_shared<stand_ins::CallHistoryEventServiceStandIn>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::map<std::string, CalendarAnswer> calendar;
  std::shared_ptr<UpdateListener> listener = std::make_shared<UpdateListener>();
  std::shared_ptr<CallHistoryEventDataSourceImpl> source;
  int uuids = 0;
};

TEST_F(CallHistoryEventDataSourceTest, NoEventsGivesNoRowsAnUpdateAndNoTimer) {
  make();
  refreshAndSettle();
  EXPECT_TRUE(source->callHistoryEvents().empty());
  EXPECT_EQ(listener->updates, 1);
  EXPECT_FALSE(source->hasPruneTimer());
}

TEST_F(CallHistoryEventDataSourceTest, SelectionKeepsTwoPerGroupOneRowPerCodeLatestFirst) {
  struct Meeting {
    const char* code;
    M::Value type;
  };
  struct Case {
    const char* name;
    std::vector<Meeting> ascending;  // in the service's order
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"two created rows before the others, latest first",
       {{"created-1", M::Created{}},
        {"code-1", M::Instant{}},
        {"created-2", M::Created{}},
        {"code-2", M::MeetingCode{}},
        {"created-3", M::Created{}},
        {"code-3", M::MeetingCode{}}},
       {"created-3", "created-2", "code-3", "code-2"}},
      {"the later row of a code wins whatever its type",
       {{"dup", M::MeetingCode{}}, {"dup", M::Instant{}}, {"dup", M::Created{}}},
       {"dup"}},
      // "shared" (created) is skipped because its list is full, yet its code
      // still hides the earlier "shared" that would have fitted the others.
      {"a row skipped for a full list still marks its code",
       {{"created-1", M::Created{}},
        {"shared", M::MeetingCode{}},
        {"shared", M::Created{}},
        {"created-2", M::Created{}},
        {"created-3", M::Created{}},
        {"code-1", M::MeetingCode{}}},
       {"created-3", "created-2", "code-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service = std::make_shared<stand_ins::CallHistoryEventServiceStandIn>();
    const auto t = now() - 1500s;
    auto end = t;
    for (const Meeting& m : c.ascending) addMeeting(m.code, m.type, t, end += 10s);
    make();
    refreshAndSettle();
    EXPECT_EQ(codes(), c.expected);
  }
  const auto rows = source->callHistoryEvents();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].meetingType.isCreated());
}

TEST_F(CallHistoryEventDataSourceTest, OnlyMeetingsOfListedTypesBecomeRows) {
  const auto t = now() - 60s;
  addMeeting("livestream", M::Livestream{"ls"}, t);
  addMeeting("breakout", M::Breakout{}, t);
  add(CallHistoryEventType::DirectedCall{{"peer"}, std::string("Ada"), "conv"}, t, std::nullopt);
  add(CallHistoryEventType::AccountWipeout{accountID}, t, std::nullopt);
  addMeeting("instant", M::Instant{}, t);
  addMeeting("other-account", M::Created{}, t, std::nullopt, EUKTumoAccountID::accountIDWithTumoID("user-2"));
  make();
  refreshAndSettle();
  EXPECT_EQ(codes(), std::vector<std::string>{"instant"});
}

TEST_F(CallHistoryEventDataSourceTest, PruneTimerFiresWhenTheEarliestRowLeavesTheWindow) {
  struct Case {
    const char* name;
    std::optional<platform::dispatch::Duration> endedAgo;   // ended row: E = now - endedAgo
    std::optional<platform::dispatch::Duration> joinedAgo;  // running row: J = now - joinedAgo
    platform::dispatch::Duration firesAfter;                // from now
  };
  const Case cases[] = {
      // Keys E and J + 1800 s: the ended row is chosen, E + 1800.1 s.
      {"ended row before a running one", 600s, 300s, 1200s + 100ms},
      // J + 1800.1 s.
      {"running row alone", std::nullopt, 1000s, 800s + 100ms},
      // Exactly at the edge of the window: 0.1 s.
      {"ended exactly 1800 s ago", 1800s, std::nullopt, 100ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service = std::make_shared<stand_ins::CallHistoryEventServiceStandIn>();
    listener->updates = 0;
    const auto start = now();
    if (c.endedAgo) addMeeting("ended", M::MeetingCode{}, start - *c.endedAgo - 60s, start - *c.endedAgo);
    if (c.joinedAgo) addMeeting("running", M::Instant{}, start - *c.joinedAgo);
    make();
    refreshAndSettle();
    ASSERT_TRUE(source->hasPruneTimer());
    ASSERT_EQ(listener->updates, 1);
    advance(c.firesAfter - 1ms);
    EXPECT_EQ(listener->updates, 1);
    advance(1ms);
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return listener->updates == 2; }));
    EXPECT_EQ(lines("CallHistoryEventDataSource: Prune timer fired").size(), 1u);
    logs = std::make_shared<RecordingSyncLogger>();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
}

TEST_F(CallHistoryEventDataSourceTest, PruneTimerLogLineNamesTheDelay) {
  addMeeting("edge", M::MeetingCode{}, now() - 1900s, now() - 1800s);
  make();
  refreshAndSettle();
  const auto set = lines("CallHistoryEventDataSource: Setting prune timer");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], "CallHistoryEventDataSource: Setting prune timer for 0.100000 seconds from now.");
  for (const auto& m : logs->messages()) {
    if (m->formattedString() == set[0]) {
      EXPECT_EQ(m->function(), std::optional<std::string>("setUpMeetingPruneTimer(for:withLifetime:)"));
    }
  }
}

TEST_F(CallHistoryEventDataSourceTest, SharedAndForcedRefreshes) {
  addMeeting("abc", M::Instant{}, now() - 60s);
  make();
  const Promise<Void> first = source->refresh(false);
  EXPECT_TRUE(source->refresh(false) == first);
  const Promise<Void> forced = source->refresh(true);
  EXPECT_FALSE(forced == first);
  ASSERT_TRUE(settle(first));
  ASSERT_TRUE(settle(forced));
  EXPECT_EQ(codes(), std::vector<std::string>{"abc"});
  // Idle again: the next non-forced refresh starts a new rebuild.
  EXPECT_FALSE(source->refresh(false) == forced);
}

TEST_F(CallHistoryEventDataSourceTest, ServiceUpdatesRefreshTheRows) {
  make();
  refreshAndSettle();
  addMeeting("new-one", M::MeetingCode{}, now() - 5s);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return codes() == std::vector<std::string>{"new-one"}; }));
}

TEST_F(CallHistoryEventDataSourceTest, CalendarRowsAndTheirFailures) {
  const auto t = now() - 100s;
  calendar["found"] = {CalendarAnswer::Kind::entry, CalendarEntry{"found", std::string("cal-code"), std::nullopt}};
  calendar["missing"] = {CalendarAnswer::Kind::none, {}};
  calendar["broken"] = {CalendarAnswer::Kind::failure, {}};
  addMeeting("from-calendar", M::CalendarEntry{"found"}, t, t + 10s);
  addMeeting("no-entry", M::CalendarEntry{"missing"}, t, t + 20s);
  addMeeting("lookup-fails", M::CalendarEntry{"broken"}, t, t + 30s);
  addMeeting("plain", M::MeetingCode{}, t, t + 40s);
  make();
  const Promise<Void> refresh = source->refresh(true);
  ASSERT_TRUE(settle(refresh));
  // A failed lookup costs its own row only: the refresh succeeds, the other
  // rows show, the update is published and the prune timer is armed.
  EXPECT_EQ(refresh.state(), PromiseState::Fulfilled);
  EXPECT_EQ(codes(), (std::vector<std::string>{"plain", "from-calendar"}));
  EXPECT_EQ(listener->updates, 1);
  EXPECT_TRUE(source->hasPruneTimer());
  EXPECT_EQ(reporter->reported, std::vector<int32_t>{7991});
  const auto& calendarRow = source->callHistoryEvents()[1];
  ASSERT_TRUE(std::holds_alternative<CalendarEntry>(calendarRow.meetingType.value));
  EXPECT_EQ(std::get<CalendarEntry>(calendarRow.meetingType.value).meetingCode, "cal-code");
}

TEST_F(CallHistoryEventDataSourceTest, CalendarRowOfAnAccountThatIsNotSignedInIsLeftOut) {
  EUKAccountIDRef guest = EUKNoAccountID::sharedInstance();
  calendar["found"] = {CalendarAnswer::Kind::entry, CalendarEntry{"found", std::string("c"), std::nullopt}};
  addMeeting("from-calendar", M::CalendarEntry{"found"}, now() - 10s, std::nullopt, guest);
  addMeeting("typed", M::MeetingCode{}, now() - 5s, std::nullopt, guest);
  make(guest);
  refreshAndSettle();
  EXPECT_EQ(codes(), std::vector<std::string>{"typed"});
  EXPECT_EQ(reporter->reported, std::vector<int32_t>{7991});
}

TEST_F(CallHistoryEventDataSourceTest, ReleaseInvalidatesTheTimerAndStopsListening) {
  addMeeting("abc", M::Instant{}, now() - 60s);
  make();
  refreshAndSettle();
  ASSERT_TRUE(source->hasPruneTimer());
  // A refresh still in flight when the data source goes.
  const Promise<Void> inFlight = source->refresh(true);
  std::weak_ptr<CallHistoryEventDataSourceImpl> weak = source;
  source.reset();
  EXPECT_TRUE(weak.expired());
  addMeeting("later", M::Instant{}, now());
  advance(3600s);
  ASSERT_TRUE(settle(inFlight));
  EXPECT_EQ(listener->updates, 1);
}

TEST_F(CallHistoryEventDataSourceTest, RegistryMakesOneDataSourcePerAccount) {
  SRLBindingsModuleBuilder builder;
  TUOAddCallHistoryEventDataSourceBindings(builder);
  TUOAddCallHistoryEventServiceStandInBindings(builder);
  TUOAddTimerServiceBindings(builder);
  TUOAddEUKClockBindings(builder);
  builder.bind<ImpressionService, call_history_data_source_test::RecordingImpressionService>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto lookup = [&](const EUKAccountIDRef& account) {
    return std::static_pointer_cast<CallHistoryEventDataSource>(
        registry->internalService(&SRLAPIRecord<CallHistoryEventDataSource>, SRLScopeTagSetCreateWithOneTag(account)));
  };
  const auto first = lookup(accountID);
  ASSERT_TRUE(std::dynamic_pointer_cast<CallHistoryEventDataSourceImpl>(first));
  EXPECT_EQ(lookup(accountID), first);
  EXPECT_NE(lookup(EUKTumoAccountID::accountIDWithTumoID("user-2")), first);

  // The bound service's updates reach the bound data source.
  auto history = std::static_pointer_cast<TUOCallHistoryEventService>(
      registry->internalService(&SRLAPIRecord<TUOCallHistoryEventService>, {}));
  ASSERT_TRUE(history);
  history->addCallHistoryEvent(std::make_shared<CallHistoryEvent>(
      *MeetingUUID::fromString("00000000-0000-4000-8000-00000000abcd"), now() - 10s, std::nullopt, accountID,
      CallHistoryEventType(CallHistoryEventType::Meeting{"https://vosk.zintra.com/bound", M(M::Instant{})}), false,
      std::nullopt));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return first->callHistoryEvents().size() == 1; }));
  EXPECT_EQ(first->callHistoryEvents()[0].meetingCode, "bound");
}

}  // namespace
