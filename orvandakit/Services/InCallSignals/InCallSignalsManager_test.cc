// The signals manager over fakes of the meeting, the participants manager,
// the privileges and the AV mute state. Time runs on a manual clock; the
// request throttle's timers run on the main queue, its deliveries on the
// reactive library's serial queue, which the tests drain explicitly.

#include "orvandakit/Services/InCallSignals/InCallSignalsManagerImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Observable/Operators/TimelineTesting.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCallSignals/testing/InCallSignalsFakes.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Values/WDFMeetingEvents.h"

// Readable failure output for states.
void PrintTo(const SignalState& state, std::ostream* os) { *os << SignalStateDescription(state); }

namespace in_call_signals_testing {
namespace {

namespace meetings = zintra::rtc::meetings::v1;
using in_call_signals_deps::ParticipantHandRaiseStatusChangedEvent;
using in_call_signals_deps::Privilege;
using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kLocalID[] = "devices/local";

std::string describe(const std::vector<SignalState>& states) {
  std::string out;
  for (const auto& s : states) out += SignalStateDescription(s) + " ";
  return out;
}

class InCallSignalsManagerTest : public ::testing::Test {
 protected:
  InCallSignalsManagerTest() {
    MainRunLoop::markMainThread();
    meeting->device = makeDevice(kLocalID, meetings::PARTICIPATION_STATE_ACTIVE);
    participants->local = participants_testing::FakeParticipant::make(kLocalID, {ParticipantRole::local});
    privileges->held = {Privilege::canRaiseHand, Privilege::canSetParticipationState};
  }

  ~InCallSignalsManagerTest() override {
    stateToken.reset();
    manager.reset();
    settle();
  }

  void start() {
    InCallSignalsManagerDependencies deps;
    deps.meeting = meeting;
    deps.participantsManager = participants;
    deps.avMuteState = avMuteState;
    deps.inCallImpressionReporterProvider = impressions;
    deps.privileges = privileges;
    manager = InCallSignalsManagerImpl::make(std::move(deps));
    stateToken = manager->localSignalState()->subscribe([this](const SignalState& s) { states.push_back(s); });
  }

  // Runs what is due now: the main queue, the serial queue the throttle
  // delivers on, and the main queue again for the hop back.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      MainRunLoop::runUntilIdle();
      vantrel::Scheduler::sharedSerial()->scheduler().queue()->sync([] {});
    }
    MainRunLoop::runUntilIdle();
  }

  void advance(int64_t ms) {
    timeline.runTo(timeline.elapsedMs() + ms);
    settle();
  }

  // The server's view of the local participant's hand and device.
  void serverReportsHand(bool raised) {
    auto& local = participants->local;
    if (raised) {
      local->roles_.insert(ParticipantRole::handRaised);
    } else {
      local->roles_.erase(ParticipantRole::handRaised);
    }
    participants->publishEvent(std::make_shared<const ParticipantHandRaiseStatusChangedEvent>(local));
  }
  void serverReportsDevice(std::shared_ptr<const meetings::MeetingDevice> device) {
    if (device->meeting_device_id() == kLocalID) meeting->device = device;
    meeting->collectionSet->devices->publishResources<WDFCollectionResourcesModifiedEvent>({device});
  }
  void serverReportsAway(bool away) {
    serverReportsDevice(makeDevice(
        kLocalID, away ? meetings::PARTICIPATION_STATE_AWAY : meetings::PARTICIPATION_STATE_ACTIVE,
        meeting->device->participation_mode()));
  }

  vantrel::timeline::ScopedTimeline timeline;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<SignalsMeeting> meeting = std::make_shared<SignalsMeeting>(journal);
  std::shared_ptr<FakeHandRaisingParticipantsManager> participants =
      std::make_shared<FakeHandRaisingParticipantsManager>(journal);
  std::shared_ptr<FakePrivileges> privileges = std::make_shared<FakePrivileges>();
  std::shared_ptr<FakeAVMuteState> avMuteState = std::make_shared<FakeAVMuteState>();
  std::shared_ptr<FakeImpressionReporter> impressions = std::make_shared<FakeImpressionReporter>();
  std::shared_ptr<InCallSignalsManagerImpl> manager;
  vantrel::ObservationTokenPtr stateToken;
  std::vector<SignalState> states;
};

// ---- Initial state ----

TEST_F(InCallSignalsManagerTest, InitialStateWaitsForTheFirstJoin) {
  in_call_test::LogCapture logs;
  meeting->joined = false;
  meeting->device = makeDevice(kLocalID, meetings::PARTICIPATION_STATE_AWAY);
  start();
  EXPECT_THAT(logs.lines(), ::testing::Contains(in_call_test::LoggedLine{2, "[SIGNALS] meeting not initialized yet"}));
  EXPECT_EQ(manager->currentSignalState(), SignalState::noSignal());

  meeting->joined = true;
  meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::beRightBack));

  // Later joins do not reset the state.
  meeting->device = makeDevice(kLocalID, meetings::PARTICIPATION_STATE_ACTIVE);
  meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::beRightBack));
}

TEST_F(InCallSignalsManagerTest, InitialStateOfAJoinedMeeting) {
  participants->local->roles_.insert(ParticipantRole::handRaised);
  start();
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::handRaise));
}

// ---- Requests ----

TEST_F(InCallSignalsManagerTest, RequestsWithinTheThrottleWindowCollapseToTheLast) {
  start();
  manager->activate(Signal::handRaise);
  advance(100);
  manager->toggle(Signal::beRightBack);
  manager->toggle(Signal::beRightBack);  // still no signal: the same request, suppressed
  advance(99);
  EXPECT_THAT(journal->operations, IsEmpty());
  advance(1);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)"));
  advance(1000);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)"));
}

struct ActivateCase {
  std::string name;
  bool handRaised;
  bool away;
  Signal requested;
  std::vector<std::string> operations;
};

void PrintTo(const ActivateCase& c, std::ostream* os) { *os << c.name; }

class InCallSignalsActivateTest : public InCallSignalsManagerTest,
                                  public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(InCallSignalsActivateTest, RunsTheOperationsOfItsRowOnTheMainThread) {
  const auto& c = GetParam();
  if (c.handRaised) participants->local->roles_.insert(ParticipantRole::handRaised);
  if (c.away) meeting->device = makeDevice(kLocalID, meetings::PARTICIPATION_STATE_AWAY);
  start();
  manager->activate(c.requested);
  advance(200);
  EXPECT_EQ(journal->operations, c.operations);
  for (const auto& thread : journal->threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InCallSignalsActivateTest,
    ::testing::Values(ActivateCase{"idleToAway", false, false, Signal::beRightBack, {"setParticipationState(2)"}},
                      ActivateCase{"idleToHand", false, false, Signal::handRaise, {"raiseHand"}},
                      ActivateCase{"awayToHand", false, true, Signal::handRaise,
                                   {"setParticipationState(1)", "raiseHand"}},
                      ActivateCase{"handToAway", true, false, Signal::beRightBack,
                                   {"lowerHand", "setParticipationState(2)"}},
                      ActivateCase{"awayAgain", false, true, Signal::beRightBack, {}},
                      ActivateCase{"handAgain", true, false, Signal::handRaise, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(InCallSignalsManagerTest, RemoveOnlyEndsTheCurrentSignal) {
  participants->local->roles_.insert(ParticipantRole::handRaised);
  start();
  manager->remove(Signal::beRightBack);
  advance(200);
  EXPECT_THAT(journal->operations, IsEmpty());
  manager->remove(Signal::handRaise);
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("lowerHand"));
}

TEST_F(InCallSignalsManagerTest, AFailedRaiseIsPublishedAndPressingAgainRetries) {
  participants->raiseHandFailure = "no hand for you";
  start();
  manager->activate(Signal::handRaise);
  advance(200);
  ASSERT_EQ(states.size(), 3u) << describe(states);
  ASSERT_TRUE(states[1].isError());
  EXPECT_EQ(states[1].signalError()->action(), SignalError::Action::raiseHand);
  EXPECT_EQ(states[1].signalError()->error()->localizedDescription(), "no hand for you");
  EXPECT_EQ(states[2], SignalState::noSignal());

  participants->raiseHandFailure.reset();
  manager->activate(Signal::handRaise);
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("raiseHand", "raiseHand"));
}

TEST_F(InCallSignalsManagerTest, AFailedAwayKeepsMicrophoneAndCameraMutedAndRestoresTheState) {
  avMuteState->audio = true;
  meeting->participationStateFailure = "offline";
  start();
  manager->activate(Signal::beRightBack);
  advance(200);
  EXPECT_EQ(describe(states), "noSignal error(setAway) noSignal ");
  EXPECT_FALSE(avMuteState->audio);
  EXPECT_EQ(manager->possibleAVRestoration(), PossibleAVRestoration::audio);
  using Reported = std::pair<int32_t, std::optional<std::string>>;
  EXPECT_THAT(impressions->reported, ElementsAre(Reported{9023, std::nullopt}, Reported{9025, "offline"}));

  meeting->participationStateFailure.reset();
  manager->activate(Signal::beRightBack);
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)", "setParticipationState(2)"));
}

TEST_F(InCallSignalsManagerTest, GoingAwayAndReturningReportImpressions) {
  start();
  manager->activate(Signal::beRightBack);
  advance(200);
  serverReportsAway(true);
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::beRightBack));
  manager->remove(Signal::beRightBack);
  advance(200);
  using Reported = std::pair<int32_t, std::optional<std::string>>;
  EXPECT_THAT(impressions->reported, ElementsAre(Reported{9023, std::nullopt}, Reported{9024, std::nullopt},
                                                 Reported{9028, std::nullopt}, Reported{9029, std::nullopt}));
}

// ---- Local state from the server ----

TEST_F(InCallSignalsManagerTest, ServerFlagsDriveTheLocalState) {
  start();
  serverReportsHand(true);
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::handRaise));
  serverReportsAway(true);
  ASSERT_TRUE(manager->currentSignalState().isError());
  EXPECT_EQ(manager->currentSignalState().signalError()->action(), SignalError::Action::receivedConflictingSignals);
  serverReportsHand(false);
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::beRightBack));
  // Another device going away is not the local participant's business.
  serverReportsDevice(makeDevice("devices/other", meetings::PARTICIPATION_STATE_ACTIVE));
  EXPECT_EQ(manager->currentSignalState(), SignalState::signal(Signal::beRightBack));
  serverReportsAway(false);
  EXPECT_EQ(manager->currentSignalState(), SignalState::noSignal());
}

// ---- Audio and video around being away ----

TEST_F(InCallSignalsManagerTest, RestoringAfterAwayOffersWhatWasOn) {
  avMuteState->audio = true;
  start();
  manager->activate(Signal::beRightBack);
  advance(200);
  serverReportsAway(true);
  EXPECT_FALSE(avMuteState->audio);
  EXPECT_EQ(manager->possibleAVRestoration(), PossibleAVRestoration::audio);

  manager->endAwayAndRestoreAV();
  EXPECT_TRUE(avMuteState->audio);
  EXPECT_EQ(manager->possibleAVRestoration(), PossibleAVRestoration::none);
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)", "setParticipationState(1)"));
}

TEST_F(InCallSignalsManagerTest, TurningMicrophoneAndCameraOnEndsBeingAway) {
  avMuteState->audio = true;
  avMuteState->video = VideoState::unmuted(VideoState::Source::camera);
  start();
  manager->activate(Signal::beRightBack);
  advance(200);
  serverReportsAway(true);
  EXPECT_EQ(manager->possibleAVRestoration(), PossibleAVRestoration::audioAndVideo);

  avMuteState->setAudioEnabledByUser(true);
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)"));
  avMuteState->setVideoStateChosenByUser(VideoState::unmuted(VideoState::Source::camera));
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)", "setParticipationState(1)"));
}

TEST_F(InCallSignalsManagerTest, GoingAwayAsACompanionForgetsEarlierSavedStates) {
  avMuteState->audio = true;
  start();
  manager->activate(Signal::beRightBack);
  advance(200);
  serverReportsAway(true);
  serverReportsAway(false);
  ASSERT_EQ(manager->possibleAVRestoration(), PossibleAVRestoration::audio);

  meeting->device = makeDevice(kLocalID, meetings::PARTICIPATION_STATE_ACTIVE, meetings::PARTICIPATION_MODE_COMPANION);
  manager->activate(Signal::beRightBack);
  advance(200);
  EXPECT_THAT(journal->operations, ElementsAre("setParticipationState(2)", "setParticipationState(2)"));
  EXPECT_EQ(manager->possibleAVRestoration(), PossibleAVRestoration::none);
}

// ---- Other participants ----

TEST_F(InCallSignalsManagerTest, OtherParticipantsAreFollowedOnlyWhileObserved) {
  start();
  auto bob = participants_testing::FakeParticipant::make("devices/bob");
  bob->roles_ = {ParticipantRole::handRaised};
  participants->publishEvent(std::make_shared<const ParticipantHandRaiseStatusChangedEvent>(bob));

  std::vector<SignalState> seen;
  auto observable = manager->signalState(*bob);
  auto token = observable->subscribe([&](const SignalState& s) { seen.push_back(s); });
  EXPECT_THAT(seen, IsEmpty());

  serverReportsDevice(makeDevice("devices/bob", meetings::PARTICIPATION_STATE_AWAY));
  bob->roles_ = {};
  participants->publishEvent(std::make_shared<const ParticipantHandRaiseStatusChangedEvent>(bob));
  EXPECT_EQ(describe(seen), "signal(beRightBack) noSignal ");
  EXPECT_EQ(manager->currentSignalState(), SignalState::noSignal());

  // Nobody observes any more: the participant's subject is gone, and a new
  // observer starts from scratch.
  token.reset();
  observable.reset();
  serverReportsDevice(makeDevice("devices/bob", meetings::PARTICIPATION_STATE_ACTIVE));
  std::vector<SignalState> later;
  auto laterToken = manager->signalState(*bob)->subscribe([&](const SignalState& s) { later.push_back(s); });
  EXPECT_THAT(later, IsEmpty());
  EXPECT_EQ(describe(seen), "signal(beRightBack) noSignal ");
}

// ---- Availability ----

TEST_F(InCallSignalsManagerTest, PrivilegeChangesUpdateAvailabilityAndSignals) {
  start();
  std::vector<SignalsAvailability> availability;
  std::vector<std::vector<Signal>> lists;
  auto t1 = manager->availabilityStatusUpdates()->subscribe([&](const auto& a) { availability.push_back(a); });
  auto t2 = manager->availableSignals()->subscribe([&](const auto& l) { lists.push_back(l); });

  privileges->reasons = {in_call_signals_deps::PrivilegeDisabledReason::adminPolicy};
  privileges->change({});
  privileges->change({});
  privileges->change({Privilege::canRaiseHand});

  const auto adminControl = SignalsAvailability::disabled(SignalsAvailability::Reason::adminControl);
  EXPECT_THAT(availability, ElementsAre(SignalsAvailability::enabled(), adminControl, SignalsAvailability::enabled()));
  EXPECT_EQ(manager->availabilityStatus(), SignalsAvailability::enabled());
  EXPECT_THAT(lists, ElementsAre(std::vector<Signal>{Signal::handRaise, Signal::beRightBack}, std::vector<Signal>{},
                                 std::vector<Signal>{Signal::handRaise}));
}

TEST_F(InCallSignalsManagerTest, ReleasingTheManagerEndsItsWork) {
  start();
  std::weak_ptr<InCallSignalsManagerImpl> weak = manager;
  manager->activate(Signal::handRaise);
  stateToken.reset();
  manager.reset();
  EXPECT_TRUE(weak.expired());
  advance(200);
  serverReportsHand(true);
  EXPECT_THAT(journal->operations, IsEmpty());
}

}  // namespace
}  // namespace in_call_signals_testing
