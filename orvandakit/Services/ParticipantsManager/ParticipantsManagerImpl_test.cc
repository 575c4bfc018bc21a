#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Observable/Operators/Throttle.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/ParticipantsManager/testing/ParticipantsManagerFakes.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

using namespace participants_manager_testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace v1 = zintra::rtc::meetings::v1;

std::shared_ptr<v1::HandRaise> handRaise(const std::string& id) {
  auto record = std::make_shared<v1::HandRaise>();
  record->set_meeting_device_id(id);
  record->set_hand_raised(true);
  return record;
}

class ParticipantsManagerTest : public ::testing::Test {
 protected:
  ParticipantsManagerTest() {
    SRLBindingsModuleBuilder builder;
    TUOAddTimerServiceBindings(builder);
    TUOAddEUKClockBindings(builder);
    registry_ = SRLRegistry::create();
    registry_->internalRegisterBindings({builder.build()});
    meeting->local = device("me", "Me");
  }

  void start() {
    ParticipantsManagerImpl::Dependencies d;
    d.accountIdentifier = "account";
    d.meeting = meeting;
    d.avMuteState = avMuteState;
    d.permissionManager = std::make_shared<FakePermissions>();
    d.latencyMarkReporter = latencyMarks;
    d.experiments = flags;
    d.callExperiments = callExperiments;
    d.impressionReporter = impressions;
    d.meetingSpaceMonitor = spaceMonitor;
    d.registry = registry_;
    manager = ParticipantsManagerImpl::create(std::move(d));
    log = std::make_unique<ManagerEventLog>(*manager);
  }

  template <class E>
  void publishDevices(const std::vector<std::shared_ptr<const Device>>& records) {
    meeting->devices->publishEvent(std::make_shared<E>(std::vector<WDFResourceRef>(records.begin(), records.end())));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  void join(const std::vector<std::shared_ptr<const Device>>& records) { publishDevices<WDFDevicesJoinedEvent>(records); }
  void leave(const std::vector<std::shared_ptr<const Device>>& records) { publishDevices<WDFDevicesLeftEvent>(records); }
  void modify(const std::vector<std::shared_ptr<const Device>>& records) {
    publishDevices<WDFCollectionResourcesModifiedEvent>(records);
  }
  void publishOn(const std::shared_ptr<PSObject>& publisher, PSEventRef event) {
    publisher->publishEvent(std::move(event));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  void handsChanged(bool deleted, std::vector<WDFResourceRef> resources) {
    if (deleted) {
      publishOn(meeting->hands, std::make_shared<WDFCollectionResourcesDeletedEvent>(std::move(resources)));
    } else {
      publishOn(meeting->hands, std::make_shared<WDFCollectionResourcesAddedEvent>(std::move(resources)));
    }
  }
  std::vector<std::string> ids(const std::vector<ParticipantRef>& participants) {
    std::vector<std::string> out;
    for (const auto& p : participants) out.push_back(p->id());
    return out;
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<FakeMeeting> meeting = std::make_shared<FakeMeeting>();
  std::shared_ptr<FakeAVMuteState> avMuteState = std::make_shared<FakeAVMuteState>();
  std::shared_ptr<FakeLatencyMarks> latencyMarks = std::make_shared<FakeLatencyMarks>();
  std::shared_ptr<FakeFlags> flags = std::make_shared<FakeFlags>();
  std::shared_ptr<FakeCallExperiments> callExperiments = std::make_shared<FakeCallExperiments>();
  std::shared_ptr<RecordingImpressions> impressions = std::make_shared<RecordingImpressions>();
  std::shared_ptr<FakeSpaceMonitor> spaceMonitor = std::make_shared<FakeSpaceMonitor>();
  std::shared_ptr<ParticipantsManagerImpl> manager;
  std::unique_ptr<ManagerEventLog> log;
};

// ---- Construction, joins and leaves ----

TEST_F(ParticipantsManagerTest, ConstructionLoadsJoinedDevicesSilently) {
  meeting->joined = {meeting->local, device("a"), device("b"), device("c"), device("me")};
  start();
  EXPECT_EQ(manager->participantsCount(), 4);
  EXPECT_EQ(manager->localParticipant()->id(), "me");
  EXPECT_EQ(manager->composition().count(), 4);
  EXPECT_EQ(manager->composition().prioritized().size(), manager->prioritizedParticipants().size());
  EXPECT_THAT(log->take(), IsEmpty());
  EXPECT_THAT(latencyMarks->marks, ElementsAre(883));
}

TEST_F(ParticipantsManagerTest, JoinsPublishInOrderAndIgnoreBadRecords) {
  start();
  auto noID = device("");
  join({meeting->local, device("a", "Ana"), noID, device("a", "Second Ana")});
  EXPECT_EQ(manager->participantsCount(), 2);
  EXPECT_EQ(manager->participant("a")->displayName()->text(std::nullopt, false), "Ana");
  EXPECT_THAT(log->take(), ElementsAre("joined me", "count 1", "joined a", "count 2", "composition"));

  join({});
  EXPECT_THAT(log->take(), IsEmpty());
  // Only known devices: the composition still goes out once.
  join({device("a")});
  EXPECT_THAT(log->take(), ElementsAre("composition"));
}

TEST_F(ParticipantsManagerTest, UnknownEnumValuesFallBackToNeutralCases) {
  start();
  auto odd = std::const_pointer_cast<Device>(device("odd"));
  odd->set_client_type(static_cast<Device::ClientType>(99));
  odd->set_meeting_role(static_cast<v1::MeetingRole>(42));
  odd->set_avatar_url("http://example.invalid/a.png");
  odd->add_pronouns("");
  auto coHost = std::const_pointer_cast<Device>(device("old"));
  coHost->set_meeting_role(v1::CO_HOST);
  coHost->set_avatar_url("https://example.invalid/b.png");
  join({odd, coHost});
  auto oddParticipant = std::dynamic_pointer_cast<ParticipantImpl>(manager->participant("odd"));
  EXPECT_EQ(oddParticipant->clientType(), ParticipantClientType::unspecified);
  EXPECT_EQ(oddParticipant->meetingRole(), MeetingRole::unrecognized);
  EXPECT_FALSE(oddParticipant->avatarURL().has_value());
  EXPECT_FALSE(oddParticipant->pronouns().has_value());
  auto oldParticipant = std::dynamic_pointer_cast<ParticipantImpl>(manager->participant("old"));
  EXPECT_EQ(oldParticipant->meetingRole(), MeetingRole::unrecognized);
  EXPECT_EQ(oldParticipant->avatarURL(), "https://example.invalid/b.png");
}

TEST_F(ParticipantsManagerTest, LeaveReasonsFollowTheJoinState) {
  struct Case {
    Device::JoinState state;
    const char* expected;
  };
  const Case cases[] = {{Device::LEFT, "left a userEnded"},
                        {Device::EJECTED, "left a ejected"},
                        {Device::JOINED, "left a unknown"},
                        {static_cast<Device::JoinState>(77), "left a unknown"}};
  for (const Case& c : cases) {
    meeting->joined = {meeting->local, device("a")};
    start();
    leave({device("a", "", c.state), device("nobody", "", Device::LEFT)});
    EXPECT_THAT(log->take(), ElementsAre(c.expected, "count 1", "composition")) << c.state;
    EXPECT_EQ(manager->participant("a"), nullptr);
  }
}

TEST_F(ParticipantsManagerTest, LocalDeviceLeavingOnlyRecordsTheReason) {
  meeting->joined = {meeting->local};
  start();
  leave({device("me", "", Device::EJECTED)});
  EXPECT_THAT(log->take(), IsEmpty());
  auto local = std::dynamic_pointer_cast<ParticipantImpl>(manager->localParticipant());
  ASSERT_TRUE(local);
  EXPECT_EQ(local->leftReason(), ParticipantLeftReason::ejected);
}

TEST_F(ParticipantsManagerTest, PresenterLeavingPublishesPresenterChangeLast) {
  meeting->joined = {meeting->local, device("a")};
  meeting->presenter = "a";
  start();
  ASSERT_TRUE(manager->participant("a")->isPresenting());
  leave({device("a", "", Device::LEFT)});
  EXPECT_THAT(log->take(), ElementsAre("left a userEnded", "count 1", "composition", "presenter a -> -"));
}

TEST_F(ParticipantsManagerTest, MeetingBecomesLargeOnceAndLonelinessEndsOnce) {
  start();
  EXPECT_TRUE(manager->alwaysLonely());
  join({meeting->local});
  EXPECT_TRUE(manager->alwaysLonely());
  EXPECT_EQ(manager->participantsAndViewersCountMax(), 1);
  join({device("1"), device("2"), device("3"), device("4")});
  EXPECT_FALSE(manager->alwaysLonely());
  log->take();
  join({device("5")});
  EXPECT_THAT(log->take(), ElementsAre("large", "joined 5", "count 6", "composition"));
  leave({device("5", "", Device::LEFT), device("4", "", Device::LEFT)});
  join({device("6"), device("7")});
  auto events = log->take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "large"), 0);
  EXPECT_EQ(manager->participantsAndViewersCountMax(), 6);
  EXPECT_FALSE(manager->alwaysLonely());
}

TEST_F(ParticipantsManagerTest, RefreshCreatesTheLocalParticipantOnceThenUpdatesIt) {
  start();
  manager->handleLocalDeviceUpdated();
  EXPECT_THAT(log->take(), ElementsAre("joined me", "count 1", "composition"));
  auto renamed = std::const_pointer_cast<Device>(device("me", "New name"));
  renamed->add_pronouns("they/them");
  meeting->local = renamed;
  manager->refreshLocalParticipant();
  join({renamed});
  EXPECT_THAT(log->take(), ElementsAre("composition"));
  EXPECT_EQ(manager->participantsCount(), 1);
  EXPECT_EQ(manager->localParticipant()->displayName()->text(std::nullopt, false), "New name");
  EXPECT_EQ(manager->localParticipant()->pronouns(), "they/them");
}

TEST_F(ParticipantsManagerTest, InitialSyncIsAnnouncedOnceAfterLoading) {
  meeting->loaded = false;
  start();
  publishOn(meeting->collections, std::make_shared<WDFCollectionsInitialSyncCompleteEvent>());
  EXPECT_THAT(log->take(), IsEmpty());
  meeting->loaded = true;
  publishOn(meeting->collections, std::make_shared<WDFCollectionsInitialSyncCompleteEvent>());
  publishOn(meeting->collections, std::make_shared<WDFCollectionsInitialSyncCompleteEvent>());
  EXPECT_THAT(log->take(), ElementsAre("synced"));
}

TEST_F(ParticipantsManagerTest, ReleasedManagerIgnoresLaterEvents) {
  meeting->joined = {meeting->local, device("a")};
  start();
  std::weak_ptr<ParticipantsManagerImpl> weak = manager;
  auto pending = manager->eject(manager->participant("a"));
  log.reset();
  manager.reset();
  EXPECT_TRUE(weak.expired());
  join({device("b")});
  handsChanged(false, {handRaise("a")});
  meeting->settle(true);
  EXPECT_EQ(pending.state(), PromiseState::Fulfilled);
}

// ---- Media ----

TEST_F(ParticipantsManagerTest, MuteBurstGivesOneComparisonAndAtMostOneComposition) {
  // Each pair of events mutes, then unmutes, both remote devices.
  struct Case {
    int events;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{8, {}}, {10, {"composition"}}};
  for (const Case& c : cases) {
    meeting->joined = {meeting->local, device("a"), device("b")};
    start();
    for (int i = 0; i < c.events; ++i) {
      meeting->meeting->publishEvent(
          std::make_shared<BOJTolvaneCallAudioMuteStateChangedEvent>(nullptr, i % 2 ? "a" : "b", (i / 2) % 2 == 0));
    }
    EXPECT_EQ(log->take(), c.expected) << c.events;
  }
  for (const char* id : {"a", "b", "a"}) {
    meeting->meeting->publishEvent(std::make_shared<BOJTolvaneCallVideoMuteStateChangedEvent>(nullptr, id, true));
  }
  EXPECT_THAT(log->take(), ElementsAre("composition"));
  EXPECT_TRUE(manager->participant("a")->isVideoMuted());
}

TEST_F(ParticipantsManagerTest, MuteEventsBeforeJoiningAreIgnored) {
  meeting->local = device("me", "", Device::LOBBY);
  meeting->joined = {device("a")};
  start();
  publishOn(meeting->meeting, std::make_shared<BOJTolvaneCallAudioMuteStateChangedEvent>(nullptr, "a", true));
  EXPECT_FALSE(manager->participant("a")->isAudioMuted());
}

TEST_F(ParticipantsManagerTest, RemoteAndBulkMutesOfTheLocalDevice) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> requests;  // device, requester
    bool audioEnabled;
    std::vector<std::string> events;
    bool audioEnabledAfter;
  };
  const std::vector<Case> cases = {
      {"by a known host", {{"me", "host"}}, true, {"mutedBy Host"}, false},
      {"by an unknown device", {{"me", "ghost"}}, true, {"mutedBy ?"}, false},
      {"already muted", {{"me", "host"}}, false, {}, false},
      {"large meeting", {{"me", "me"}}, true, {"mutedLargeMeeting"}, false},
      {"bulk with two others", {{"a", "host"}, {"me", "host"}, {"b", "host"}}, true, {"bulkMutedBy Host +2"}, false},
      {"others only", {{"a", "host"}}, true, {}, true},
  };
  for (const Case& c : cases) {
    meeting->joined = {meeting->local, device("host", "Host"), device("a"), device("b")};
    avMuteState->audioEnabled = c.audioEnabled;
    meeting->clearedMuteRequests = 0;
    start();
    std::vector<std::shared_ptr<const Device>> records;
    for (const auto& [id, requester] : c.requests) {
      auto record = std::const_pointer_cast<Device>(device(id));
      record->mutable_audio_mute_request()->set_by_meeting_device_id(requester);
      records.push_back(record);
    }
    modify(records);
    EXPECT_EQ(log->take(), c.events) << c.name;
    EXPECT_EQ(avMuteState->audioEnabled, c.audioEnabledAfter) << c.name;
    EXPECT_EQ(meeting->clearedMuteRequests, c.events.empty() && c.audioEnabled ? 0 : 1) << c.name;
  }
}

TEST_F(ParticipantsManagerTest, LoudestChangesThrottleTheComposition) {
  using namespace std::chrono_literals;
  // The speaker throttle's timers run on the main queue, on the manual clock.
  vantrel::setThrottleTimerQueueTargetForTesting(platform::dispatch::DispatchQueue::main());
  meeting->joined = {meeting->local, device("a"), device("b")};
  start();
  std::vector<std::string> speakers;
  auto token = manager->loudestParticipant()->subscribe(
      [&](const ParticipantRef& p) { speakers.push_back(p ? p->id() : "-"); });
  auto loudest = [&](const char* id) {
    publishOn(meeting->meeting, std::make_shared<BOJTolvaneCallLoudestRemoteParticipantChangedEvent>(nullptr, id));
  };
  loudest("a");
  loudest("b");
  loudest("a");
  EXPECT_THAT(log->take(), ElementsAre("composition")) << "the later ones wait for the interval";
  clock->advance(1600ms);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(log->take(), ElementsAre("composition"));
  EXPECT_EQ(manager->participant(ParticipantRole::loudest)->id(), "a");
  ASSERT_FALSE(speakers.empty());
  EXPECT_EQ(speakers.back(), "a");
  // An unknown id takes the role away; a muted holder leaves the local user.
  loudest("ghost");
  EXPECT_EQ(manager->participant(ParticipantRole::loudest), nullptr);
  EXPECT_EQ(speakers.back(), "a") << "a speaker is shown at most every 1.5 s";
  clock->advance(1600ms);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(speakers.back(), "me");
  vantrel::setThrottleTimerQueueTargetForTesting(nullptr);
}

TEST_F(ParticipantsManagerTest, VolumeLevelsOfUnknownDevicesAreIgnored) {
  meeting->joined = {meeting->local, device("a")};
  start();
  publishOn(meeting->meeting, std::make_shared<BOJTolvaneCallVolumeLevelsUpdatedEvent>(
                                  nullptr, 3.0, std::map<std::string, double>{{"a", 7.0}, {"ghost", 9.0}}));
  EXPECT_EQ(manager->localParticipant()->volumeLevel(), 3);
  EXPECT_EQ(manager->participant("a")->volumeLevel(), 7);
  EXPECT_THAT(log->take(), IsEmpty());
}

TEST_F(ParticipantsManagerTest, AutoMuteOnJoiningALargeMeeting) {
  callExperiments->autoMuteVideo = true;
  callExperiments->autoMuteThreshold = 3;
  meeting->joined = {device("a"), device("b")};
  start();
  manager->publishAutoMuteEventsIfNeeded();
  EXPECT_THAT(log->take(), IsEmpty()) << "the local device has not joined yet";
  auto local = std::const_pointer_cast<Device>(device("me"));
  local->mutable_audio_mute_request()->set_by_meeting_device_id("me");
  meeting->local = local;
  join({local});
  EXPECT_TRUE(avMuteState->videoMuted);
  EXPECT_FALSE(avMuteState->audioEnabled);
  auto events = log->take();
  EXPECT_NE(std::find(events.begin(), events.end(), "autoMuted audio=1 video=1"), events.end());
}

TEST_F(ParticipantsManagerTest, LocalMediaComesFromTheUserUntilTheMeetingIsJoined) {
  meeting->local = device("me", "", Device::LOBBY);
  avMuteState->audioEnabled = false;
  meeting->joined = {meeting->local, device("a")};
  start();
  auto local = manager->localParticipant();
  EXPECT_TRUE(local->isAudioMuted());
  avMuteState->publishEvent(std::make_shared<AudioStateChangedEvent>(true));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_FALSE(local->isAudioMuted());
  EXPECT_FALSE(manager->joiningLocalParticipant()->isAudioMuted());

  meeting->local = device("me");
  meeting->muted = {{"me", 0}, {"a", 1}};
  publishOn(meeting->meeting, std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  EXPECT_TRUE(local->isAudioMuted());
  EXPECT_TRUE(manager->participant("a")->isVideoMuted());
  // The user's state no longer speaks for the call.
  avMuteState->publishEvent(std::make_shared<AudioStateChangedEvent>(true));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_TRUE(local->isAudioMuted());
}

TEST_F(ParticipantsManagerTest, PairingChangesMoveCompanionsBetweenRooms) {
  flags->pairing = true;
  meeting->joined = {meeting->local, device("room1"), device("room2"), device("c")};
  start();
  auto toRoom = [](const char* room) {
    auto record = std::const_pointer_cast<Device>(device("c"));
    record->set_paired_room_device_id(room);
    return std::shared_ptr<const Device>(record);
  };
  modify({toRoom("room1")});
  EXPECT_THAT(manager->participant("room1")->childParticipantIDs(), ElementsAre("c"));
  EXPECT_THAT(log->take(), ElementsAre("pairing 2", "composition"));
  modify({toRoom("room2"), device("ghost")});
  EXPECT_THAT(manager->participant("room1")->childParticipantIDs(), IsEmpty());
  EXPECT_THAT(manager->participant("room2")->childParticipantIDs(), ElementsAre("c"));
  EXPECT_THAT(log->take(), ElementsAre("pairing 3", "composition"));
  modify({toRoom("room2")});
  EXPECT_THAT(log->take(), IsEmpty());
}

// ---- Presentation, hands, host and away ----

TEST_F(ParticipantsManagerTest, PresentationStartingWithThreePinsUnpinsTheNewestPin) {
  meeting->joined = {meeting->local, device("a"), device("b"), device("c"), device("p")};
  meeting->presenter = "";
  start();
  for (const char* id : {"a", "b", "c"}) manager->pin(manager->participant(id));
  log->take();
  impressions->entries.clear();
  meeting->presenter = "p";
  publishOn(meeting->space, std::make_shared<WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{}));
  EXPECT_THAT(ids(manager->pinnedParticipants()), ElementsAre("a", "b", "p"));
  EXPECT_THAT(impressions->entries, ElementsAre("3444:2", "3443:3", "8918", "8919", "7643:3"));
  EXPECT_THAT(log->take(), ElementsAre("composition", "presenter - -> p", "composition"));

  // The same presenter again: both sides name it.
  publishOn(meeting->space, std::make_shared<WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{}));
  EXPECT_THAT(log->take(), ElementsAre("presenter p -> p", "composition"));
}

TEST_F(ParticipantsManagerTest, PresenterThatHasNotJoinedGetsTheRoleOnJoining) {
  meeting->joined = {meeting->local};
  meeting->presenter = "";
  start();
  meeting->presenter = "late";
  publishOn(meeting->space, std::make_shared<WDFMeetingSpaceResolvedEvent>(std::vector<WDFResourceRef>{}));
  EXPECT_THAT(log->take(), IsEmpty());
  join({device("late")});
  EXPECT_TRUE(manager->participant("late")->isPresenting());
  EXPECT_TRUE(manager->participant("late")->isPinned());
  auto events = log->take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "presenter - -> late"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "joined late"), 1);
}

TEST_F(ParticipantsManagerTest, HandRecordsRaiseAndLowerHands) {
  meeting->joined = {meeting->local, device("a")};
  start();
  meeting->handRaises["a"] = 100;
  handsChanged(false, {handRaise("a"), handRaise("ghost"), std::make_shared<v1::MeetingInvite>()});
  EXPECT_THAT(log->take(), ElementsAre("composition", "hand a up"));
  EXPECT_EQ(manager->handRaisedCount(), 1);
  EXPECT_EQ(manager->handRaiseDate("a"), 100);
  meeting->handRaises.clear();
  handsChanged(true, {handRaise("a")});
  EXPECT_THAT(log->take(), ElementsAre("composition", "hand a down"));
}

// Only a deletion the user did not ask for is the host's.
TEST_F(ParticipantsManagerTest, OwnLoweringIsNotReportedAsTheHosts) {
  struct Case {
    const char* name;
    std::function<Promise<Void>(ParticipantsManagerImpl&)> lowerFirst;
    const char* expectedAfterDeletion;
  };
  const std::vector<Case> cases = {
      {"host lowers", nullptr, "hostLoweredMine"},
      {"own lowerHand", [](ParticipantsManagerImpl& m) { return m.lowerHand(); }, nullptr},
      {"own lowerAllHands", [](ParticipantsManagerImpl& m) { return m.lowerAllHands(); }, nullptr},
  };
  for (const Case& c : cases) {
    meeting->joined = {meeting->local};
    meeting->handRaises = {{"me", 5}};
    meeting->requests.clear();
    start();
    std::optional<Promise<Void>> lowering;
    if (c.lowerFirst) lowering = c.lowerFirst(*manager);
    meeting->handRaises.clear();
    handsChanged(true, {handRaise("me")});
    if (lowering) meeting->settle(true);
    auto events = log->take();
    const bool reported = std::find(events.begin(), events.end(), "hostLoweredMine") != events.end();
    EXPECT_EQ(reported, c.expectedAfterDeletion != nullptr) << c.name;
    EXPECT_NE(std::find(events.begin(), events.end(), "hand me down"), events.end()) << c.name;
    // A later lowering by the host is reported again.
    meeting->handRaises = {{"me", 6}};
    handsChanged(false, {handRaise("me")});
    meeting->handRaises.clear();
    handsChanged(true, {handRaise("me")});
    events = log->take();
    EXPECT_NE(std::find(events.begin(), events.end(), "hostLoweredMine"), events.end()) << c.name;
  }
}

TEST_F(ParticipantsManagerTest, CohostAndAwayChanges) {
  callExperiments->signals = true;
  auto host = std::const_pointer_cast<Device>(device("h"));
  host->set_host(true);
  host->set_meeting_role(v1::HOST);
  meeting->joined = {meeting->local, host, device("c")};
  start();
  auto demoted = std::const_pointer_cast<Device>(device("h"));
  auto promoted = std::const_pointer_cast<Device>(device("c"));
  promoted->set_host(true);
  promoted->set_meeting_role(v1::COHOST);
  promoted->set_participation_state(v1::PARTICIPATION_STATE_AWAY);
  modify({demoted, promoted, device("ghost")});
  EXPECT_THAT(log->take(), ElementsAre("cohosts +c -h", "away c yes"));
  modify({device("h"), promoted});
  EXPECT_THAT(log->take(), IsEmpty());
}

// ---- Viewers, livestream, pairing ----

TEST_F(ParticipantsManagerTest, RemotePassiveViewersAreCountedNotListed) {
  flags->viewerMeetings = true;
  flags->joiningAsPassiveViewer = true;
  spaceMonitor->space = MeetingSpace(std::make_shared<v1::MeetingSpace>());
  meeting->joined = {meeting->local};
  start();
  auto viewer = std::const_pointer_cast<Device>(device("v"));
  viewer->set_meeting_role(v1::VIEWER);
  join({viewer});
  EXPECT_EQ(manager->participant("v"), nullptr);
  EXPECT_TRUE(manager->isRemotePassiveViewer(*std::make_shared<ParticipantImpl>(ParticipantImpl::Arguments{.id = "v"})));
  EXPECT_THAT(log->take(), ElementsAre("viewers", "count 2", "composition"));
  // Becoming a contributor makes the viewer a participant.
  auto contributor = std::const_pointer_cast<Device>(device("v"));
  modify({contributor});
  EXPECT_NE(manager->participant("v"), nullptr);
  auto events = log->take();
  EXPECT_NE(std::find(events.begin(), events.end(), "joined v"), events.end());
}

TEST_F(ParticipantsManagerTest, SeveralVideoAssignmentsKeepTheCurrentLivestreamTiles) {
  flags->voskLive = true;
  meeting->joined = {meeting->local};
  meeting->infos = {{"11", {"Viewer %s {0} 'x'", std::nullopt}}, {"12", {"Other", "https://a.invalid/x"}}};
  start();
  meeting->tiles = {{11, 12}};
  publishOn(meeting->assignments, std::make_shared<WDFViewerResourceEvent>("assignment"));
  EXPECT_THAT(log->take(), ElementsAre("joined 11", "count 2", "joined 12", "count 3", "composition"));
  EXPECT_EQ(manager->participant("11")->displayName()->text(std::nullopt, false), "Viewer %s {0} 'x'");

  meeting->tiles = {{11}, {13}};
  publishOn(meeting->assignments, std::make_shared<WDFViewerResourceEvent>("assignment"));
  EXPECT_THAT(log->take(), IsEmpty());
  EXPECT_EQ(manager->participantsCount(), 3);

  meeting->tiles = {{12}};
  publishOn(meeting->assignments, std::make_shared<WDFViewerResourceEvent>("assignment"));
  EXPECT_THAT(log->take(), ElementsAre("left 11 userEnded", "count 2", "composition", "composition"));
}

TEST_F(ParticipantsManagerTest, CompanionsNamingARoomBeforeItJoinsArePairedOnArrival) {
  flags->pairing = true;
  flags->roomCheckIn = true;
  auto local = std::const_pointer_cast<Device>(device("me"));
  local->set_paired_room_device_id("room");
  meeting->local = local;
  meeting->joined = {local};
  start();
  EXPECT_THAT(log->take(), IsEmpty());
  join({device("room")});
  EXPECT_THAT(manager->participant("room")->childParticipantIDs(), ElementsAre("me"));
  EXPECT_TRUE(manager->participant("room")->has(ParticipantRole::localPairedRoom));
  EXPECT_THAT(log->take(), ElementsAre("pairing 2", "joined room", "count 2", "composition"));
  leave({device("room", "", Device::LEFT)});
  EXPECT_EQ(manager->localParticipant()->pairedRoomDeviceID(), "");
  EXPECT_THAT(log->take(), ElementsAre("pairedRoomLeft", "pairing 1", "left room userEnded", "count 1", "composition"));
}

// ---- Actions ----

TEST_F(ParticipantsManagerTest, ModerationRequestsReportAndPublish) {
  meeting->joined = {meeting->local, device("a", "Ana {0} %@")};
  start();
  auto a = manager->participant("a");
  manager->mute(a);
  manager->mute(manager->localParticipant());
  ASSERT_EQ(meeting->requests.size(), 1u);
  meeting->settle(true);
  EXPECT_THAT(log->take(), ElementsAre("mutedRemote Ana {0} %@"));
  manager->mute(a);
  meeting->settle(false);
  EXPECT_THAT(impressions->entries, ElementsAre("3468", "3469", "3468", "3470:" + Error("meeting", 7).localizedDescription()));

  EXPECT_EQ(manager->eject(manager->localParticipant()).state(), PromiseState::Rejected);
  EXPECT_EQ(manager->block(manager->localParticipant()).state(), PromiseState::Rejected);
  auto promote = manager->promoteParticipantToCohost(a);
  meeting->settle(false);
  EXPECT_EQ(promote.state(), PromiseState::Rejected);
  EXPECT_EQ(impressions->entries.back(), "8259");
}

TEST_F(ParticipantsManagerTest, LocalActionsNeedALocalParticipant) {
  flags->roomCheckIn = true;
  start();
  EXPECT_EQ(manager->raiseHand().state(), PromiseState::Rejected);
  EXPECT_EQ(manager->lowerAllHands().state(), PromiseState::Rejected);
  EXPECT_EQ(manager->lowerHand().state(), PromiseState::Rejected);
  EXPECT_EQ(manager->pairToRoom(nullptr).state(), PromiseState::Rejected);
  EXPECT_TRUE(meeting->requests.empty());
}

TEST_F(ParticipantsManagerTest, LoweringAnothersHandRefreshesAndAnnounces) {
  meeting->joined = {meeting->local, device("a")};
  meeting->handRaises = {{"a", 1}};
  start();
  auto result = manager->lowerHand(manager->participant("a"));
  EXPECT_EQ(meeting->requests.front().name, "lower a");
  meeting->handRaises.clear();
  meeting->settle(true);
  EXPECT_EQ(result.state(), PromiseState::Fulfilled);
  EXPECT_THAT(log->take(), ElementsAre("composition", "hand a down", "loweredOther a"));
}

TEST_F(ParticipantsManagerTest, PinsAreLimitedToThreeAndUnknownTargetsChangeNothing) {
  meeting->joined = {meeting->local, device("a"), device("b"), device("c"), device("d")};
  start();
  for (const char* id : {"a", "b", "c", "d"}) manager->pin(manager->participant(id));
  EXPECT_FALSE(manager->canPinParticipant());
  EXPECT_THAT(ids(manager->pinnedParticipants()), ElementsAre("a", "b", "c"));
  auto stranger = std::make_shared<ParticipantImpl>(ParticipantImpl::Arguments{.id = "stranger"});
  log->take();
  manager->unpin(stranger);
  manager->dontWatch(stranger);
  manager->minimize(stranger);
  EXPECT_THAT(log->take(), IsEmpty());
  EXPECT_FALSE(manager->didMeetingRoleTransitionToContributor("stranger"));
  manager->unpinAll();
  EXPECT_THAT(ids(manager->pinnedParticipants()), IsEmpty());
  EXPECT_THAT(log->take(), ElementsAre("composition"));
}

TEST_F(ParticipantsManagerTest, ViewRolesOnTheLocalParticipant) {
  meeting->joined = {meeting->local, device("a")};
  start();
  manager->minimize(manager->participant("a"));
  EXPECT_FALSE(manager->participant("a")->isMinimized());
  manager->minimize(manager->localParticipant());
  manager->minimize(manager->localParticipant());
  EXPECT_TRUE(manager->localParticipant()->isMinimized());
  manager->fullScreen(manager->participant("a"));
  EXPECT_TRUE(manager->participant("a")->isFullScreen());
  manager->fullScreen(nullptr);
  EXPECT_FALSE(manager->participant("a")->isFullScreen());
  EXPECT_THAT(impressions->entries, ElementsAre("8766"));
  EXPECT_THAT(log->take(), ElementsAre("composition", "composition", "composition"));
}

}  // namespace
