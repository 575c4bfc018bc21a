#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivilegesImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Device = zintra::rtc::meetings::v1::MeetingDevice;
using P = Privilege;
using R = PrivilegeDisabledReason;

class FakeMeeting final : public local_participant_privileges_deps::PrivilegesMeeting {
 public:
  std::shared_ptr<const Device> local;
  bool livestream = false;
  std::shared_ptr<PSObject> meeting = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> devices = std::make_shared<PSObject>();

  std::shared_ptr<const Device> localDevice() const override { return local; }
  bool isLivestream() const override { return livestream; }
  std::shared_ptr<PSPublisher> meetingPublisher() const override { return meeting; }
  std::shared_ptr<PSPublisher> deviceCollection() const override { return devices; }
};

std::shared_ptr<Device> device(const std::string& id, std::vector<int> serverPrivileges) {
  auto d = std::make_shared<Device>();
  d->set_meeting_device_id(id);
  for (int v : serverPrivileges) d->add_privileges(static_cast<Device::Privilege>(v));
  return d;
}

void addDisabled(Device& d, int privilege, std::vector<int> reasons) {
  auto* element = d.add_disabled_privileges();
  element->set_privilege(static_cast<Device::Privilege>(privilege));
  for (int r : reasons) element->add_disabled_reasons(static_cast<Device::DisabledPrivilege::DisabledReason>(r));
}

class LocalParticipantPrivilegesTest : public ::testing::Test {
 protected:
  void SetUp() override { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_); }
  void TearDown() override { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_); }

  void start() {
    service = LocalParticipantPrivilegesImpl::create(fake);
    service->addSubscriber<PrivilegesChangedEvent>(listener_, [this](PSObject&, const PrivilegesChangedEvent& e) {
      events.push_back(e.changedPrivileges());
    });
  }
  void modify(std::vector<std::shared_ptr<const Device>> records) {
    std::vector<WDFResourceRef> resources(records.begin(), records.end());
    fake->devices->publishEvent(std::make_shared<WDFCollectionResourcesModifiedEvent>(resources));
  }
  // The local record changes and the collection reports it.
  void updateLocal(std::vector<int> serverPrivileges) {
    auto d = device("me", std::move(serverPrivileges));
    fake->local = d;
    modify({d});
  }
  std::vector<std::string> logsContaining(const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& m : logs_->messages()) {
      if (m->formattedString() && m->formattedString()->find(text) != std::string::npos) {
        out.push_back(*m->formattedString());
      }
    }
    return out;
  }

  std::shared_ptr<FakeMeeting> fake = std::make_shared<FakeMeeting>();
  std::shared_ptr<LocalParticipantPrivilegesImpl> service;
  std::vector<PrivilegeSet> events;

 private:
  std::shared_ptr<PSObject> listener_ = std::make_shared<PSObject>();
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

// Each case's server value and log text; a slip here grants the wrong right.
TEST(PrivilegeTest, EveryCaseMapsFromItsServerValueWithItsDescription) {
  struct Row {
    P privilege;
    const char* description;
    int serverValue;
  };
  const Row rows[] = {
      {P::canEject, "Eject", 1},
      {P::canEnableCaptions, "EnableCaptions", 40},
      {P::canLowerOthersHand, "LowerOthersHand", 27},
      {P::canPresent, "Present", 15},
      {P::canRemoteMute, "RemoteMute", 10},
      {P::canSendMessage, "SendMessage", 14},
      {P::canSendReactions, "SendReactions", 57},
      {P::canEndConference, "EndConference", 20},
      {P::canRaiseHand, "RaiseHand", 12},
      {P::canSetParticipationState, "SetParticipationState", 52},
      {P::canManageAccessLock, "ManageAccessLock", 24},
      {P::canManageJoiningBeforeHost, "ManageJoiningBeforeHostLock", 75},
      {P::canManageAccessType, "ManageAccessType", 76},
      {P::canManageChatLock, "ManageChatLock", 25},
      {P::canManagePresentLock, "ManagePresentLock", 26},
      {P::canManagePronouns, "ManagePronouns", 72},
      {P::canManageAudioLock, "ManageAudioLock", 33},
      {P::canManageVideoLock, "ManageVideoLock", 34},
      {P::canManageReactionsLock, "ManageReactionsLock", 58},
      {P::canUseQuestions, "UseQuestions", 17},
      {P::canManageQuestions, "ManageQuestions", 16},
      {P::canUseAnonymousQuestionsPolls, "UseAnonymousQuestionsPolls", 49},
      {P::canSendAudio, "SendAudio", 31},
      {P::canSendVideo, "SendVideo", 32},
      {P::canSendRingInvites, "SendRingInvites", 37},
      {P::canUsePolls, "UsePolls", 19},
      {P::canManagePolls, "ManagePolls", 18},
      {P::canManageModeration, "ManageModeration", 38},
      {P::canManageCohosts, "ManageCohosts", 39},
      {P::canBulkMute, "BulkMute", 35},
      {P::canViewAccessLock, "ViewAccessLock", 41},
      {P::canViewJoiningBeforeHost, "ViewJoiningBeforeHostLock", 77},
      {P::canViewAccessType, "ViewAccessType", 78},
      {P::canViewChatLock, "ViewChatLock", 42},
      {P::canViewPresentLock, "ViewPresentLock", 43},
      {P::canViewAudioLock, "ViewAudioLock", 44},
      {P::canViewVideoLock, "ViewVideoLock", 45},
      {P::canViewReactionsLock, "ViewReactionsLock", 56},
      {P::canViewModeration, "ViewModeration", 47},
      {P::canUseCloudDenoiser, "UseCloudDenoiser", 65},
      {P::canUseCloudDenoiserDefaultOn, "UseCloudDenoiserDefaultOn", 53},
      {P::canReportAbuse, "ReportAbuse", 79},
      {P::canManageCoActivitySessions, "ManageCoActvitySessions", 68},
  };
  ASSERT_EQ(std::size(rows), allPrivileges().size());
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].description);
    EXPECT_EQ(allPrivileges()[i], rows[i].privilege);
    EXPECT_EQ(privilegeDescription(rows[i].privilege), rows[i].description);
    EXPECT_EQ(privilegeFromServerValue(rows[i].serverValue), rows[i].privilege);
  }
  // Unspecified, out of range and server privileges without a client case.
  for (int dropped : {0, -1, 2, 3, 4, 5, 7, 8, 9, 22, 23, 69, 73, 80, 81, 82, 1000}) {
    EXPECT_EQ(privilegeFromServerValue(dropped), std::nullopt) << dropped;
  }
}

TEST(PrivilegeTest, DisabledReasonsMapOnlyTheirFourServerValues) {
  const std::pair<int, std::optional<R>> rows[] = {
      {0, R::unspecified}, {1, R::encryptedMeeting}, {2, R::adminPolicy}, {3, std::nullopt},
      {4, R::viewerRole},  {5, std::nullopt},        {6, std::nullopt},   {7, std::nullopt},
      {99, std::nullopt},  {-2, std::nullopt},
  };
  for (const auto& [value, reason] : rows) EXPECT_EQ(disabledReasonFromServerValue(value), reason) << value;
}

TEST(PrivilegeTest, DescriptionListsSortedQuotedTexts) {
  EXPECT_EQ(privilegesDescription({}), "[]");
  EXPECT_EQ(privilegesDescription({P::canSendVideo, P::canEject, P::canBulkMute}),
            "[\"BulkMute\", \"Eject\", \"SendVideo\"]");
}

TEST_F(LocalParticipantPrivilegesTest, LocalRecordUpdatesPublishWhatWasGainedOrLost) {
  struct Case {
    const char* name;
    std::vector<int> before;
    std::vector<int> after;
    std::vector<PrivilegeSet> expectedEvents;
  };
  const Case cases[] = {
      {"grant one, withdraw another", {1, 15}, {15, 31}, {{P::canEject, P::canSendAudio}}},
      {"unmapped values change only", {1, 2}, {1, 3, 80}, {}},
      {"duplicates collapse", {1}, {1, 1, 12, 12}, {{P::canRaiseHand}}},
      {"all withdrawn", {1, 15}, {}, {{P::canEject, P::canPresent}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    fake->local = device("me", c.before);
    start();
    updateLocal(c.after);
    EXPECT_EQ(events, c.expectedEvents);
    // The set taken as published follows the record: repeating the update is silent.
    events.clear();
    updateLocal(c.after);
    EXPECT_THAT(events, IsEmpty());
  }
}

TEST_F(LocalParticipantPrivilegesTest, InitialSetIsLoggedButNeverPublished) {
  fake->local = device("me", {15, 1});
  start();
  EXPECT_THAT(logsContaining("Initial LocalParticipantPrivileges"),
              ElementsAre("Initial LocalParticipantPrivileges: [\"Eject\", \"Present\"]"));
  fake->meeting->publishEvent(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  EXPECT_THAT(events, IsEmpty());
  EXPECT_THAT(logsContaining("LocalParticipantPrivileges updated"), IsEmpty());

  updateLocal({15});
  EXPECT_THAT(logsContaining("LocalParticipantPrivileges updated"),
              ElementsAre("LocalParticipantPrivileges updated to [\"Present\"]"));
}

TEST_F(LocalParticipantPrivilegesTest, OnlyTheLocalRecordAndJoinEventsTriggerARun) {
  start();  // no local device yet: nothing granted
  EXPECT_FALSE(service->hasPrivilege(P::canPresent));

  // Another participant's record changes: no run, even though the local one changed silently.
  fake->local = device("me", {15});
  modify({device("other", {1})});
  EXPECT_THAT(events, IsEmpty());
  // hasPrivilege reads the record afresh, before any run.
  EXPECT_TRUE(service->hasPrivilege(P::canPresent));

  fake->meeting->publishEvent(std::make_shared<WDFMeetingJoinedGreenroomEvent>(nullptr));
  EXPECT_THAT(events, ElementsAre(PrivilegeSet{P::canPresent}));

  fake->local = device("me", {15, 31});
  fake->meeting->publishEvent(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  EXPECT_THAT(events, ElementsAre(PrivilegeSet{P::canPresent}, PrivilegeSet{P::canSendAudio}));

  // Each matching record in one event triggers its own run; the second finds nothing new.
  auto d = device("me", {});
  fake->local = d;
  modify({device("other", {}), d, d});
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(events.back(), (PrivilegeSet{P::canPresent, P::canSendAudio}));
}

TEST_F(LocalParticipantPrivilegesTest, LosingTheLocalDevicePublishesEverythingHeld) {
  fake->local = device("me", {1, 31, 32});
  start();
  fake->local = nullptr;
  // A record without id matches the missing local device.
  modify({device("", {})});
  EXPECT_THAT(events, ElementsAre(PrivilegeSet{P::canEject, P::canSendAudio, P::canSendVideo}));
  EXPECT_FALSE(service->hasPrivilege(P::canEject));
  EXPECT_THAT(service->disabledReasons(P::canEject), IsEmpty());
}

TEST_F(LocalParticipantPrivilegesTest, DisabledReasonsFollowTheRecordOrTheLivestreamRule) {
  auto d = device("me", {});
  addDisabled(*d, 31, {4, 3, 1});     // unknown reason dropped, order kept
  addDisabled(*d, 65, {5, 7});        // every reason dropped: empty list
  addDisabled(*d, 32, {2});
  addDisabled(*d, 32, {1, 4});        // the later element wins
  addDisabled(*d, 2, {2});            // no client case: skipped
  fake->local = d;
  start();
  EXPECT_THAT(service->disabledReasons(P::canSendAudio), ElementsAre(R::viewerRole, R::encryptedMeeting));
  EXPECT_THAT(service->disabledReasons(P::canUseCloudDenoiser), IsEmpty());
  EXPECT_THAT(service->disabledReasons(P::canSendVideo), ElementsAre(R::encryptedMeeting, R::viewerRole));
  EXPECT_THAT(service->disabledReasons(P::canEject), IsEmpty());

  fake->livestream = true;
  EXPECT_THAT(service->disabledReasons(P::canSendAudio), ElementsAre(R::viewerRole));
  EXPECT_THAT(service->disabledReasons(P::canSendVideo), ElementsAre(R::viewerRole));
  EXPECT_THAT(service->disabledReasons(P::canUseCloudDenoiser), IsEmpty());
  fake->local = nullptr;
  EXPECT_THAT(service->disabledReasons(P::canSendVideo), ElementsAre(R::viewerRole));
}

TEST_F(LocalParticipantPrivilegesTest, EventsAfterReleaseReachNothing) {
  start();
  std::weak_ptr<LocalParticipantPrivilegesImpl> weak = service;
  service.reset();
  EXPECT_TRUE(weak.expired());
  updateLocal({1});
  fake->meeting->publishEvent(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  EXPECT_THAT(events, IsEmpty());
}

}  // namespace
