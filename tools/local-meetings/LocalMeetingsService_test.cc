#include "tools/local-meetings/LocalMeetingsTestFixture.h"

namespace local_meetings {
namespace {

using namespace testing_fixture;  // NOLINT: the shared fixture and helpers

// --- Join states ---

TEST_F(LocalMeetingsServiceTest, NewDevicesLandInTheStateTheSpaceRulesGive) {
  struct Case {
    const char* name;
    std::function<void(const std::string& spaceId)> setUp;
    std::string user;
    int asked;
    Device::JoinState expected;
    bool joined;
  };
  const Case cases[] = {
      {"open space", [](const std::string&) {}, "bob", Device::JOINED, Device::JOINED, true},
      {"unspecified asks to join", [](const std::string&) {}, "", Device::JOIN_STATE_UNSPECIFIED, Device::JOINED, true},
      {"hidden stays hidden", [&](const std::string& id) { service_.setKnockingRequired(id, true); }, "bob",
       Device::HIDDEN, Device::HIDDEN, false},
      {"a guest waits in the lobby", [](const std::string&) {}, "", Device::HIDDEN, Device::LOBBY, false},
      {"knocking", [&](const std::string& id) { service_.setKnockingRequired(id, true); }, "bob", Device::JOINED,
       Device::KNOCKING, false},
      {"the owner never knocks", [&](const std::string& id) { service_.setKnockingRequired(id, true); }, "alice",
       Device::JOINED, Device::JOINED, true},
      {"missing prerequisites",
       [&](const std::string& id) { service_.requireAcknowledgement(id, v1::ACK_OPERATION_RECORDING); }, "bob",
       Device::JOINED, Device::MISSING_PREREQUISITES, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceRef space = service_.addSpace("alice");
    c.setUp(space.meetingSpaceId);
    Who who{c.user, ""};
    Device device;
    Reply reply = join(space.meetingSpaceId, who, &device, c.asked);
    ASSERT_TRUE(reply.status.ok()) << reply.status.error_message();
    EXPECT_EQ(device.join_state(), c.expected);
    EXPECT_EQ(device.joined(), c.joined);
    EXPECT_EQ(service_.device(device.meeting_device_id())->join_state(), c.expected);
    EXPECT_EQ(device.anonymous(), c.user.empty());
  }
}

// A guest has no account: it is known by the name it gives, never hosts,
// and joins an open meeting from the lobby as anyone else does.
TEST_F(LocalMeetingsServiceTest, GuestsNeedANameAndJoinFromTheLobby) {
  SpaceRef space = service_.addSpace("alice");
  for (const char* name : {"", " \t"}) {
    SCOPED_TRACE(std::string("name '") + name + "'");
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(space.meetingSpaceId);
    request.mutable_meeting_device()->set_join_state(Device::HIDDEN);
    request.mutable_meeting_device()->set_display_name(name);
    Device refused;
    Reply reply = invoke(devices_.get(), &v1::MeetingDeviceService::Stub::CreateMeetingDevice, request, &refused);
    EXPECT_EQ(reply.status.error_code(), grpc::StatusCode::INVALID_ARGUMENT);
  }

  Who guest{"", ""};
  Device device;
  ASSERT_TRUE(join(space.meetingSpaceId, guest, &device, Device::HIDDEN).status.ok());
  EXPECT_EQ(device.join_state(), Device::LOBBY);
  EXPECT_EQ(device.display_name(), "guest");
  EXPECT_FALSE(device.host());
  Device answer;
  ASSERT_TRUE(update(joinStateChange(device.meeting_device_id(), Device::JOINED), guest, &answer).status.ok());
  EXPECT_EQ(answer.join_state(), Device::JOINED);
  EXPECT_TRUE(answer.joined());

  // A trusted meeting lets signed-in users in; a guest knocks.
  v1::MeetingSpace trusted;
  trusted.mutable_settings()->set_access_type(v1::ACCESS_TYPE_TRUSTED);
  SpaceRef other = service_.addSpace("alice", trusted);
  Who knocking{"", ""};
  ASSERT_TRUE(join(other.meetingSpaceId, knocking, &device, Device::HIDDEN).status.ok());
  ASSERT_TRUE(update(joinStateChange(device.meeting_device_id(), Device::JOINED), knocking, &answer).status.ok());
  EXPECT_EQ(answer.join_state(), Device::KNOCKING);
}

TEST_F(LocalMeetingsServiceTest, WaitingDevicesJoinWhenAHostJoins) {
  v1::MeetingSpace fields;
  fields.mutable_settings()->set_allow_joining_before_host(false);
  SpaceRef space = service_.addSpace("alice", fields);
  Who bob{"bob", ""};
  Device guest;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &guest).status.ok());
  EXPECT_EQ(guest.join_state(), Device::WAITING);

  Who alice{"alice", ""};
  Device host;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  EXPECT_EQ(host.join_state(), Device::JOINED);
  EXPECT_EQ(service_.device(guest.meeting_device_id())->join_state(), Device::JOINED);
  // The waiting device hears of its own admission.
  std::vector<v1::MeetingsPushNotification> pushes = service_.takePushes(guest.meeting_device_id());
  ASSERT_FALSE(pushes.empty());
  bool sawJoined = false;
  for (const auto& push : pushes) {
    for (const Device& d : push.devices_update().modified()) {
      sawJoined = sawJoined || (d.meeting_device_id() == guest.meeting_device_id() && d.joined());
    }
  }
  EXPECT_TRUE(sawJoined);
}

TEST_F(LocalMeetingsServiceTest, OwnJoinStateMoves) {
  SpaceRef space = service_.addSpace("alice");
  service_.requireAcknowledgement(space.meetingSpaceId, v1::ACK_OPERATION_RECORDING);
  Who bob{"bob", ""};
  Device device;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &device, Device::HIDDEN).status.ok());
  ASSERT_EQ(device.join_state(), Device::HIDDEN);

  // Hidden to joined meets the acknowledgement first.
  Device answer;
  ASSERT_TRUE(update(joinStateChange(device.meeting_device_id(), Device::JOINED), bob, &answer).status.ok());
  EXPECT_EQ(answer.join_state(), Device::MISSING_PREREQUISITES);
  ASSERT_EQ(answer.ack_requirements_size(), 1);
  EXPECT_EQ(answer.ack_requirements(0).ack_state(), v1::ACK_STATE_REQUESTED);

  Device ack = joinStateChange(device.meeting_device_id(), Device::JOINED);
  *ack.add_ack_requirements() = answer.ack_requirements(0);
  ack.mutable_ack_requirements(0)->set_ack_state(v1::ACK_STATE_ACKED);
  ASSERT_TRUE(update(ack, bob, &answer).status.ok());
  EXPECT_EQ(answer.join_state(), Device::JOINED);
  EXPECT_TRUE(answer.joined());

  ASSERT_TRUE(update(joinStateChange(device.meeting_device_id(), Device::LEFT), bob, &answer).status.ok());
  EXPECT_EQ(answer.join_state(), Device::LEFT);
  EXPECT_FALSE(answer.joined());
  EXPECT_TRUE(answer.deleted());

  // Left is final.
  Reply again = update(joinStateChange(device.meeting_device_id(), Device::JOINED), bob, &answer);
  EXPECT_EQ(again.status.error_code(), grpc::StatusCode::FAILED_PRECONDITION);
}

// --- Host actions ---

TEST_F(LocalMeetingsServiceTest, KnockAnswersNeedAHostAndAKnockingDevice) {
  struct Case {
    const char* name;
    bool byHost;
    bool knocking;
    int answer;
    grpc::StatusCode code;
    Device::JoinState after;
  };
  const Case cases[] = {
      {"host admits", true, true, Device::JOINED, grpc::StatusCode::OK, Device::JOINED},
      {"host denies", true, true, Device::DENIED, grpc::StatusCode::OK, Device::DENIED},
      {"guest cannot admit", false, true, Device::JOINED, grpc::StatusCode::PERMISSION_DENIED, Device::KNOCKING},
      {"not knocking", true, false, Device::DENIED, grpc::StatusCode::FAILED_PRECONDITION, Device::JOINED},
      {"no such move", true, true, Device::LOBBY, grpc::StatusCode::INVALID_ARGUMENT, Device::KNOCKING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceRef space = service_.addSpace("alice");
    Who alice{"alice", ""}, carol{"carol", ""}, bob{"bob", ""};
    Device host, other, target;
    ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
    ASSERT_TRUE(join(space.meetingSpaceId, carol, &other).status.ok());
    service_.setKnockingRequired(space.meetingSpaceId, c.knocking);
    ASSERT_TRUE(join(space.meetingSpaceId, bob, &target).status.ok());

    Device answer;
    Reply reply = update(joinStateChange(target.meeting_device_id(), c.answer), c.byHost ? alice : carol, &answer);
    EXPECT_EQ(reply.status.error_code(), c.code) << reply.status.error_message();
    EXPECT_EQ(service_.device(target.meeting_device_id())->join_state(), c.after);
  }
}

TEST_F(LocalMeetingsServiceTest, TestControlsAdmitAndDenyKnockingDevicesOnly) {
  SpaceRef space = service_.addSpace("alice");
  service_.setKnockingRequired(space.meetingSpaceId, true);
  Who bob{"bob", ""}, dan{"dan", ""};
  Device first, second;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &first).status.ok());
  ASSERT_TRUE(join(space.meetingSpaceId, dan, &second).status.ok());
  EXPECT_TRUE(service_.admit(first.meeting_device_id()));
  EXPECT_TRUE(service_.deny(second.meeting_device_id()));
  EXPECT_FALSE(service_.admit(first.meeting_device_id()));   // joined now
  EXPECT_FALSE(service_.admit(second.meeting_device_id()));  // denied is final
  EXPECT_EQ(service_.device(first.meeting_device_id())->join_state(), Device::JOINED);
  EXPECT_EQ(service_.device(second.meeting_device_id())->join_state(), Device::DENIED);
  EXPECT_TRUE(service_.device(second.meeting_device_id())->deleted());
}

TEST_F(LocalMeetingsServiceTest, CohostRolesAndBlocking) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""}, bob{"bob", ""}, carol{"carol", ""};
  Device host, guest, other;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &guest).status.ok());
  ASSERT_TRUE(join(space.meetingSpaceId, carol, &other).status.ok());
  EXPECT_EQ(host.meeting_role(), v1::HOST);
  EXPECT_EQ(guest.meeting_role(), v1::CONTRIBUTOR);

  auto promote = [&](const Device& target, const Who& who) {
    v1::PromoteCohostRequest request;
    request.set_device_id(target.meeting_device_id());
    v1::PromoteCohostResponse response;
    return invoke(devices_.get(), &v1::MeetingDeviceService::Stub::PromoteCohost, request, &response, who);
  };
  auto demote = [&](const Device& target, const Who& who) {
    v1::DemoteCohostRequest request;
    request.set_device_id(target.meeting_device_id());
    v1::DemoteCohostResponse response;
    return invoke(devices_.get(), &v1::MeetingDeviceService::Stub::DemoteCohost, request, &response, who);
  };

  EXPECT_EQ(promote(other, bob).status.error_code(), grpc::StatusCode::PERMISSION_DENIED);
  EXPECT_TRUE(promote(guest, alice).status.ok());
  EXPECT_EQ(service_.device(guest.meeting_device_id())->meeting_role(), v1::COHOST);
  EXPECT_TRUE(service_.device(guest.meeting_device_id())->host()) << "clients reading the host flag see a co-host";
  Reply twice = promote(guest, alice);
  EXPECT_EQ(twice.status.error_code(), grpc::StatusCode::FAILED_PRECONDITION);
  EXPECT_EQ(detailsOf(twice).cohost_error(), v1::CANNOT_PROMOTE_DEVICE);
  // A cohost acts as a host.
  Device answer;
  EXPECT_TRUE(update(joinStateChange(other.meeting_device_id(), Device::EJECTED), bob, &answer).status.ok());
  EXPECT_EQ(answer.join_state(), Device::EJECTED);
  EXPECT_TRUE(demote(guest, alice).status.ok());
  EXPECT_FALSE(service_.device(guest.meeting_device_id())->host());
  Reply notCohost = demote(guest, alice);
  EXPECT_EQ(detailsOf(notCohost).cohost_error(), v1::CANNOT_DEMOTE_DEVICE);

  v1::BlockUserRequest block;
  block.set_device_id(guest.meeting_device_id());
  v1::BlockUserResponse blocked;
  ASSERT_TRUE(invoke(devices_.get(), &v1::MeetingDeviceService::Stub::BlockUser, block, &blocked, alice).status.ok());
  ASSERT_EQ(blocked.meeting_devices_size(), 1);
  EXPECT_EQ(blocked.meeting_devices(0).join_state(), Device::EJECTED);
  Who bobAgain{"bob", ""};
  Device rejoin;
  EXPECT_EQ(join(space.meetingSpaceId, bobAgain, &rejoin).status.error_code(), grpc::StatusCode::PERMISSION_DENIED);
}

TEST_F(LocalMeetingsServiceTest, EndingTheConferenceNeedsAHostAndEndsSync) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""}, bob{"bob", ""};
  Device host, guest;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &guest).status.ok());
  v1::EndConferenceRequest request;
  request.set_meeting_space_id(space.meetingSpaceId);
  v1::EndConferenceResponse response;
  EXPECT_EQ(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::EndConference, request, &response, bob).status.error_code(),
      grpc::StatusCode::PERMISSION_DENIED);
  ASSERT_TRUE(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::EndConference, request, &response, alice).status.ok());
  EXPECT_EQ(service_.device(guest.meeting_device_id())->final_state_reason(), Device::CONFERENCE_ENDED_BY_MODERATOR);

  v1::SyncMeetingSpaceCollectionsResponse synced;
  Reply gone = sync(space.meetingSpaceId, std::nullopt, &synced, bob);
  EXPECT_EQ(gone.status.error_code(), grpc::StatusCode::FAILED_PRECONDITION);
  EXPECT_TRUE(meetings::isConferenceGone(gone.status.error_code(), detailsOf(gone)));
}

// --- Updates and masks ---

TEST_F(LocalMeetingsServiceTest, DeviceReadsHonourTheFieldMaskHeader) {
  SpaceRef space = service_.addSpace("alice");
  service_.requireAcknowledgement(space.meetingSpaceId, v1::ACK_OPERATION_RECORDING);
  Who bob{"bob", ""};
  Device device;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &device).status.ok());
  struct Case {
    const char* mask;
    grpc::StatusCode code;
    bool hasName;
  };
  const Case cases[] = {
      {"meeting_device_id,ack_requirements,ack_requirements.ack_detail", grpc::StatusCode::OK, false},
      {"display_name", grpc::StatusCode::OK, true},
      {"ack_requirements.no_such_field", grpc::StatusCode::INVALID_ARGUMENT, false},
      {"", grpc::StatusCode::INVALID_ARGUMENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    grpc::ClientContext context;
    prepare(context, bob);
    context.AddMetadata("x-qalv-fieldmask", c.mask);
    v1::GetMeetingDeviceRequest request;
    request.set_device_id(device.meeting_device_id());
    Device read;
    grpc::Status status = devices_->GetMeetingDevice(&context, request, &read);
    EXPECT_EQ(status.error_code(), c.code);
    if (!status.ok()) continue;
    EXPECT_EQ(!read.display_name().empty(), c.hasName);
    EXPECT_EQ(read.ack_requirements_size(), c.hasName ? 0 : 1);
    EXPECT_EQ(read.join_state(), Device::JOIN_STATE_UNSPECIFIED);  // not asked for
  }
}

TEST_F(LocalMeetingsServiceTest, EmptyMaskChangesOnlyTheFieldsSet) {
  SpaceRef space = service_.addSpace("alice");
  Who bob{"bob", ""};
  Device device;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &device).status.ok());

  Device change;
  change.set_meeting_device_id(device.meeting_device_id());
  change.add_pronouns("they");
  change.set_host(true);  // the server's to set: ignored without a mask
  Device answer;
  ASSERT_TRUE(update(change, bob, &answer).status.ok());
  EXPECT_THAT(answer.pronouns(), ::testing::ElementsAre("they"));
  EXPECT_EQ(answer.display_name(), "bob");
  EXPECT_EQ(answer.join_state(), Device::JOINED);
  EXPECT_FALSE(answer.host());

  // A mask writes its paths even to empty values.
  Device clear;
  clear.set_meeting_device_id(device.meeting_device_id());
  ASSERT_TRUE(update(clear, bob, &answer, {"display_name"}).status.ok());
  EXPECT_EQ(answer.display_name(), "");
  EXPECT_THAT(answer.pronouns(), ::testing::ElementsAre("they"));

  for (const char* path : {"host", "meeting_role", "no_such_field", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(update(clear, bob, &answer, {path}).status.error_code(), grpc::StatusCode::INVALID_ARGUMENT);
  }
}

TEST_F(LocalMeetingsServiceTest, SpaceUpdatesNeedAHostAndKeepTheIdentity) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""}, bob{"bob", ""};
  Device host, guest;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &guest).status.ok());
  int64_t before = service_.version(space.meetingSpaceId, "space");

  v1::UpdateMeetingSpaceRequest request;
  request.mutable_meeting_space()->set_meeting_space_id(space.meetingSpaceId);
  request.mutable_meeting_space()->mutable_call_info()->mutable_settings()->set_chat_lock(true);
  request.mutable_update_mask()->add_paths("call_info.settings.chat_lock");
  v1::MeetingSpace answer;
  EXPECT_EQ(invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::UpdateMeetingSpace, request, &answer, bob)
                .status.error_code(),
            grpc::StatusCode::PERMISSION_DENIED);
  Reply reply = invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::UpdateMeetingSpace, request, &answer, alice);
  ASSERT_TRUE(reply.status.ok()) << reply.status.error_message();
  EXPECT_TRUE(answer.call_info().settings().chat_lock());
  EXPECT_EQ(answer.meeting_code(), space.meetingCode);
  EXPECT_EQ(reply.header("etag"), std::to_string(before + 1));

  // Chat is now for hosts only.
  v1::CreateMeetingMessageRequest message;
  message.set_meeting_space_id(space.meetingSpaceId);
  message.mutable_meeting_message()->mutable_message_content()->set_text_message("hi");
  v1::MeetingMessage sent;
  EXPECT_EQ(invoke(messages_.get(), &v1::MeetingMessageService::Stub::CreateMeetingMessage, message, &sent, bob)
                .status.error_code(),
            grpc::StatusCode::PERMISSION_DENIED);
  EXPECT_TRUE(invoke(messages_.get(), &v1::MeetingMessageService::Stub::CreateMeetingMessage, message, &sent, alice)
                  .status.ok());

  request.mutable_update_mask()->set_paths(0, "meeting_code");
  EXPECT_EQ(invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::UpdateMeetingSpace, request, &answer, alice)
                .status.error_code(),
            grpc::StatusCode::INVALID_ARGUMENT);
}

// --- Versions, pushes and sync ---

TEST_F(LocalMeetingsServiceTest, EachChangeBumpsTheVersionAndQueuesOnePushPerLiveDevice) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""}, bob{"bob", ""};
  Device host, guest;
  Reply first = join(space.meetingSpaceId, alice, &host);
  int64_t v1Devices = service_.version(space.meetingSpaceId, "devices");
  EXPECT_EQ(first.header("etag"), std::to_string(v1Devices));
  service_.takePushes(host.meeting_device_id());

  Reply second = join(space.meetingSpaceId, bob, &guest);
  EXPECT_EQ(second.header("etag"), std::to_string(v1Devices + 1));
  Device phone;
  phone.set_display_name("phone");
  std::optional<Device> added = service_.addDevice(space.meetingSpaceId, phone);
  ASSERT_TRUE(added);
  ASSERT_TRUE(service_.modifyDevice(added->meeting_device_id(), [] {
    Device change;
    change.set_display_name("desk phone");
    return change;
  }()));
  ASSERT_TRUE(service_.removeDevice(added->meeting_device_id()));

  std::vector<v1::MeetingsPushNotification> pushes = service_.takePushes(host.meeting_device_id());
  ASSERT_EQ(pushes.size(), 4u);
  for (size_t i = 0; i < pushes.size(); ++i) {
    EXPECT_EQ(pushes[i].devices_update().sync_metadata().version(), v1Devices + 1 + static_cast<int64_t>(i));
  }
  EXPECT_EQ(pushes[2].devices_update().modified(0).display_name(), "desk phone");
  EXPECT_TRUE(pushes[3].devices_update().modified(0).deleted());
  EXPECT_TRUE(service_.takePushes(host.meeting_device_id()).empty());  // taking empties the outlet
  // The guest joined after the first change it saw.
  EXPECT_EQ(service_.takePushes(guest.meeting_device_id()).size(), 4u);
}

TEST_F(LocalMeetingsServiceTest, SyncAnswersFullOrUnmodifiedByVersion) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""};
  Device host;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  int64_t current = service_.version(space.meetingSpaceId, "devices");

  struct Case {
    const char* name;
    std::optional<int64_t> held;
    bool full;
  };
  const Case cases[] = {
      {"no metadata asks for all", std::nullopt, true}, {"older version", current - 1, true},
      {"a version from the future", current + 5, true}, {"same version", current, false},
      {"at the 64-bit limit", INT64_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v1::SyncMeetingSpaceCollectionsResponse response;
    Reply reply = sync(space.meetingSpaceId, c.held, &response, alice);
    ASSERT_TRUE(reply.status.ok());
    EXPECT_FALSE(response.has_messages());  // not asked for
    if (c.full) {
      ASSERT_TRUE(response.devices().has_full());
      EXPECT_EQ(response.devices().full().sync_metadata().version(), current);
      ASSERT_EQ(response.devices().full().devices_size(), 1);
      EXPECT_EQ(response.devices().full().devices(0).meeting_device_id(), host.meeting_device_id());
    } else {
      ASSERT_TRUE(response.devices().has_unmodified());
      EXPECT_EQ(response.devices().unmodified().sync_metadata().version(), current);
    }
  }
}

TEST_F(LocalMeetingsServiceTest, ARaisedHandRaisedAgainReplacesTheOldOne) {
  SpaceRef space = service_.addSpace("alice");
  Who bob{"bob", ""};
  Device guest;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &guest).status.ok());
  service_.takePushes(guest.meeting_device_id());
  v1::CreateHandRaiseRequest request;
  request.set_parent(space.meetingSpaceId);
  v1::HandRaise first, second;
  ASSERT_TRUE(
      invoke(hands_.get(), &v1::MeetingHandRaiseService::Stub::CreateHandRaise, request, &first, bob).status.ok());
  ASSERT_TRUE(
      invoke(hands_.get(), &v1::MeetingHandRaiseService::Stub::CreateHandRaise, request, &second, bob).status.ok());
  EXPECT_NE(first.name(), second.name());
  std::vector<v1::MeetingsPushNotification> pushes = service_.takePushes(guest.meeting_device_id());
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_THAT(pushes[1].hand_raises_update().deleted(), ::testing::ElementsAre(first.name()));
  ASSERT_EQ(pushes[1].hand_raises_update().modified_size(), 1);
  EXPECT_TRUE(pushes[1].hand_raises_update().modified(0).hand_raised());

  // Only a joined device may raise a hand.
  EXPECT_EQ(invoke(hands_.get(), &v1::MeetingHandRaiseService::Stub::CreateHandRaise, request, &first, Who{"eve", ""})
                .status.error_code(),
            grpc::StatusCode::PERMISSION_DENIED);
}

TEST_F(LocalMeetingsServiceTest, WriteCallsOfTheMeetingCollections) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""}, bob{"bob", ""};
  Device host, guest;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &guest).status.ok());
  ASSERT_TRUE(service_.addContent(space.meetingSpaceId, SpaceContent{{}, {}, {"breakout-1"}}));
  auto invites = v1::MeetingInviteService::NewStub(channel_);
  auto polls = v1::MeetingPollService::NewStub(channel_);
  auto questions = v1::MeetingQuestionService::NewStub(channel_);
  auto breakouts = v1::MeetingBreakoutStateService::NewStub(channel_);

  // Invites: one item per invitee, a bad one failing alone.
  v1::BatchCreateMeetingInvitesRequest batch;
  batch.set_parent(space.meetingSpaceId);
  batch.add_requests()->mutable_invitee_info()->set_email("carol@example.invalid");
  batch.add_requests();
  v1::BatchCreateMeetingInvitesResponse created;
  Reply reply = invoke(invites.get(), &v1::MeetingInviteService::Stub::BatchCreateMeetingInvites, batch, &created, bob);
  ASSERT_TRUE(reply.status.ok());
  ASSERT_EQ(created.response_items_size(), 2);
  ASSERT_TRUE(created.response_items(0).has_meeting_invite());
  EXPECT_EQ(created.response_items(1).status().code(), grpc::StatusCode::INVALID_ARGUMENT);
  EXPECT_EQ(reply.header("etag"), std::to_string(service_.version(space.meetingSpaceId, "invites")));
  v1::GetMeetingInviteRequest get;
  get.set_name(created.response_items(0).meeting_invite().name());
  v1::MeetingInvite invite;
  EXPECT_TRUE(invoke(invites.get(), &v1::MeetingInviteService::Stub::GetMeetingInvite, get, &invite, bob).status.ok());

  // Polls are for hosts; answers count.
  v1::CreatePollRequest poll;
  poll.set_parent(space.meetingSpaceId);
  auto* choice = poll.mutable_poll()->add_questions()->mutable_multiple_choice()->add_choices();
  choice->set_text("yes");
  v1::Poll made;
  EXPECT_EQ(invoke(polls.get(), &v1::MeetingPollService::Stub::CreatePoll, poll, &made, bob).status.error_code(),
            grpc::StatusCode::PERMISSION_DENIED);
  ASSERT_TRUE(invoke(polls.get(), &v1::MeetingPollService::Stub::CreatePoll, poll, &made, alice).status.ok());
  v1::SubmitPollAnswerRequest answer;
  answer.set_poll(made.name());
  answer.mutable_choice()->set_text("yes");
  v1::SubmitPollAnswerResponse answered;
  EXPECT_TRUE(invoke(polls.get(), &v1::MeetingPollService::Stub::SubmitPollAnswer, answer, &answered, bob).status.ok());
  answer.mutable_choice()->set_text("maybe");
  EXPECT_EQ(
      invoke(polls.get(), &v1::MeetingPollService::Stub::SubmitPollAnswer, answer, &answered, bob).status.error_code(),
      grpc::StatusCode::INVALID_ARGUMENT);

  // Questions and votes.
  v1::CreateQuestionRequest ask;
  ask.set_parent(space.meetingSpaceId);
  ask.mutable_question()->set_text("why?");
  v1::Question asked;
  ASSERT_TRUE(invoke(questions.get(), &v1::MeetingQuestionService::Stub::CreateQuestion, ask, &asked, bob).status.ok());
  EXPECT_EQ(asked.asker().display_name(), "bob");
  v1::CastQuestionVoteRequest vote;
  vote.set_question(asked.name());
  vote.set_vote_type(v1::UP);
  v1::CastQuestionVoteResponse voted;
  EXPECT_TRUE(
      invoke(questions.get(), &v1::MeetingQuestionService::Stub::CastQuestionVote, vote, &voted, alice).status.ok());

  // Breakout help: asking twice is refused with its reason.
  v1::ToggleAskForHelpRequest help;
  help.set_meeting_space_id(space.meetingSpaceId);
  help.set_breakout_session_id("breakout-1");
  help.mutable_help_request()->set_active(true);
  v1::ToggleAskForHelpResponse toggled;
  EXPECT_TRUE(invoke(breakouts.get(), &v1::MeetingBreakoutStateService::Stub::ToggleAskForHelp, help, &toggled, bob)
                  .status.ok());
  Reply twice = invoke(breakouts.get(), &v1::MeetingBreakoutStateService::Stub::ToggleAskForHelp, help, &toggled, bob);
  EXPECT_EQ(detailsOf(twice).toggle_ask_for_help_error(), v1::MODERATOR_ALREADY_IN_SESSION);

  // Every write reached the other device as a push of its collection.
  std::set<int> kinds;
  for (const auto& push : service_.takePushes(host.meeting_device_id())) kinds.insert(push.type_case());
  EXPECT_TRUE(kinds.count(v1::MeetingsPushNotification::kInvitesUpdate));
  EXPECT_TRUE(kinds.count(v1::MeetingsPushNotification::kPollsUpdate));
  EXPECT_TRUE(kinds.count(v1::MeetingsPushNotification::kQuestionsUpdate));
  EXPECT_TRUE(kinds.count(v1::MeetingsPushNotification::kBreakoutStateUpdate));
}

TEST_F(LocalMeetingsServiceTest, HelperProceduresGetMinimalAnswers) {
  auto abuse = v1::MeetingAbuseService::NewStub(channel_);
  auto invites = v1::MeetingInviteService::NewStub(channel_);
  auto users = v1::MeetingUserService::NewStub(channel_);
  auto views = zintra::rtc::largeaudience::v1::BroadcastViewService::NewStub(channel_);
  auto support = communication::rtctools::proto::ExternalSupportDataWriterService::NewStub(channel_);
  Who alice{"alice", ""};
  struct Case {
    const char* name;
    std::function<Reply()> call;
  };
  const Case cases[] = {
      {"regional config",
       [&] {
         v1::GetRegionalConfigResponse response;
         Reply reply = invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::GetRegionalConfig,
                              v1::GetRegionalConfigRequest(), &response);
         EXPECT_FALSE(response.config().empty());
         return reply;
       }},
      {"user",
       [&] {
         v1::User user;
         Reply reply = invoke(users.get(), &v1::MeetingUserService::Stub::GetUser, v1::GetUserRequest(), &user, alice);
         EXPECT_EQ(user.display_name(), "alice");
         return reply;
       }},
      {"decline",
       [&] {
         v1::DeclineMeetingInviteRequest request;
         request.set_name("invites/1");
         google::protobuf::Empty empty;
         return invoke(invites.get(), &v1::MeetingInviteService::Stub::DeclineMeetingInvite, request, &empty);
       }},
      {"ring outcome",
       [&] {
         v1::LogEventRequest request;
         request.set_name("invites/1");
         request.set_client_action(v1::LogEventRequest::SHOWN);
         google::protobuf::Empty empty;
         return invoke(invites.get(), &v1::MeetingInviteService::Stub::LogEvent, request, &empty);
       }},
      {"abuse recording",
       [&] {
         v1::ReserveAbuseRecordingRequest request;
         request.set_meeting_space_id("space-1");
         v1::ReserveAbuseRecordingResponse response;
         Reply reply = invoke(abuse.get(), &v1::MeetingAbuseService::Stub::ReserveAbuseRecording, request, &response);
         EXPECT_FALSE(response.abuse_recording_id().empty());
         return reply;
       }},
      {"abuse report",
       [&] {
         v1::ReportAbuseRequest request;
         request.set_meeting_space_id("space-1");
         v1::ReportAbuseResponse response;
         return invoke(abuse.get(), &v1::MeetingAbuseService::Stub::ReportAbuse, request, &response);
       }},
      {"broadcast view",
       [&] {
         zintra::rtc::largeaudience::v1::GetMeetingBroadcastViewRequest request;
         request.set_name("livestreams/1");
         zintra::rtc::largeaudience::v1::MeetingBroadcastView view;
         return invoke(views.get(),
                       &zintra::rtc::largeaudience::v1::BroadcastViewService::Stub::GetMeetingBroadcastView, request,
                       &view);
       }},
      {"session log",
       [&] {
         communication::rtctools::proto::WriteConferenceSessionLogResponse response;
         return invoke(
             support.get(),
             &communication::rtctools::proto::ExternalSupportDataWriterService::Stub::WriteConferenceSessionLog,
             communication::rtctools::proto::WriteConferenceSessionLogRequest(), &response);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = c.call();
    EXPECT_TRUE(reply.status.ok()) << reply.status.error_message();
    EXPECT_TRUE(reply.has("date"));
  }
}

// --- Headers ---

TEST_F(LocalMeetingsServiceTest, AnswersCarryTheMeetingHeaders) {
  SpaceRef space = service_.addSpace("alice");
  v1::ResolveMeetingSpaceRequest resolve;
  resolve.set_meeting_code(space.meetingCode);
  v1::MeetingSpace resolved;
  Reply reply = invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, resolve, &resolved);
  ASSERT_TRUE(reply.status.ok());
  EXPECT_EQ(resolved.meeting_space_id(), space.meetingSpaceId);
  EXPECT_EQ(reply.header("date"), "Thu, 17 Dec 2026 12:00:00 GMT");
  EXPECT_THAT(reply.header("x-qalv-meeting-token"), ::testing::StartsWith(std::to_string(kStartMs) + ";"));
  EXPECT_FALSE(reply.header("x-ferrow-routing-destination").empty());
  EXPECT_FALSE(reply.has("x-qalv-meeting-debugid"));  // device answers only

  // The device answer names its own device in a newer token.
  service_.advanceClockMs(1500);
  Who bob{"", reply.header("x-qalv-meeting-token")};
  Device device;
  Reply created = join(space.meetingSpaceId, bob, &device);
  ASSERT_TRUE(created.status.ok());
  EXPECT_THAT(created.header("x-qalv-meeting-token"), ::testing::StartsWith(std::to_string(kStartMs + 1500) + ";"));
  EXPECT_NE(created.header("x-qalv-meeting-token"), reply.header("x-qalv-meeting-token"));
  EXPECT_FALSE(created.header("x-qalv-meeting-debugid").empty());
  EXPECT_FALSE(created.header("etag").empty());

  // With the clock standing still the next token is still newer.
  Reply again = join(space.meetingSpaceId, bob, &device);
  ASSERT_TRUE(again.status.ok());
  EXPECT_THAT(again.header("x-qalv-meeting-token"), ::testing::StartsWith(std::to_string(kStartMs + 1501) + ";"));

  // Errors: a date too, and the structured reason in the trailers.
  resolve.set_meeting_code("zzz-zzzz-zzz");
  Reply missing = invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, resolve, &resolved);
  EXPECT_EQ(missing.status.error_code(), grpc::StatusCode::NOT_FOUND);
  EXPECT_EQ(missing.header("date"), "Thu, 17 Dec 2026 12:00:01 GMT");
  EXPECT_EQ(detailsOf(missing).resolve_meeting_error(), v1::MEETING_NOT_FOUND);
}

TEST_F(LocalMeetingsServiceTest, ResolvesByCodeLinkAndChatGroup) {
  SpaceRef space = service_.addSpace("alice");
  std::string spacedOut = space.meetingCode;
  for (char& c : spacedOut) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& code : {space.meetingCode, spacedOut}) {
    SCOPED_TRACE(code);
    v1::ResolveMeetingSpaceRequest request;
    request.set_meeting_code(code);
    v1::MeetingSpace resolved;
    ASSERT_TRUE(
        invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, request, &resolved).status.ok());
    EXPECT_EQ(resolved.meeting_space_id(), space.meetingSpaceId);
  }
  v1::ResolveMeetingSpaceRequest byLink;
  byLink.set_meeting_url(space.meetingUrl + "?authuser=0");
  v1::MeetingSpace resolved;
  ASSERT_TRUE(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, byLink, &resolved).status.ok());
  EXPECT_EQ(resolved.meeting_space_id(), space.meetingSpaceId);

  v1::ResolveForTolvanesChatRequest chat;
  chat.set_tolvanes_chat_group_id("group-1");
  v1::MeetingSpace first, again;
  ASSERT_TRUE(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveForTolvanesChat, chat, &first, Who{"alice", ""})
          .status.ok());
  ASSERT_TRUE(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveForTolvanesChat, chat, &again, Who{"bob", ""})
          .status.ok());
  EXPECT_EQ(first.meeting_space_id(), again.meeting_space_id());
}

TEST_F(LocalMeetingsServiceTest, CallsAreLoggedWithTheirMetadata) {
  SpaceRef space = service_.addSpace("alice");
  Who alice{"alice", ""};
  Device host;
  ASSERT_TRUE(join(space.meetingSpaceId, alice, &host).status.ok());
  std::vector<LoggedCall> calls = service_.callsTo("CreateMeetingDevice");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "/zintra.rtc.meetings.v1.MeetingDeviceService/CreateMeetingDevice");
  EXPECT_EQ(calls[0].metadata.find("authorization")->second, "Bearer alice");
  EXPECT_EQ(calls[0].code, grpc::StatusCode::OK);
}

}  // namespace
}  // namespace local_meetings
