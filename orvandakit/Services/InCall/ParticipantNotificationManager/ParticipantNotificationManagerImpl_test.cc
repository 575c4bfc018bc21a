#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationManagerImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeParticipants final : public participant_notification_deps::Participants {
 public:
  std::shared_ptr<PSObject> bus = std::make_shared<PSObject>();
  ConferenceSize size = ConferenceSize::small;
  std::map<std::string, ParticipantRef> known;
  std::set<std::string> contributors;
  std::set<std::string> viewers;

  std::shared_ptr<PSPublisher> publisher() const override { return bus; }
  ConferenceSize conferenceSize() const override { return size; }
  ParticipantRef participant(const std::string& id) const override {
    auto found = known.find(id);
    return found == known.end() ? nullptr : found->second;
  }
  bool didMeetingRoleTransitionToContributor(const std::string& id) const override {
    return contributors.contains(id);
  }
  bool isRemotePassiveViewer(const Participant& p) const override { return viewers.contains(p.id()); }
};

class FakeSurroundings final : public participant_notification_deps::Surroundings {
 public:
  bool onTheGo = false;
  bool joinViewer = false;
  bool isOnTheGoVisible() const override { return onTheGo; }
  bool isJoinViewerEnabledMeetingEnabled() const override { return joinViewer; }
};

class RecordingSnackbars final : public participant_notification_deps::Snackbars {
 public:
  std::vector<participant_notification_deps::Snackbar> shown;
  void show(participant_notification_deps::Snackbar snackbar) override { shown.push_back(std::move(snackbar)); }
};

struct Who {
  bool local = false;
  bool companion = false;
  bool presentation = false;
  bool anonymous = false;
  std::optional<std::string> room;
};

ParticipantRef person(const std::string& name, Who who = {}) {
  ParticipantImpl::Arguments a;
  a.id = name;
  a.displayName = std::make_shared<ParticipantDisplayName>(
      who.anonymous ? ParticipantDisplayName::NameType(ParticipantDisplayName::Anonymous{})
                    : ParticipantDisplayName::NameType(ParticipantDisplayName::ParticipantName{name}));
  a.isLocal = who.local;
  a.participationMode = who.companion ? ParticipationMode::companion : ParticipationMode::fullCall;
  a.isPresentation = who.presentation;
  a.pairedRoomDeviceID = who.room;
  return std::make_shared<ParticipantImpl>(a);
}

class ParticipantNotificationTest : public ::testing::Test {
 protected:
  ParticipantNotificationTest() {
    platform::dispatch::MainRunLoop::markMainThread();
    manager = ParticipantNotificationManagerImpl::create(participants, snackbars, surroundings);
  }
  void joined(const ParticipantRef& p) { publish(std::make_shared<ParticipantJoinedEvent>(p)); }
  void left(const ParticipantRef& p, ParticipantLeftReason reason = ParticipantLeftReason::userEnded) {
    publish(std::make_shared<ParticipantLeftEvent>(p, reason));
  }
  void publish(PSEventRef event) {
    participants->bus->publishEvent(event);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& s : snackbars->shown) out.push_back(s.message);
    return out;
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<FakeParticipants> participants = std::make_shared<FakeParticipants>();
  std::shared_ptr<RecordingSnackbars> snackbars = std::make_shared<RecordingSnackbars>();
  std::shared_ptr<FakeSurroundings> surroundings = std::make_shared<FakeSurroundings>();
  std::shared_ptr<ParticipantNotificationManagerImpl> manager;
};

TEST_F(ParticipantNotificationTest, SmallCallsGetOneNoticePerPerson) {
  joined(person("Amy"));
  joined(person("Ben", {.companion = true}));
  joined(person("Me", {.local = true}));
  joined(person("Screen", {.presentation = true}));
  left(person("Cleo"));
  left(person("Dan", {.companion = true}));
  left(person("Me", {.local = true}));
  EXPECT_THAT(messages(), ElementsAre("Amy joined", "Ben is using Companion mode", "Cleo has left this call",
                                      "Dan stopped using Companion mode"));
  EXPECT_EQ(snackbars->shown[0].category, 4);
  EXPECT_EQ(snackbars->shown[0].accessibilityLabel, "Amy joined");
}

TEST_F(ParticipantNotificationTest, MediumCallsBatchPerModeForFiveSeconds) {
  participants->size = ConferenceSize::medium;
  joined(person("Amy"));
  advance(2s);
  joined(person("Ben"));
  joined(person("Zed", {.companion = true}));
  joined(person("Cleo"));
  advance(2999ms);
  EXPECT_THAT(messages(), IsEmpty());
  advance(1ms);
  EXPECT_THAT(messages(), ElementsAre("Cleo and 2 more joined"));
  advance(2s);
  EXPECT_THAT(messages(), ElementsAre("Cleo and 2 more joined", "Zed is using Companion mode"));

  // A batch of one presentation shows nothing; inside a batch of two it counts.
  snackbars->shown.clear();
  joined(person("Screen", {.presentation = true}));
  advance(5s);
  left(person("Amy"));
  left(person("Screen", {.presentation = true}));
  advance(5s);
  EXPECT_THAT(messages(), ElementsAre("Screen and 1 more left"));
}

TEST_F(ParticipantNotificationTest, LargeCallsShowSeveralOnceUntilASmallCallReArms) {
  participants->size = ConferenceSize::medium;
  joined(person("Amy"));
  participants->size = ConferenceSize::large;
  joined(person("Ben"));
  advance(10s);
  joined(person("Cleo"));
  left(person("Dan"));
  left(person("Eve"));
  // Shrunk to medium after the joined notice: leaves stay silent.
  participants->size = ConferenceSize::medium;
  left(person("Fay"));
  advance(10s);
  EXPECT_THAT(messages(), ElementsAre("Several participants joined the meeting", "Several participants left the meeting"));

  // A leave in a small call re-arms the joined notice, a join the left one.
  participants->size = ConferenceSize::small;
  left(person("Gil"));
  joined(person("Hal"));
  participants->size = ConferenceSize::large;
  joined(person("Ian"));
  left(person("Jo"));
  EXPECT_THAT(messages(), ElementsAre("Several participants joined the meeting", "Several participants left the meeting",
                                      "Gil has left this call", "Hal joined", "Several participants joined the meeting",
                                      "Several participants left the meeting"));
}

TEST_F(ParticipantNotificationTest, ALargeCallAtConstructionShowsSeveralJoined) {
  manager.reset();
  participants->size = ConferenceSize::large;
  manager = ParticipantNotificationManagerImpl::create(participants, snackbars, surroundings);
  joined(person("Amy"));
  EXPECT_THAT(messages(), ElementsAre("Several participants joined the meeting"));
}

TEST_F(ParticipantNotificationTest, RemovalsAreBatchedForOneSecondUnlessTheHostEndedTheMeeting) {
  participants->size = ConferenceSize::large;
  left(person("Amy"), ParticipantLeftReason::ejected);
  advance(500ms);
  left(person("Ben"), ParticipantLeftReason::ejected);
  advance(500ms);
  EXPECT_THAT(messages(), ElementsAre("Ben and 1 more were removed from this call"));
  snackbars->shown.clear();
  participants->size = ConferenceSize::small;
  left(person("Cleo"), ParticipantLeftReason::ejected);
  advance(1s);
  manager->setWasMeetingEndedByModerator(true);
  left(person("Dan"), ParticipantLeftReason::ejected);
  advance(1s);
  EXPECT_THAT(messages(), ElementsAre("Cleo was removed from this call"));
}

TEST_F(ParticipantNotificationTest, ViewerMeetingsAnnounceRoleChangesInsteadOfJoinsAndLeaves) {
  surroundings->joinViewer = true;
  participants->contributors = {"Amy"};
  participants->viewers = {"Ben"};
  joined(person("Amy"));
  left(person("Ben"), ParticipantLeftReason::unknown);
  left(person("Cleo"), ParticipantLeftReason::unknown);
  left(person("Dan"), ParticipantLeftReason::userEnded);
  EXPECT_THAT(messages(), ElementsAre("Amy was made a contributor", "Ben was made a viewer", "Dan has left this call"));
  // With the flag off, the same events are plain joins and leaves.
  snackbars->shown.clear();
  surroundings->joinViewer = false;
  joined(person("Amy"));
  left(person("Ben"), ParticipantLeftReason::unknown);
  EXPECT_THAT(messages(), ElementsAre("Amy joined", "Ben has left this call"));
}

TEST_F(ParticipantNotificationTest, PresenterChanges) {
  auto amy = person("Amy"), ben = person("Ben");
  const struct {
    ParticipantRef before, after;
    std::vector<std::string> expected;
  } cases[] = {
      {nullptr, amy, {"Amy is sharing their screen"}},
      {amy, nullptr, {"Amy stopped sharing their screen"}},
      {amy, ben, {"Ben is sharing their screen"}},
      {amy, person("Amy"), {}},
      {nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    snackbars->shown.clear();
    publish(std::make_shared<PresentingParticipantChangedEvent>(c.before, c.after));
    EXPECT_EQ(messages(), c.expected);
  }
}

TEST_F(ParticipantNotificationTest, PairingNamesCompanionsWithAKnownRoom) {
  participants->known["room-1"] = person("Room 1");
  publish(std::make_shared<ParticipantsPairingStateChangedEvent>(std::vector<ParticipantRef>{
      person("Amy", {.companion = true, .room = "room-1"}), person("Ben", {.room = "room-1"}),
      person("Cleo", {.companion = true, .room = "room-9"}), person("Dan", {.companion = true, .room = ""})}));
  EXPECT_THAT(messages(), ElementsAre("Amy checked in to Room 1 with Companion mode"));
}

TEST_F(ParticipantNotificationTest, NamesPrintAsWrittenAndAnonymousCallersReadAsUnverified) {
  joined(person("%@ {0} 'x' %1$@"));
  joined(person("anon", {.anonymous = true}));
  participants->size = ConferenceSize::medium;
  joined(person("{1} and %@"));
  joined(person("{0}'s"));
  advance(5s);
  ASSERT_EQ(messages().size(), 3u);
  EXPECT_EQ(messages()[0], "%@ {0} 'x' %1$@ joined");
  EXPECT_EQ(messages()[1], "Unverified caller joined");
  EXPECT_EQ(messages()[2], "{0}'s and 1 more joined");
}

TEST_F(ParticipantNotificationTest, NothingShowsOnTheGoAndNoTimerOutlivesTheManager) {
  surroundings->onTheGo = true;
  joined(person("Amy"));
  participants->size = ConferenceSize::medium;
  joined(person("Ben"));
  advance(5s);
  EXPECT_THAT(messages(), IsEmpty());
  surroundings->onTheGo = false;
  joined(person("Cleo"));
  left(person("Dan"), ParticipantLeftReason::ejected);
  manager.reset();
  advance(5s);
  EXPECT_THAT(messages(), IsEmpty());
}

}  // namespace
