// The meeting built through the production dependencies, joining the local
// meetings service over real gRPC; the call is a fake that reports its media
// session, joins, and is handed the service's pushes.

#include <gtest/gtest.h>
#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.grpc.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/Dependencies/WDFMeetingDependenciesFactoryImpl.h"
#include "voskkit/Meeting/WDFMeetingImpl.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Signaling/WDFGRPCRequestImpl.h"
#include "voskkit/Usage/WDFStatisticsQueue.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;
using Device = v1::MeetingDevice;

class EndToEndDelegate : public WDFMeetingDelegate {
 public:
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    return Promise<std::vector<WDFStreamingInfo>>::withValue(infos);
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return {}; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo>) override {}
  std::optional<std::string> displayName() const override { return std::string("Bob"); }
};

// The device collection's resource events as "added <id>", "modified <id>",
// "deleted <id>".
class EndToEndDeviceEvents : public PSObject {
 public:
  std::vector<std::string> lines;
  void record(const char* kind, const WDFCollectionResourcesEvent& event) {
    for (const auto& device : event.resourcesOfType<Device>()) {
      lines.push_back(std::string(kind) + " " + device->meeting_device_id());
    }
  }
};

// Per procedure ("CreateMeetingDevice"), the calls the meeting started and
// the answers it got back on the main queue.
struct EndToEndCallCounts {
  std::map<std::string, int> started;
  std::map<std::string, int> answered;
};

class EndToEndCountingClient : public WDFGRPCClient {
 public:
  EndToEndCountingClient(std::shared_ptr<WDFGRPCClient> inner, std::shared_ptr<EndToEndCallCounts> counts)
      : inner_(std::move(inner)), counts_(std::move(counts)) {}
  std::shared_ptr<WDFGRPCCall> startUnaryCall(const std::string& methodPath, std::string request,
                                              WDFGRPCCallOptions options, WDFGRPCResponseHandler handler) override {
    std::string procedure = methodPath.substr(methodPath.rfind('/') + 1);
    ++counts_->started[procedure];
    return inner_->startUnaryCall(
        methodPath, std::move(request), std::move(options),
        [counts = counts_, procedure, handler = std::move(handler)](auto response, auto error) {
          ++counts->answered[procedure];
          handler(std::move(response), std::move(error));
        });
  }

 private:
  std::shared_ptr<WDFGRPCClient> inner_;
  std::shared_ptr<EndToEndCallCounts> counts_;
};

// The production factory whose gRPC client is counted.
class EndToEndFactory : public WDFMeetingDependenciesFactoryImpl {
 public:
  EndToEndFactory(CallMaker callMaker, std::shared_ptr<EndToEndCallCounts> counts)
      : WDFMeetingDependenciesFactoryImpl(std::move(callMaker)), counts_(std::move(counts)) {}
  std::shared_ptr<WDFGRPCClient> makeGRPCClient(const WDFGRPCEnvironments& environments) override {
    return std::make_shared<EndToEndCountingClient>(WDFMeetingDependenciesFactoryImpl::makeGRPCClient(environments),
                                                    counts_);
  }

 private:
  std::shared_ptr<EndToEndCallCounts> counts_;
};

class WDFMeetingEndToEndTest : public ::testing::Test {
 protected:
  // The manual clock's wall time, so the service's "date" shows no skew.
  static constexpr int64_t kWallStartMs = 1'700'000'000'000;

  WDFMeetingEndToEndTest() { MainRunLoop::markMainThread(); }

  void SetUp() override {
    service_.setClockMs(kWallStartMs);
    ASSERT_GT(service_.start(0), 0);
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, service_.target());
    hostStub_ = v1::MeetingDeviceService::NewStub(
        grpc::CreateChannel(service_.target(), grpc::InsecureChannelCredentials()));
    space_ = service_.addSpace("alice");
    service_.setKnockingRequired(space_.meetingSpaceId, true);
  }

  void TearDown() override {
    meeting_.reset();
    MainRunLoop::runUntilIdle();
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, "");
    service_.stop();
  }

  void makeMeeting() {
    lokset_->fakeAuthorizer = std::make_shared<FakeAuthorizer>();
    lokset_->fakeAuthorizer->token = "bob";
    call_ = FakeTolvaneCall::make(lokset_);
    auto factory = std::make_shared<EndToEndFactory>(
        [call = call_](const BOJTolvaneCallInfo&, auto&&...) -> std::shared_ptr<BOJTolvaneCalling> { return call; },
        counts_);
    WDFMeetingInfoBuilder builder(lokset_);
    builder.impressionBuffer = impressions_;
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
    options.set_knocking_timeout_seconds(60);
    builder.videoCallOptions = std::make_shared<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>(options);
    builder.uuidPerAppInstall = "install-uuid";
    // Pushes past a gap wait this long for the missing one.
    builder.pushReorderTimeout = 5;
    WDFMeetingImplParams params;
    params.meetingInfo = builder.build();
    params.delegate = delegate_;
    params.dependencies = factory;
    meeting_ = WDFMeetingImpl::make(std::move(params));
  }

  // The space owner joins from another client and becomes its host.
  void hostJoins() {
    grpc::ClientContext context;
    context.AddMetadata("authorization", "Bearer alice");
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(space_.meetingSpaceId);
    request.mutable_meeting_device()->set_join_state(Device::JOINED);
    Device host;
    ASSERT_TRUE(hostStub_->CreateMeetingDevice(&context, request, &host).ok());
    auto token = context.GetServerInitialMetadata().find("x-qalv-meeting-token");
    ASSERT_NE(token, context.GetServerInitialMetadata().end());
    hostToken_ = std::string(token->second.data(), token->second.size());
    ASSERT_EQ(host.join_state(), Device::JOINED);
  }

  grpc::Status hostAdmits(const std::string& deviceId) {
    grpc::ClientContext context;
    context.AddMetadata("authorization", "Bearer alice");
    context.AddMetadata("x-qalv-meeting-token", hostToken_);
    v1::UpdateMeetingDeviceRequest request;
    request.mutable_meeting_device()->set_meeting_device_id(deviceId);
    request.mutable_meeting_device()->set_join_state(Device::JOINED);
    Device answer;
    return hostStub_->UpdateMeetingDevice(&context, request, &answer);
  }

  void advance(double seconds) {
    clock_->advance(std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds)));
    MainRunLoop::runUntilIdle();
  }

  void deliver(const v1::MeetingsPushNotification& push) {
    auto envelope = std::make_shared<chat::frontend::tolvanes::PushNotification>();
    *envelope->mutable_meetings_update() = push;
    call_->publish<BOJTolvaneCallMeetingsPushNotificationEvent>(
        std::shared_ptr<const chat::frontend::tolvanes::PushNotification>(envelope));
    MainRunLoop::runUntilIdle();
  }

  std::string localDeviceId() const {
    auto device = meeting_->localDevice();
    return device ? device->meeting_device_id() : std::string();
  }

  // The call reports that it ended, as it does after leave().
  void callEnds() {
    call_->ended = true;
    call_->publish<BOJTolvaneCallLeftEvent>(call_->leaves.back().endCause, call_->leaves.back().startupEventCode, 0.0);
    MainRunLoop::runUntilIdle();
  }

  void followLeave() {
    meeting_->addSubscriber<WDFMeetingLeftEvent>(
        deviceEvents_, [this](EndToEndDeviceEvents&, const WDFMeetingLeftEvent& e) { leftReason_ = e.reason(); });
  }

  void followDeviceEvents() {
    auto devices = meeting_->collections()->deviceCollection();
    devices->addSubscriber<WDFCollectionResourcesAddedEvent>(
        deviceEvents_, [](EndToEndDeviceEvents& r, const WDFCollectionResourcesAddedEvent& e) { r.record("added", e); });
    devices->addSubscriber<WDFCollectionResourcesModifiedEvent>(
        deviceEvents_,
        [](EndToEndDeviceEvents& r, const WDFCollectionResourcesModifiedEvent& e) { r.record("modified", e); });
    devices->addSubscriber<WDFCollectionResourcesDeletedEvent>(
        deviceEvents_,
        [](EndToEndDeviceEvents& r, const WDFCollectionResourcesDeletedEvent& e) { r.record("deleted", e); });
  }

  // Resolve by code, then the call's media session lets the meeting create
  // its device.
  void joinUntilDeviceCreate() {
    meeting_->join(WDFMeetingJoinInfo::withCode(space_.meetingCode));
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return meeting_->collections()->spaceCollection()->resource() != nullptr; }));
    call_->publish<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(std::string("session-1"));
  }

  // The host is in; the device knocks, is admitted by the host, the call
  // joins.
  void joinThroughKnocking() {
    hostJoins();
    joinUntilDeviceCreate();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return meeting_->isKnocking(); }));
    const std::string id = localDeviceId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(service_.device(id)->join_state(), Device::KNOCKING);
    ASSERT_EQ(service_.callsTo("ResolveMeetingSpace").size(), 1u);

    ASSERT_TRUE(hostAdmits(id).ok());
    // The knocking device learns of its admission at its next check.
    advance(3);
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return call_->joins.size() == 1; }));
    EXPECT_EQ(call_->joins[0].localParticipantID, id);
    EXPECT_EQ(call_->joins[0].meetingSpaceID, space_.meetingSpaceId);
    call_->joined = true;
    call_->publish<BOJTolvaneCallJoinedEvent>();
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return meeting_->isJoined(); }));
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return !service_.callsTo("SyncMeetingSpaceCollections").empty(); }));
  }

  platform::dispatch::ScopedManualClock clock_;
  local_meetings::LocalMeetingsService service_;
  local_meetings::SpaceRef space_;
  std::unique_ptr<v1::MeetingDeviceService::Stub> hostStub_;
  std::string hostToken_;
  std::shared_ptr<FakeLoksetClientDelegate> lokset_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<FakeImpressionBuffer> impressions_ = std::make_shared<FakeImpressionBuffer>();
  std::shared_ptr<EndToEndCallCounts> counts_ = std::make_shared<EndToEndCallCounts>();
  std::shared_ptr<FakeTolvaneCall> call_;
  std::shared_ptr<EndToEndDelegate> delegate_ = std::make_shared<EndToEndDelegate>();
  std::shared_ptr<WDFMeetingImpl> meeting_;
  std::shared_ptr<EndToEndDeviceEvents> deviceEvents_ = std::make_shared<EndToEndDeviceEvents>();
  std::optional<uint64_t> leftReason_;
};

TEST_F(WDFMeetingEndToEndTest, KnockAdmitSyncHeldPushesInOrderAndLeave) {
  makeMeeting();
  followLeave();
  joinThroughKnocking();
  if (HasFatalFailure()) return;
  const std::string self = localDeviceId();

  // Pushes so far (the admission and the host's own changes) in order.
  for (const auto& push : service_.takePushes(self)) deliver(push);
  followDeviceEvents();

  Device carol;
  carol.set_display_name("Carol");
  auto added = service_.addDevice(space_.meetingSpaceId, carol);
  ASSERT_TRUE(added.has_value());
  const std::string carolId = added->meeting_device_id();
  Device rename;
  rename.set_display_name("Carol B");
  ASSERT_TRUE(service_.modifyDevice(carolId, rename));
  ASSERT_TRUE(service_.removeDevice(carolId));
  auto pushes = service_.takePushes(self);
  ASSERT_EQ(pushes.size(), 3u);

  // The later two come first and wait for the gap to close.
  deliver(pushes[1]);
  deliver(pushes[2]);
  EXPECT_TRUE(deviceEvents_->lines.empty());
  deliver(pushes[0]);
  EXPECT_EQ(deviceEvents_->lines,
            (std::vector<std::string>{"added " + carolId, "modified " + carolId, "deleted " + carolId}));

  meeting_->leave();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !call_->leaves.empty(); }));
  callEnds();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return service_.device(self)->join_state() == Device::LEFT; }));
  EXPECT_EQ(service_.callsTo("UpdateMeetingDevice").back().code, grpc::StatusCode::OK);
  ASSERT_TRUE(leftReason_.has_value());
  EXPECT_EQ(*leftReason_, WDFMeetingLeftReasonLocalDeviceEnded);
}

// Device creation meets failures: retried at 0, +1, +3 s when unavailable,
// retried once with a refreshed token when unauthenticated.
TEST_F(WDFMeetingEndToEndTest, DeviceCreateFailuresRetryOrLeave) {
  struct Case {
    const char* name;
    grpc::StatusCode code;
    int times;
    std::vector<int> retryAfterSeconds;  // before each further attempt
    std::vector<std::string> tokensSeen;  // "authorization" of each attempt
    bool knocks;                          // else the meeting leaves
    uint64_t leftReason;
    int32_t startupEventCode;
  };
  const Case cases[] = {
      {"unavailable twice", grpc::StatusCode::UNAVAILABLE, 2, {1, 2}, {"bob", "bob", "bob"}, true, 0, 0},
      {"unavailable three times", grpc::StatusCode::UNAVAILABLE, 3, {1, 2}, {"bob", "bob", "bob"}, false,
       WDFMeetingLeftReasonNoConnectivity, 210},
      {"unauthenticated once", grpc::StatusCode::UNAUTHENTICATED, 1, {1}, {"bob", "bob-1"}, true, 0, 0},
      {"unauthenticated twice", grpc::StatusCode::UNAUTHENTICATED, 2, {1}, {"bob", "bob-1"}, false,
       WDFMeetingLeftReasonCallError, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh meeting in a fresh space.
    meeting_.reset();
    MainRunLoop::runUntilIdle();
    leftReason_.reset();
    *counts_ = {};
    impressions_->impressions.clear();
    space_ = service_.addSpace("alice");
    service_.setKnockingRequired(space_.meetingSpaceId, true);
    service_.mapAccessToken("bob-1", "bob");
    makeMeeting();
    followLeave();

    hostJoins();
    service_.clearCalls();
    service_.injectFault("CreateMeetingDevice", local_meetings::Fault::status(c.code), c.times);
    joinUntilDeviceCreate();
    if (HasFatalFailure()) return;
    int& started = counts_->started["CreateMeetingDevice"];
    int& answered = counts_->answered["CreateMeetingDevice"];
    for (size_t i = 0; i < c.retryAfterSeconds.size(); ++i) {
      ASSERT_TRUE(MainRunLoop::runUntil([&] { return answered == static_cast<int>(i) + 1; }));
      // Not a moment early.
      advance(c.retryAfterSeconds[i] - 0.01);
      EXPECT_EQ(started, static_cast<int>(i) + 1);
      advance(0.01);
      EXPECT_EQ(started, static_cast<int>(i) + 2);
    }
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return answered == static_cast<int>(c.tokensSeen.size()); }));

    std::vector<std::string> tokens;
    for (const auto& call : service_.callsTo("CreateMeetingDevice")) {
      auto found = call.metadata.find("authorization");
      tokens.push_back(found == call.metadata.end() ? "" : found->second.substr(std::string("Bearer ").size()));
    }
    EXPECT_EQ(tokens, c.tokensSeen);
    EXPECT_EQ(service_.callsTo("CreateMeetingDevice").back().code,
              c.knocks ? grpc::StatusCode::OK : c.code);
    EXPECT_EQ(lokset_->fakeAuthorizer->refreshes, c.code == grpc::StatusCode::UNAUTHENTICATED ? 1 : 0);

    if (c.knocks) {
      ASSERT_TRUE(MainRunLoop::runUntil([&] { return meeting_->isKnocking(); }));
      EXPECT_EQ(service_.device(localDeviceId())->join_state(), Device::KNOCKING);
      EXPECT_TRUE(call_->leaves.empty());
    } else {
      ASSERT_TRUE(MainRunLoop::runUntil([&] { return !call_->leaves.empty(); }));
      EXPECT_EQ(call_->leaves.back().startupEventCode, c.startupEventCode);
      callEnds();
      ASSERT_TRUE(leftReason_.has_value());
      EXPECT_EQ(*leftReason_, c.leftReason);
    }
    // Impressions are stored on the statistics queue.
    WDFRunSyncOnQueue(WDFStatisticsQueue(), [] {});
    const auto& seen = impressions_->impressions;
    const bool succeededAfterRefresh =
        std::find(seen.begin(), seen.end(), kWDFImpressionRequestSucceededAfterTokenRefresh) != seen.end();
    EXPECT_EQ(succeededAfterRefresh, c.code == grpc::StatusCode::UNAUTHENTICATED && c.knocks);
  }
}

}  // namespace
