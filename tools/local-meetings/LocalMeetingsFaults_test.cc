#include "tools/local-meetings/LocalMeetingsTestFixture.h"

namespace local_meetings {
namespace {

using namespace testing_fixture;  // NOLINT: the shared fixture and helpers

// --- Faults ---

TEST_F(LocalMeetingsServiceTest, StatusFaultsHitTheNextCallsOfOneProcedure) {
  SpaceRef space = service_.addSpace("alice");
  v1::ErrorDetails details;
  details.set_create_meeting_device_error(v1::MEETING_ENTERED_ICEBOX);
  service_.injectFault("CreateMeetingDevice", Fault::status(grpc::StatusCode::UNAVAILABLE), 2);
  service_.injectFault("CreateMeetingDevice", Fault::status(grpc::StatusCode::FAILED_PRECONDITION, details));

  struct Step {
    grpc::StatusCode code;
    v1::CreateMeetingDeviceErrorCode detail;
  };
  const Step steps[] = {
      {grpc::StatusCode::UNAVAILABLE, v1::ERROR_CODE_UNSPECIFIED},
      {grpc::StatusCode::UNAVAILABLE, v1::ERROR_CODE_UNSPECIFIED},
      {grpc::StatusCode::FAILED_PRECONDITION, v1::MEETING_ENTERED_ICEBOX},
      {grpc::StatusCode::OK, v1::ERROR_CODE_UNSPECIFIED},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    Who bob{"bob", ""};
    Device device;
    Reply reply = join(space.meetingSpaceId, bob, &device);
    EXPECT_EQ(reply.status.error_code(), steps[i].code);
    EXPECT_EQ(detailsOf(reply).create_meeting_device_error(), steps[i].detail);
    EXPECT_TRUE(reply.has("date"));
  }
  // Other procedures were never touched, and failed calls changed nothing.
  v1::SyncMeetingSpaceCollectionsResponse synced;
  ASSERT_TRUE(sync(space.meetingSpaceId, std::nullopt, &synced).status.ok());
  EXPECT_EQ(synced.devices().full().devices_size(), 1);
}

TEST_F(LocalMeetingsServiceTest, ADelayedAnswerWaitsForTheServiceClock) {
  SpaceRef space = service_.addSpace("alice");
  service_.injectFault("ResolveMeetingSpace", Fault::delay(5000));
  auto pending = std::async(std::launch::async, [&] {
    v1::ResolveMeetingSpaceRequest request;
    request.set_meeting_code(space.meetingCode);
    v1::MeetingSpace resolved;
    return invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, request, &resolved);
  });
  while (service_.callsTo("ResolveMeetingSpace").empty()) std::this_thread::yield();
  service_.advanceClockMs(4999);
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  service_.advanceClockMs(1);
  Reply reply = pending.get();
  EXPECT_TRUE(reply.status.ok());
  EXPECT_THAT(reply.header("x-qalv-meeting-token"), ::testing::StartsWith(std::to_string(kStartMs + 5000) + ";"));
}

TEST_F(LocalMeetingsServiceTest, ADroppedAnswerStaysOpenUntilTheClientCancels) {
  SpaceRef space = service_.addSpace("alice");
  service_.injectFault("ResolveMeetingSpace", Fault::drop());
  grpc::ClientContext context;
  auto pending = std::async(std::launch::async, [&] {
    v1::ResolveMeetingSpaceRequest request;
    request.set_meeting_code(space.meetingCode);
    v1::MeetingSpace resolved;
    return spaces_->ResolveMeetingSpace(&context, request, &resolved);
  });
  while (service_.callsTo("ResolveMeetingSpace").empty()) std::this_thread::yield();
  service_.advanceClockMs(3600 * 1000);  // time alone never answers it
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  context.TryCancel();
  EXPECT_EQ(pending.get().error_code(), grpc::StatusCode::CANCELLED);

  // The fault was used up: the next call is answered.
  v1::ResolveMeetingSpaceRequest request;
  request.set_meeting_code(space.meetingCode);
  v1::MeetingSpace resolved;
  EXPECT_TRUE(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, request, &resolved).status.ok());
}

TEST_F(LocalMeetingsServiceTest, StoppingEndsHeldCalls) {
  SpaceRef space = service_.addSpace("alice");
  service_.injectFault("ResolveMeetingSpace", Fault::drop());
  auto pending = std::async(std::launch::async, [&] {
    v1::ResolveMeetingSpaceRequest request;
    request.set_meeting_code(space.meetingCode);
    v1::MeetingSpace resolved;
    return invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, request, &resolved);
  });
  while (service_.callsTo("ResolveMeetingSpace").empty()) std::this_thread::yield();
  service_.stop();
  EXPECT_FALSE(pending.get().status.ok());
}

// --- Bad input and caps ---

TEST_F(LocalMeetingsServiceTest, MalformedRequestsAreRefusedAsInvalidArgument) {
  SpaceRef space = service_.addSpace("alice");
  Who bob{"bob", ""};
  Device own;
  ASSERT_TRUE(join(space.meetingSpaceId, bob, &own).status.ok());

  auto create = [&](std::function<void(v1::CreateMeetingDeviceRequest&)> edit) {
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(space.meetingSpaceId);
    edit(request);
    Device device;
    return invoke(devices_.get(), &v1::MeetingDeviceService::Stub::CreateMeetingDevice, request, &device, Who{"x", ""});
  };
  auto resolve = [&](std::function<void(v1::ResolveMeetingSpaceRequest&)> edit) {
    v1::ResolveMeetingSpaceRequest request;
    edit(request);
    v1::MeetingSpace resolved;
    return invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::ResolveMeetingSpace, request, &resolved);
  };
  struct Case {
    const char* name;
    std::function<Reply()> call;
  };
  const Case cases[] = {
      {"device without space", [&] { return create([](auto& r) { r.clear_meeting_space_id(); }); }},
      {"client id not hex", [&] { return create([](auto& r) { r.set_client_id("XYZ"); }); }},
      {"client id too short", [&] { return create([](auto& r) { r.set_client_id("abc123"); }); }},
      {"asks to knock",
       [&] { return create([](auto& r) { r.mutable_meeting_device()->set_join_state(Device::KNOCKING); }); }},
      {"unknown join state",
       [&] {
         return create(
             [](auto& r) { r.mutable_meeting_device()->set_join_state(static_cast<Device::JoinState>(999)); });
       }},
      {"huge display name",
       [&] { return create([](auto& r) { r.mutable_meeting_device()->set_display_name(std::string(20000, 'a')); }); }},
      {"resolve with nothing", [&] { return resolve([](auto&) {}); }},
      {"code with symbols", [&] { return resolve([](auto& r) { r.set_meeting_code("abc;drop"); }); }},
      {"not an http link", [&] { return resolve([](auto& r) { r.set_meeting_url("ftp://host/abc-defg-hij"); }); }},
      {"link without a path", [&] { return resolve([](auto& r) { r.set_meeting_url("https://host"); }); }},
      {"sync without space",
       [&] {
         v1::SyncMeetingSpaceCollectionsResponse response;
         return sync("", std::nullopt, &response);
       }},
      {"update without id",
       [&] {
         Device answer;
         return update(Device(), bob, &answer);
       }},
      {"own device to knocking",
       [&] {
         Device answer;
         return update(joinStateChange(own.meeting_device_id(), Device::KNOCKING), bob, &answer);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = c.call();
    EXPECT_EQ(reply.status.error_code(), grpc::StatusCode::INVALID_ARGUMENT) << reply.status.error_message();
  }
  // Nothing of it changed the space.
  EXPECT_EQ(service_.version(space.meetingSpaceId, "devices"), 2);
}

TEST_F(LocalMeetingsServiceTest, UnparsableRequestsAreRefusedAndTheServiceStaysUp) {
  // Invalid UTF-8 in the space id (a proto3 string) does not parse.
  google::protobuf::BytesValue garbage;
  garbage.set_value(std::string("\xff\xfe\xfd", 3));
  grpc::internal::RpcMethod method("/zintra.rtc.meetings.v1.MeetingDeviceService/CreateMeetingDevice",
                                   grpc::internal::RpcMethod::NORMAL_RPC, channel_);
  grpc::ClientContext context;
  google::protobuf::Empty response;
  grpc::Status status = grpc::internal::BlockingUnaryCall<google::protobuf::BytesValue, google::protobuf::Empty>(
      channel_.get(), method, &context, garbage, &response);
  EXPECT_EQ(status.error_code(), grpc::StatusCode::INVALID_ARGUMENT) << status.error_message();

  SpaceRef space = service_.addSpace("alice");
  Who bob{"bob", ""};
  Device device;
  EXPECT_TRUE(join(space.meetingSpaceId, bob, &device).status.ok());
}

TEST_F(LocalMeetingsServiceTest, StateIsCapped) {
  // Spaces.
  while (!service_.addSpace("filler").meetingSpaceId.empty()) {
  }
  v1::CreateMeetingSpaceRequest create;
  v1::MeetingSpace created;
  EXPECT_EQ(
      invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::CreateMeetingSpace, create, &created, Who{"alice", ""})
          .status.error_code(),
      grpc::StatusCode::RESOURCE_EXHAUSTED);
}

TEST_F(LocalMeetingsServiceTest, DevicesPerSpaceAreCappedAndLeftOnesMakeRoom) {
  SpaceRef space = service_.addSpace("alice");
  std::string firstId;
  for (size_t i = 0; i < kMaxDevicesPerSpace; ++i) {
    std::optional<Device> added = service_.addDevice(space.meetingSpaceId, Device());
    ASSERT_TRUE(added);
    if (i == 0) firstId = added->meeting_device_id();
  }
  Who bob{"bob", ""};
  Device device;
  EXPECT_EQ(join(space.meetingSpaceId, bob, &device).status.error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED);
  ASSERT_TRUE(service_.removeDevice(firstId));
  Reply reply = join(space.meetingSpaceId, bob, &device);
  ASSERT_TRUE(reply.status.ok());
  EXPECT_FALSE(service_.device(firstId));  // the left one was forgotten
}

TEST_F(LocalMeetingsServiceTest, MediaSessionsAreStoredWithoutMedia) {
  v1::CreateMediaSessionRequest create;
  create.mutable_media_session()->mutable_client_config()->set_stun_ip_address_hint("127.0.0.1");
  v1::MediaSession created;
  ASSERT_TRUE(
      invoke(sessions_.get(), &v1::MediaSessionService::Stub::CreateMediaSession, create, &created).status.ok());
  EXPECT_THAT(created.name(), ::testing::StartsWith("mediasessions/"));
  v1::GetMediaSessionRequest get;
  get.set_name(created.name());
  v1::MediaSession fetched;
  ASSERT_TRUE(invoke(sessions_.get(), &v1::MediaSessionService::Stub::GetMediaSession, get, &fetched).status.ok());
  EXPECT_EQ(fetched.client_config().stun_ip_address_hint(), "127.0.0.1");
  get.set_name("mediasessions/none");
  EXPECT_EQ(invoke(sessions_.get(), &v1::MediaSessionService::Stub::GetMediaSession, get, &fetched).status.error_code(),
            grpc::StatusCode::NOT_FOUND);
}

}  // namespace
}  // namespace local_meetings
