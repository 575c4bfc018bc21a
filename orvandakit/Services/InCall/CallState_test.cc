#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/InCall/InCallBindings.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;
using CI = ConferenceIdentifier;
using in_call_test::LoggedLine;

class FakeCalendarEntryFetchService : public in_call_deps::CalendarEntryFetchService {
 public:
  std::optional<std::string> calendarEntryMeetingCode() const override {
    ++asked;
    return code;
  }
  std::optional<std::string> code;
  mutable int asked = 0;
};

class FakeMeetingSpaceCodeSource : public in_call_deps::MeetingSpaceCodeSource {
 public:
  std::optional<std::string> meetingSpaceMeetingCode() const override {
    ++asked;
    return code;
  }
  std::optional<std::string> code;
  mutable int asked = 0;
};

class ModeListener : public PSObject {
 public:
  std::vector<ParticipationMode> modes;
};

class CallStateTest : public testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<CallStateImpl> makeState(CI identifier) {
    CallStateImplDeps deps;
    deps.accountID = EUKTumoAccountID::accountIDWithTumoID("user-1");
    deps.callID = in_call_test::makeCallID(std::move(identifier));
    deps.calendarEntryFetchServiceInjector = [this] { return calendar; };
    deps.meetingSpaceMonitorInjector = [this] { return space; };
    return std::make_shared<CallStateImpl>(std::move(deps));
  }

  std::shared_ptr<FakeCalendarEntryFetchService> calendar = std::make_shared<FakeCalendarEntryFetchService>();
  std::shared_ptr<FakeMeetingSpaceCodeSource> space = std::make_shared<FakeMeetingSpaceCodeSource>();
};

TEST_F(CallStateTest, StartsAtTheBeginningOfACall) {
  auto state = makeState(CI(CI::NewMeeting{}));
  EXPECT_EQ(state->status(), CallContextStatus::initial);
  EXPECT_EQ(state->participationMode(), ParticipationMode::fullCall);
  EXPECT_FALSE(state->shouldStartInOnTheGoMode());
  EXPECT_FALSE(state->callLeftInfo());
}

// Every (from, to) pair: forward steps are applied and logged; backward or
// repeated ones are reported and leave the status where it was.
TEST_F(CallStateTest, StatusOnlyMovesForward) {
  for (int32_t from = 0; from <= 8; ++from) {
    for (int32_t to = 0; to <= 8; ++to) {
      const auto fromStatus = *CallContextStatusFromRaw(from);
      const auto toStatus = *CallContextStatusFromRaw(to);
      const std::string fromName(CallContextStatusName(fromStatus));
      const std::string toName(CallContextStatusName(toStatus));
      SCOPED_TRACE(fromName + " -> " + toName);
      auto state = makeState(CI(CI::NewMeeting{}));
      if (from > 0) state->setStatus(fromStatus);
      ASSERT_EQ(state->status(), fromStatus);

      in_call_test::LogCapture capture;
      state->setStatus(toStatus);
      if (to > from) {
        EXPECT_EQ(state->status(), toStatus);
        EXPECT_EQ(capture.lines(),
                  (std::vector<LoggedLine>{{EUKLogLevelInfo, "CallState: call status updated to " + toName}}));
      } else {
        EXPECT_EQ(state->status(), fromStatus);
        EXPECT_EQ(capture.lines(),
                  (std::vector<LoggedLine>{
                      {EUKLogLevelFault, "Invalid callStatus transition: " + fromName + " -> " + toName + "."},
                      {EUKLogLevelInfo, "Will go to ResumableAssertDebugTrap"}}));
      }
    }
  }
}

TEST_F(CallStateTest, ParticipationModeChangesArePublishedOnce) {
  auto state = makeState(CI(CI::NewMeeting{}));
  auto listener = std::make_shared<ModeListener>();
  state->addSubscriber<ParticipationModeChangedEvent>(
      listener, [](ModeListener& l, const ParticipationModeChangedEvent& e) { l.modes.push_back(e.participationMode()); });

  state->setParticipationMode(ParticipationMode::fullCall);
  state->setParticipationMode(ParticipationMode::companion);
  state->setParticipationMode(ParticipationMode::companion);
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(state->participationMode(), ParticipationMode::companion);
  EXPECT_EQ(listener->modes, std::vector<ParticipationMode>{ParticipationMode::companion});
}

TEST_F(CallStateTest, MeetingCodeComesFromTheFirstSourceThatKnowsIt) {
  CalendarEntry entryWithoutCode;
  struct Case {
    const char* name;
    CI identifier;
    std::optional<std::string> calendarCode;
    std::optional<std::string> spaceCode;
    std::optional<std::string> expected;
    bool asksOthers;
  };
  const Case cases[] = {
      {"meeting code wins", in_call_test::meetingCodeIdentifier("abc-defg-hij"), "cal", "space", "abc-defg-hij", false},
      {"empty code is still an answer", in_call_test::meetingCodeIdentifier(""), "cal", "space", "", false},
      {"live sharing", CI(CI::LiveSharing{.code = "live-code", .liveSharingBundleID = "b"}), "cal", "space",
       "live-code", false},
      {"new meeting before the space", CI(CI::NewMeeting{}), std::nullopt, std::nullopt, std::nullopt, true},
      {"new meeting once the space is known", CI(CI::NewMeeting{}), std::nullopt, "space-code", "space-code", true},
      {"calendar entry of the call", CI(CI::NewMeeting{}), "cal-code", "space-code", "cal-code", true},
      {"empty calendar code is skipped", CI(CI::NewMeeting{}), "", "space-code", "space-code", true},
      {"calendar identifier without code", CI(CI::CalendarEntryJoin{entryWithoutCode}), "", "", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calendar->code = c.calendarCode;
    calendar->asked = 0;
    space->code = c.spaceCode;
    space->asked = 0;
    auto state = makeState(c.identifier);
    EXPECT_EQ(state->meetingCode(), c.expected);
    EXPECT_EQ(calendar->asked > 0, c.asksOthers);
  }
}

TEST_F(CallStateTest, MeetingCodeWithoutBoundSourcesComesFromTheIdentifierOnly) {
  calendar = nullptr;
  space = nullptr;
  EXPECT_EQ(makeState(CI(CI::NewMeeting{}))->meetingCode(), std::nullopt);
  EXPECT_EQ(makeState(in_call_test::meetingCodeIdentifier("abc"))->meetingCode(), "abc");
}

TEST(CallStateBindingTest, OneInstancePerCallScope) {
  SRLBindingsModuleBuilder builder;
  TUOAddInCallBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto callA = in_call_test::makeCallID(CI(CI::NewMeeting{}));
  auto callB = in_call_test::makeCallID(CI(CI::NewMeeting{}), "11111111-2222-3333-4444-555555555555");
  auto lookUp = [&](const TUOCallIDRef& callID) {
    return registry->internalService(&SRLAPIRecord<CallState>, SRLScopeTagSetCreateWithTwoTags(account, callID));
  };
  auto a = lookUp(callA);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, lookUp(callA));
  EXPECT_NE(a, lookUp(callB));
  auto* impl = dynamic_cast<CallStateImpl*>(static_cast<CallState*>(a.get()));
  ASSERT_TRUE(impl);
  EXPECT_TRUE(impl->callID()->isEqual(*callA));
}

TEST(CallStateBindingDeathTest, MissingTagsStopTheProcess) {
  auto registry = SRLRegistry::create();
  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto callID = in_call_test::makeCallID(CI(CI::NewMeeting{}));
  EXPECT_DEATH(CallStateImplMake(*registry, SRLScopeTagSetCreateWithOneTag(account)),
               "callID is required to construct CallStateImpl");
  EXPECT_DEATH(CallStateImplMake(*registry, SRLScopeTagSetCreateWithTwoTags(callID, callID)),
               "accountID is required to construct CallStateImpl");
}

}  // namespace
