#pragma once

// The test fixture the local meetings service tests share: a service on
// 127.0.0.1 port 0 with plain stubs to it, and small call helpers.

#include "tools/local-meetings/LocalMeetingsService.h"

#include <gmock/gmock.h>
#include <google/protobuf/wrappers.pb.h>
#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/impl/codegen/client_unary_call.h>
#include <grpcpp/impl/codegen/rpc_method.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "protos/wire/communication/rtctools/proto/support_data_writer_service.grpc.pb.h"
#include "protos/wire/logic/meetings_error_details.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/user_service.grpc.pb.h"

// Not in an anonymous namespace: several test files include this, and
// GoogleTest needs one fixture class per name across the executable.
namespace local_meetings::testing_fixture {

using Device = v1::MeetingDevice;

// 2026-12-17 12:00:00 UTC.
inline constexpr int64_t kStartMs = 1797508800000;

// Who calls: the access token (user) and the meeting token last received.
struct Who {
  std::string user;
  std::string meetingToken;
};

struct Reply {
  grpc::Status status;
  std::multimap<std::string, std::string> headers;
  std::multimap<std::string, std::string> trailers;

  std::string header(const std::string& key) const {
    auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
  }
  bool has(const std::string& key) const { return headers.count(key) > 0; }
};

inline std::multimap<std::string, std::string> copyMetadata(const std::multimap<grpc::string_ref, grpc::string_ref>& from) {
  std::multimap<std::string, std::string> to;
  for (const auto& [key, value] : from)
    to.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
  return to;
}

inline void prepare(grpc::ClientContext& context, const Who& who) {
  if (!who.user.empty()) context.AddMetadata("authorization", "Bearer " + who.user);
  if (!who.meetingToken.empty()) context.AddMetadata("x-qalv-meeting-token", who.meetingToken);
}

template <class Stub, class Request, class Response>
Reply invoke(Stub* stub, grpc::Status (Stub::*method)(grpc::ClientContext*, const Request&, Response*),
             const Request& request, Response* response, const Who& who = {}) {
  grpc::ClientContext context;
  prepare(context, who);
  Reply reply;
  reply.status = (stub->*method)(&context, request, response);
  reply.headers = copyMetadata(context.GetServerInitialMetadata());
  reply.trailers = copyMetadata(context.GetServerTrailingMetadata());
  return reply;
}

inline v1::ErrorDetails detailsOf(const Reply& reply) { return meetings::readErrorDetails(&reply.trailers).details; }

class LocalMeetingsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_.setClockMs(kStartMs);
    ASSERT_GT(service_.start(0), 0);
    auto channel = grpc::CreateChannel(service_.target(), grpc::InsecureChannelCredentials());
    spaces_ = v1::MeetingSpaceService::NewStub(channel);
    devices_ = v1::MeetingDeviceService::NewStub(channel);
    hands_ = v1::MeetingHandRaiseService::NewStub(channel);
    messages_ = v1::MeetingMessageService::NewStub(channel);
    sessions_ = v1::MediaSessionService::NewStub(channel);
    channel_ = channel;
  }
  void TearDown() override { service_.stop(); }

  // Creates a device for |who| and keeps its meeting token in |who|.
  Reply join(const std::string& spaceId, Who& who, Device* device, int joinState = Device::JOINED) {
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(spaceId);
    request.mutable_meeting_device()->set_join_state(static_cast<Device::JoinState>(joinState));
    request.mutable_meeting_device()->set_display_name(who.user.empty() ? "guest" : who.user);
    Reply reply = invoke(devices_.get(), &v1::MeetingDeviceService::Stub::CreateMeetingDevice, request, device, who);
    if (reply.has("x-qalv-meeting-token")) who.meetingToken = reply.header("x-qalv-meeting-token");
    return reply;
  }

  Reply update(const Device& change, const Who& who, Device* answer, std::vector<std::string> paths = {}) {
    v1::UpdateMeetingDeviceRequest request;
    *request.mutable_meeting_device() = change;
    for (const std::string& path : paths) request.mutable_update_mask()->add_paths(path);
    return invoke(devices_.get(), &v1::MeetingDeviceService::Stub::UpdateMeetingDevice, request, answer, who);
  }

  static Device joinStateChange(const std::string& id, int state) {
    Device change;
    change.set_meeting_device_id(id);
    change.set_join_state(static_cast<Device::JoinState>(state));
    return change;
  }

  Reply sync(const std::string& spaceId, std::optional<int64_t> devicesVersion,
             v1::SyncMeetingSpaceCollectionsResponse* out, const Who& who = {}) {
    v1::SyncMeetingSpaceCollectionsRequest request;
    request.set_meeting_space_id(spaceId);
    auto* devices = request.mutable_devices_request();
    if (devicesVersion) devices->mutable_sync_metadata()->set_version(*devicesVersion);
    return invoke(spaces_.get(), &v1::MeetingSpaceService::Stub::SyncMeetingSpaceCollections, request, out, who);
  }

  LocalMeetingsService service_;
  std::unique_ptr<v1::MeetingSpaceService::Stub> spaces_;
  std::unique_ptr<v1::MeetingDeviceService::Stub> devices_;
  std::unique_ptr<v1::MeetingHandRaiseService::Stub> hands_;
  std::unique_ptr<v1::MeetingMessageService::Stub> messages_;
  std::unique_ptr<v1::MediaSessionService::Stub> sessions_;
  std::shared_ptr<grpc::Channel> channel_;
};

}  // namespace local_meetings::testing_fixture
