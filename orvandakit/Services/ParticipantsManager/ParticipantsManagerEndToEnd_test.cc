// The participants manager on the real meeting, collections and call
// facade, joined to the local meetings service on 127.0.0.1 over real gRPC.
// The local user owns the space and so hosts it; the call-kit call is a fake
// that joins and is handed the service's pushes. Other devices join, knock,
// raise hands and present through the service; the manager's events come in
// order, and the host's own actions reach the service.

#include <gtest/gtest.h>
#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/EventPublishing/EUKClock.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerMeeting.h"
#include "orvandakit/Services/ParticipantsManager/testing/ParticipantsManagerFakes.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingFacadeTestSupport.h"
#include "orvandakit/VoskKitShim/Implementation/VoskKitMeeting.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.grpc.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/Dependencies/WDFMeetingDependenciesFactoryImpl.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using namespace participants_manager_testing;
using platform::dispatch::MainRunLoop;

class EndToEndDelegate : public WDFMeetingDelegate {
 public:
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    return Promise<std::vector<WDFStreamingInfo>>::withValue(infos);
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return {}; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo>) override {}
  std::optional<std::string> displayName() const override { return std::string("Alice"); }
};

// Another client in the same space, over its own gRPC stubs.
struct OtherClient {
  std::string user;
  std::string meetingToken;
  Device device;
};

class ParticipantsManagerEndToEndTest : public ::testing::Test {
 protected:
  // The manual clock's wall time, so the service's "date" shows no skew.
  static constexpr int64_t kWallStartMs = 1'700'000'000'000;

  ParticipantsManagerEndToEndTest() { MainRunLoop::markMainThread(); }

  void SetUp() override {
    service_.setClockMs(kWallStartMs);
    ASSERT_GT(service_.start(0), 0);
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, service_.target());
    auto channel = grpc::CreateChannel(service_.target(), grpc::InsecureChannelCredentials());
    devicesStub_ = v1::MeetingDeviceService::NewStub(channel);
    handsStub_ = v1::MeetingHandRaiseService::NewStub(channel);
    space_ = service_.addSpace("alice");
    service_.setKnockingRequired(space_.meetingSpaceId, true);

    SRLBindingsModuleBuilder builder;
    TUOAddTimerServiceBindings(builder);
    TUOAddEUKClockBindings(builder);
    registry_ = SRLRegistry::create();
    registry_->internalRegisterBindings({builder.build()});
  }

  void TearDown() override {
    manager_.reset();
    meeting_.reset();
    MainRunLoop::runUntilIdle();
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, "");
    service_.stop();
  }

  // The space's owner joins through the meeting facade: no knocking for the
  // host; the call joins and the collections sync.
  void joinAsHost() {
    lokset_->fakeAuthorizer = std::make_shared<FakeAuthorizer>();
    lokset_->fakeAuthorizer->token = "alice";
    call_ = FakeTolvaneCall::make(lokset_);
    VoskKitMeetingParams params;
    WDFMeetingInfoBuilder builder(lokset_);
    builder.uuidPerAppInstall = "install-uuid";
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
    options.set_enable_hand_raise(true);
    builder.videoCallOptions = std::make_shared<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>(options);
    params.meetingInfo = builder.build();
    params.joinInfo = WDFMeetingJoinInfo::withCode(space_.meetingCode);
    params.delegate = delegate_;
    params.experiments = std::make_shared<meeting_facade_test::FakeExperiments>();
    params.dependencies = std::make_shared<WDFMeetingDependenciesFactoryImpl>(
        [call = call_](const BOJTolvaneCallInfo&, auto&&...) -> std::shared_ptr<BOJTolvaneCalling> { return call; });
    params.call = call_;
    meeting_ = VoskKitMeeting::make(std::move(params));
    meeting_->forwardCallEvents();

    meeting_->join(WDFMeetingJoinInfo::withCode(space_.meetingCode));
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return meeting_->collections()->spaceCollection()->resource() != nullptr; }));
    call_->publish<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(std::string("session-1"));
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return call_->joins.size() == 1; }));
    call_->joined = true;
    call_->publish<BOJTolvaneCallJoinedEvent>();
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return meeting_->isJoined(); }));
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return !service_.callsTo("SyncMeetingSpaceCollections").empty(); }));
    self_ = meeting_->localDevice()->meeting_device_id();
    deliverPushes();
  }

  void startManager() {
    ParticipantsManagerImpl::Dependencies d;
    d.accountIdentifier = "alice";
    d.meeting = ParticipantsManagerMeetingModel(meeting_);
    ASSERT_TRUE(MainRunLoop::runUntil([&] { return d.meeting->areCollectionsLoaded(); }));
    d.avMuteState = std::make_shared<FakeAVMuteState>();
    d.permissionManager = std::make_shared<FakePermissions>();
    d.latencyMarkReporter = std::make_shared<FakeLatencyMarks>();
    d.experiments = std::make_shared<FakeFlags>();
    d.callExperiments = std::make_shared<FakeCallExperiments>();
    d.impressionReporter = impressions_;
    d.meetingSpaceMonitor = std::make_shared<FakeSpaceMonitor>();
    d.registry = registry_;
    manager_ = ParticipantsManagerImpl::create(std::move(d));
    log_ = std::make_unique<ManagerEventLog>(*manager_);
  }

  // Hands the local device's pending pushes to the call, in order.
  void deliverPushes() {
    for (const auto& push : service_.takePushes(self_)) {
      auto envelope = std::make_shared<chat::frontend::tolvanes::PushNotification>();
      *envelope->mutable_meetings_update() = push;
      call_->publish<BOJTolvaneCallMeetingsPushNotificationEvent>(
          std::shared_ptr<const chat::frontend::tolvanes::PushNotification>(envelope));
      MainRunLoop::runUntilIdle();
    }
  }

  std::vector<std::string> events() {
    deliverPushes();
    return log_->take();
  }

  // Events until |line| comes (the answer to a request of the host's own).
  std::vector<std::string> eventsUntil(const std::string& line) {
    std::vector<std::string> seen;
    EXPECT_TRUE(MainRunLoop::runUntil([&] {
      for (auto& event : events()) seen.push_back(std::move(event));
      return std::find(seen.begin(), seen.end(), line) != seen.end();
    })) << line;
    return seen;
  }

  // |client| asks to join from its own app; knocking is required.
  void knock(OtherClient& client) {
    grpc::ClientContext context;
    context.AddMetadata("authorization", "Bearer " + client.user);
    v1::CreateMeetingDeviceRequest request;
    request.set_meeting_space_id(space_.meetingSpaceId);
    request.mutable_meeting_device()->set_join_state(Device::JOINED);
    request.mutable_meeting_device()->set_display_name(client.user);
    ASSERT_TRUE(devicesStub_->CreateMeetingDevice(&context, request, &client.device).ok());
    auto token = context.GetServerInitialMetadata().find("x-qalv-meeting-token");
    ASSERT_NE(token, context.GetServerInitialMetadata().end());
    client.meetingToken = std::string(token->second.data(), token->second.size());
  }

  grpc::Status raiseHand(const OtherClient& client) {
    grpc::ClientContext context;
    context.AddMetadata("authorization", "Bearer " + client.user);
    context.AddMetadata("x-qalv-meeting-token", client.meetingToken);
    v1::CreateHandRaiseRequest request;
    request.set_parent(space_.meetingSpaceId);
    v1::HandRaise answer;
    return handsStub_->CreateHandRaise(&context, request, &answer);
  }

  // Runs the main queue until |promise| settles; whether it was fulfilled.
  static bool fulfilled(Promise<Void> promise) {
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return promise.state() != PromiseState::Pending; }));
    return promise.state() == PromiseState::Fulfilled;
  }

  platform::dispatch::ScopedManualClock clock_;
  local_meetings::LocalMeetingsService service_;
  local_meetings::SpaceRef space_;
  std::unique_ptr<v1::MeetingDeviceService::Stub> devicesStub_;
  std::unique_ptr<v1::MeetingHandRaiseService::Stub> handsStub_;
  std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<FakeLoksetClientDelegate> lokset_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<FakeTolvaneCall> call_;
  std::shared_ptr<EndToEndDelegate> delegate_ = std::make_shared<EndToEndDelegate>();
  std::shared_ptr<VoskKitMeeting> meeting_;
  std::shared_ptr<RecordingImpressions> impressions_ = std::make_shared<RecordingImpressions>();
  std::shared_ptr<ParticipantsManagerImpl> manager_;
  std::unique_ptr<ManagerEventLog> log_;
  std::string self_;
};

TEST_F(ParticipantsManagerEndToEndTest, AJoinedCallFromKnockToLeave) {
  joinAsHost();
  if (HasFatalFailure()) return;
  startManager();
  if (HasFatalFailure()) return;
  ASSERT_EQ(manager_->localParticipant()->id(), self_);
  EXPECT_EQ(manager_->participantsCount(), 1);

  // Carol knocks: nobody joins until the host's side admits her.
  OtherClient carol{"carol", "", {}};
  knock(carol);
  if (HasFatalFailure()) return;
  const std::string carolId = carol.device.meeting_device_id();
  ASSERT_EQ(service_.device(carolId)->join_state(), Device::KNOCKING);
  for (const auto& line : events()) EXPECT_EQ(line.rfind("joined", 0), std::string::npos) << line;
  EXPECT_EQ(manager_->participant(carolId), nullptr);
  ASSERT_TRUE(service_.admit(carolId));
  EXPECT_EQ(events(), (std::vector<std::string>{"joined " + carolId, "count 2", "composition"}));

  // Dave joins from a room device, without knocking.
  Device daveFields;
  daveFields.set_display_name("Dave");
  auto dave = service_.addDevice(space_.meetingSpaceId, daveFields);
  ASSERT_TRUE(dave.has_value());
  const std::string daveId = dave->meeting_device_id();
  EXPECT_EQ(events(), (std::vector<std::string>{"joined " + daveId, "count 3", "composition"}));

  // Hands go up: Carol's from her app, then the host's own.
  ASSERT_TRUE(raiseHand(carol).ok());
  EXPECT_EQ(events(), (std::vector<std::string>{"composition", "hand " + carolId + " up"}));
  ASSERT_TRUE(fulfilled(manager_->raiseHand()));
  EXPECT_EQ(events(), (std::vector<std::string>{"composition", "hand " + self_ + " up"}));
  EXPECT_TRUE(manager_->participant(carolId)->isHandRaised());
  EXPECT_TRUE(manager_->localParticipant()->isHandRaised());

  // Dave presents.
  ASSERT_TRUE(service_.setPresenter(space_.meetingSpaceId, daveId));
  EXPECT_EQ(events(), (std::vector<std::string>{"composition", "presenter - -> " + daveId, "composition"}));
  ASSERT_NE(manager_->participant(ParticipantRole::presenting), nullptr);
  EXPECT_EQ(manager_->participant(ParticipantRole::presenting)->id(), daveId);

  // The host mutes Carol: the service records who asked.
  impressions_->entries.clear();
  manager_->mute(manager_->participant(carolId));
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return service_.device(carolId)->audio_mute_request().by_meeting_device_id() == self_; }));
  EXPECT_EQ(eventsUntil("mutedRemote carol"), std::vector<std::string>{"mutedRemote carol"});
  EXPECT_EQ(service_.device(carolId)->join_state(), Device::JOINED);

  // ...and makes her a co-host.
  ASSERT_TRUE(fulfilled(manager_->promoteParticipantToCohost(manager_->participant(carolId))));
  EXPECT_EQ(service_.device(carolId)->meeting_role(), v1::COHOST);
  EXPECT_EQ(events(), std::vector<std::string>{"cohosts +" + carolId + " --"});
  EXPECT_TRUE(manager_->participant(carolId)->isHost()) << "a co-host hosts";
  // Asked, done, promoted: the actions' impressions in order.
  std::vector<std::string> actionImpressions;
  for (const auto& entry : impressions_->entries) {
    if (entry == "3468" || entry == "3469" || entry == "8258") actionImpressions.push_back(entry);
  }
  EXPECT_EQ(actionImpressions, (std::vector<std::string>{"3468", "3469", "8258"}));

  // The others leave, in turn.
  ASSERT_TRUE(service_.removeDevice(daveId));
  EXPECT_EQ(events(), (std::vector<std::string>{"left " + daveId + " userEnded", "count 2", "composition",
                                                 "presenter " + daveId + " -> -"}));
  ASSERT_TRUE(service_.removeDevice(carolId));
  EXPECT_EQ(events(), (std::vector<std::string>{"left " + carolId + " userEnded", "count 1", "composition"}));
  EXPECT_EQ(manager_->participantsCount(), 1);

  // The host leaves; once the call has ended nothing keeps the call's
  // meeting or its participants manager alive.
  meeting_->leave();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !call_->leaves.empty(); }));
  call_->ended = true;
  call_->publish<BOJTolvaneCallLeftEvent>(call_->leaves.back().endCause, call_->leaves.back().startupEventCode, 0.0);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return service_.device(self_)->join_state() == Device::LEFT; }));
  std::weak_ptr<ParticipantsManagerImpl> manager = manager_;
  std::weak_ptr<VoskKitMeeting> meeting = meeting_;
  log_.reset();
  manager_.reset();
  meeting_.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(manager.expired());
  EXPECT_TRUE(meeting.expired());
}

}  // namespace
