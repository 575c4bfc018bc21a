#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/communication/rtctools/proto/conference_session_log.pb.h"
#include "tolvaneskit/Analytics/LogIDs/BOJVintaspeHelperImpl.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Analytics/testing/ScopedLogCapture.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

namespace {

using platform::dispatch::MainRunLoop;

// Records what the call asks of its signalling side; the test settles joins.
class CallTestSignaling : public BOJCallSignaling {
 public:
  explicit CallTestSignaling(const BOJTolvaneCallInfo& info) : tracker(std::make_shared<BOJJoinAndLeaveTracker>(info)) {}

  std::shared_ptr<BOJJoinAndLeaveTracker> joinLeaveTracker() const override { return tracker; }
  std::shared_ptr<BOJTolvaneMedia> media() const override { return nullptr; }
  void shutdownMedia() override { calls.push_back("shutdownMedia"); }
  void setupMediaSession(const com::zintra::wolk::mediaengines::sdk::MeetingId&) override {
    calls.push_back("setupMediaSession");
  }
  void join(const BOJTolvaneCallResolveInfo* resolveInfo, bool audioMute, bool videoMute, const std::string& callID,
            JoinCompletion completion) override {
    tracker->reportJoinStarted();
    calls.push_back(std::string("join(") + (resolveInfo ? "info" : "none") + "," + std::to_string(audioMute) + "," +
                    std::to_string(videoMute) + "," + callID + ")");
    joinCompletions.push_back(std::move(completion));
  }
  void leave() override { calls.push_back("leave"); }
  void leaveImmediately() override { calls.push_back("leaveImmediately"); }
  void muteVideo(bool muted) override { calls.push_back("muteVideo(" + std::to_string(muted) + ")"); }
  void muteAudio(bool muted) override { calls.push_back("muteAudio(" + std::to_string(muted) + ")"); }
  void setAudioState(int32_t state, BoolCompletion completion) override {
    calls.push_back("setAudioState(" + std::to_string(state) + ")");
    completion(true);
  }
  void muteIncomingAudioPlayout(bool muted, BoolCompletion completion) override {
    calls.push_back("muteIncomingAudioPlayout(" + std::to_string(muted) + ")");
    completion(true);
  }
  void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie&) override {
    calls.push_back("setTolvaneCookie");
  }
  void setCaptionsEnabled(bool enabled) override { calls.push_back("setCaptionsEnabled(" + std::to_string(enabled) + ")"); }
  void setCaptionDisplayLanguage(int32_t d, int32_t s) override {
    calls.push_back("setCaptionDisplayLanguage(" + std::to_string(d) + "," + std::to_string(s) + ")");
  }
  void enableCaptionsWithDisplayLanguage(int32_t d, int32_t s) override {
    calls.push_back("enableCaptionsWithDisplayLanguage(" + std::to_string(d) + "," + std::to_string(s) + ")");
  }
  void setCloudDenoiserEnabled(bool enabled) override {
    calls.push_back("setCloudDenoiserEnabled(" + std::to_string(enabled) + ")");
  }
  void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) override {
    calls.push_back("setMobileDenoiserEnabled(" + std::to_string(enabled) + ")");
    completion(std::nullopt);
  }
  void setCloudBackgroundBlurRadius(int32_t radius) override {
    calls.push_back("setCloudBackgroundBlurRadius(" + std::to_string(radius) + ")");
  }
  void setReactionsEnabled(bool enabled, ErrorCompletion completion) override {
    calls.push_back("setReactionsEnabled(" + std::to_string(enabled) + ")");
    completion(std::nullopt);
  }
  void sendReaction(const communication::meetings::reactions::Reaction&, ErrorCompletion completion) override {
    calls.push_back("sendReaction");
    completion(std::nullopt);
  }
  void setK12vSyncEnabled(bool enabled, ErrorCompletion completion) override {
    calls.push_back("setK12vSyncEnabled(" + std::to_string(enabled) + ")");
    completion(std::nullopt);
  }
  void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate&,
                          ErrorCompletion completion) override {
    calls.push_back("sendK12vSyncUpdate");
    completion(std::nullopt);
  }
  void sendViewerRpcRequest(const communication::media::viewer::ViewerRpcRequest& request, const std::string& message,
                            ErrorCompletion completion) override {
    calls.push_back("sendViewerRpcRequest(" + std::to_string(request.has_set_video_layout()) + "," + message + ")");
    completion(std::nullopt);
  }
  bool muteStateForParticipantID(const std::string& id, int32_t mediaType) const override {
    return id == "muted" && mediaType == mutedMediaType;
  }
  bool isVideoCroppableForParticipantID(const std::string& id) const override { return id != "fixed"; }

  std::shared_ptr<BOJJoinAndLeaveTracker> tracker;
  std::vector<std::string> calls;
  std::vector<JoinCompletion> joinCompletions;
  int32_t mutedMediaType = 1;
};

class CallTestCapture : public BOJVideoCapture, public BOJAudioCapture {
 public:
  explicit CallTestCapture(bool muted = false) : muted_(muted) {}
  bool muted() const override { return muted_; }
  void setMuted(bool muted) override { muted_ = muted; }

 private:
  bool muted_;
};

class CallTestRecorder : public PSObject {
 public:
  std::vector<std::string> events;
  std::vector<BOJTolvaneCallLeftEvent> left;
};

// A REST transport that answers the log upload with a fixed code.
class CallTestLoksetClient : public BOJTolvaneLoksetClienting {
 public:
  const chat::frontend::ClientRequestHeader& requestHeader() const override { return header; }
  std::string clientResource() const override { return {}; }
  void issueLoksetRequest(const google::protobuf::Message& request, const std::string& path,
                          const google::protobuf::Message&, bool logRequest, MessageCompletion completion) override {
    paths.push_back(path);
    requests.push_back(request.SerializeAsString());
    EXPECT_FALSE(logRequest);
    completion(code, nullptr);
  }
  void issueStennicLoksetRequest(std::string, const std::string&, std::map<std::string, std::string>, double,
                                 DataCompletion) override {}
  void ackTolvaneInviteRequest(const std::string&, const std::string&, int32_t, int32_t, AckCompletion) override {}
  std::shared_ptr<BOJLoksetClientDelegate> delegate() const override { return nullptr; }

  chat::frontend::ClientRequestHeader header;
  uint64_t code = 0;
  std::vector<std::string> paths;
  std::vector<std::string> requests;
};

class CallTestSupportClient : public BOJRTCSupportClient {
 public:
  void writeSessionLog(const communication::rtctools::proto::WriteConferenceSessionLogRequest& request, int64_t timeout,
                       SessionLogCompletion completion) override {
    sessionIDs.push_back(request.log_data().rtc_identifier().session_id());
    timeouts.push_back(timeout);
    completion(nullptr, {}, error);
  }
  std::optional<Error> error;
  std::vector<std::string> sessionIDs;
  std::vector<int64_t> timeouts;
};

com::zintra::wolk::mediaengines::sdk::MeetingId callTestMeetingId(bool livestream = false) {
  com::zintra::wolk::mediaengines::sdk::MeetingId id;
  if (livestream) {
    id.set_livestream_id("stream-1");
  } else {
    id.mutable_vosk_id();
  }
  return id;
}

BOJTolvaneCallResolveInfo callTestResolveInfo() {
  BOJTolvaneCallResolveInfo info;
  info.tolvaneID = "call-1";
  info.localParticipantID = "local-1";
  info.meetingSpaceID = "space-1";
  info.meetingCode = "abc-defg-hij";
  return info;
}

class BOJTolvaneCallTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  void TearDown() override { std::filesystem::remove(defaultsPath_); }

  std::shared_ptr<BOJTolvaneCall> makeCall(BOJTolvaneCallInfo info = {}, std::shared_ptr<BOJVideoCapture> video = nullptr) {
    if (!info.videoCallOptions) info.videoCallOptions = options_;
    delegate_->accountID = "";  // no diagnostic log session
    BOJTolvaneCallCollaborators collaborators;
    collaborators.signalingThread = &thread_;
    collaborators.statisticsQueue = statisticsQueue_;
    collaborators.bramwispManagerFactory = std::make_shared<BOJBramwispManagerFactory>(
        [this](int32_t, std::weak_ptr<BOJLoksetClientDelegate>, std::shared_ptr<BOJLogIDProvider>) {
          return bramwisp_;
        });
    collaborators.makeSignaling = [this](BOJCallSignalingParts parts, std::weak_ptr<BOJCallSignalingListener>) {
      connectMeeting_ = parts.connectMeeting;
      signaling_ = std::make_shared<CallTestSignaling>(parts.callInfo);
      return signaling_;
    };
    collaborators.makeDeviceVideoCapture = [this](bool) { return deviceCapture_; };
    collaborators.userDefaults = platform::storage::UserDefaults::atPath(defaultsPath_);
    auto call = BOJTolvaneCall::make(info, delegate_, nullptr, nullptr, std::move(video), audio_, 50,
                                     std::move(collaborators));
    call->addSubscriber<BOJTolvaneCallEvent>(recorder_, [](CallTestRecorder& r, const BOJTolvaneCallEvent& e) {
      r.events.push_back(e.eventClass().name);
      if (auto* left = dynamic_cast<const BOJTolvaneCallLeftEvent*>(&e)) r.left.push_back(*left);
    });
    return call;
  }

  std::vector<int32_t> impressions() {
    statisticsQueue_->sync([] {});
    std::vector<int32_t> out;
    for (const auto& r : bramwisp_->logged()) out.push_back(r.tolvane_log_entry().impression_entry().type());
    return out;
  }

  std::vector<chat::logging::ImpressionEntry> impressionEntries() {
    statisticsQueue_->sync([] {});
    std::vector<chat::logging::ImpressionEntry> out;
    for (const auto& r : bramwisp_->logged()) out.push_back(r.tolvane_log_entry().impression_entry());
    return out;
  }

  std::shared_ptr<com::zintra::wolk::mediaengines::sdk::VideoCallOptions> options_ =
      std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
  platform::rtc::ManualTaskQueue queue_;
  BOJSharedSignalingThread thread_{&queue_};
  platform::dispatch::QueuePtr statisticsQueue_ = platform::dispatch::DispatchQueue::createSerial("test.statistics");
  std::shared_ptr<FakeBramwispManager> bramwisp_ = std::make_shared<FakeBramwispManager>();
  std::shared_ptr<FakeLoksetClientDelegate> delegate_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<CallTestCapture> audio_ = std::make_shared<CallTestCapture>();
  std::shared_ptr<CallTestCapture> deviceCapture_;
  std::shared_ptr<CallTestSignaling> signaling_;
  // What the call handed its signalling side to bind sessions with.
  stennic::ConnectMeetingFunction connectMeeting_;
  std::shared_ptr<CallTestRecorder> recorder_ = std::make_shared<CallTestRecorder>();
  std::filesystem::path defaultsPath_ =
      std::filesystem::temp_directory_path() / ("call-test-defaults-" + std::to_string(::getpid()) + ".json");
};


using CallStep = std::function<void(BOJTolvaneCall& call, CallTestSignaling& signaling)>;

const CallStep kPrepare = [](BOJTolvaneCall& call, CallTestSignaling&) { call.prepare(7, callTestMeetingId()); };
const CallStep kJoin = [](BOJTolvaneCall& call, CallTestSignaling&) { call.join(callTestResolveInfo()); };
const CallStep kJoinSucceeds = [](BOJTolvaneCall&, CallTestSignaling& s) {
  s.tracker->reportCallJoined();
  s.joinCompletions.back()(true, std::nullopt);
};
const CallStep kJoinFails = [](BOJTolvaneCall&, CallTestSignaling& s) {
  s.joinCompletions.back()(false, Error("test", 1, {{kErrorLocalizedDescriptionKey, std::string("rejected")}}));
};
const CallStep kLeave = [](BOJTolvaneCall& call, CallTestSignaling&) { call.leave(3, 0); };
const CallStep kDidDisconnect = [](BOJTolvaneCall& call, CallTestSignaling&) { call.didDisconnect(); };
const CallStep kDidLeave = [](BOJTolvaneCall& call, CallTestSignaling&) { call.didLeave(); };
const CallStep kTerminate = [](BOJTolvaneCall& call, CallTestSignaling&) { call.forceImmediateTermination(); };

struct StateCase {
  const char* name;
  std::vector<CallStep> steps;
  BOJTolvaneCallState state;
  std::vector<int32_t> impressions;
  std::vector<std::string> events;
  std::vector<std::string> signalingCalls;
};

// Each row runs its steps on a new call, pumping the main queue after each.
TEST_F(BOJTolvaneCallTest, StatesImpressionsEventsAndSignalling) {
  using S = BOJTolvaneCallState;
  const std::string joinCall = "join(info,0,0,call-1)";
  const StateCase cases[] = {
      {"created", {}, S::kInitial, {}, {}, {}},
      {"prepared", {kPrepare}, S::kReadyForJoin, {}, {}, {"setupMediaSession"}},
      {"prepared twice", {kPrepare, kPrepare}, S::kReadyForJoin, {}, {}, {"setupMediaSession"}},
      {"join before prepare is ignored", {kJoin}, S::kInitial, {}, {}, {}},
      {"joining", {kPrepare, kJoin}, S::kJoining, {2689}, {"BOJTolvaneCallTolvaneIDUpdatedEvent"},
       {"setupMediaSession", joinCall}},
      {"a second join in joining is passed on",
       {kPrepare, kJoin, kJoin},
       S::kJoining,
       {2689, 2689},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent"},
       {"setupMediaSession", joinCall, joinCall}},
      {"joined",
       {kPrepare, kJoin, kJoinSucceeds},
       S::kConnected,
       {2689, 2690},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallJoinedEvent"},
       {"setupMediaSession", joinCall, "muteVideo(0)", "muteAudio(0)"}},
      {"join failed stays joining",
       {kPrepare, kJoin, kJoinFails},
       S::kJoining,
       {2689, 2691},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallJoinErrorEvent"},
       {"setupMediaSession", joinCall}},
      {"join after joined is ignored",
       {kPrepare, kJoin, kJoinSucceeds, kJoin},
       S::kConnected,
       {2689, 2690},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallJoinedEvent"},
       {"setupMediaSession", joinCall, "muteVideo(0)", "muteAudio(0)"}},
      {"left while joining is a cancelled join",
       {kPrepare, kJoin, kLeave},
       S::kDisconnected,
       {2689, 2907, 6925},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallLeftEvent"},
       {"setupMediaSession", joinCall, "shutdownMedia", "leave"}},
      {"disconnected after joining",
       {kPrepare, kJoin, kJoinSucceeds, kLeave},
       S::kDisconnected,
       {2689, 2690, 6925},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallJoinedEvent", "BOJTolvaneCallLeftEvent"},
       {"setupMediaSession", joinCall, "muteVideo(0)", "muteAudio(0)", "shutdownMedia", "leave"}},
      {"a second disconnect sends no second leave",
       {kPrepare, kJoin, kJoinSucceeds, kLeave, kDidDisconnect},
       S::kDisconnected,
       {2689, 2690, 6925},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallJoinedEvent", "BOJTolvaneCallLeftEvent"},
       {"setupMediaSession", joinCall, "muteVideo(0)", "muteAudio(0)", "shutdownMedia", "leave"}},
      {"left",
       {kPrepare, kJoin, kJoinSucceeds, kLeave, kDidLeave},
       S::kLeft,
       {2689, 2690, 6925},
       {"BOJTolvaneCallTolvaneIDUpdatedEvent", "BOJTolvaneCallJoinedEvent", "BOJTolvaneCallLeftEvent"},
       {"setupMediaSession", joinCall, "muteVideo(0)", "muteAudio(0)", "shutdownMedia", "leave"}},
      {"disconnected before prepare still leaves", {kDidDisconnect}, S::kDisconnected, {6925},
       {"BOJTolvaneCallLeftEvent"}, {"shutdownMedia", "leave"}},
      {"terminated", {kPrepare, kTerminate}, S::kLeft, {6943}, {}, {"setupMediaSession", "leaveImmediately"}},
      {"terminating an initial call does nothing", {kTerminate}, S::kInitial, {}, {}, {}},
      {"terminating a left call does nothing",
       {kDidDisconnect, kDidLeave, kTerminate},
       S::kLeft,
       {6925},
       {"BOJTolvaneCallLeftEvent"},
       {"shutdownMedia", "leave"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bramwisp_ = std::make_shared<FakeBramwispManager>();
    recorder_ = std::make_shared<CallTestRecorder>();
    audio_ = std::make_shared<CallTestCapture>();
    auto call = makeCall({}, std::make_shared<CallTestCapture>());
    for (const auto& step : c.steps) {
      step(*call, *signaling_);
      MainRunLoop::runUntilIdle();
    }
    EXPECT_EQ(call->callState(), c.state);
    EXPECT_EQ(impressions(), c.impressions);
    EXPECT_EQ(recorder_->events, c.events);
    EXPECT_EQ(signaling_->calls, c.signalingCalls);
    EXPECT_EQ(call->isEnded(), c.state == S::kDisconnected || c.state == S::kLeft);
    EXPECT_EQ(call->isKeptAliveForLeave(), c.state == S::kDisconnected);
    recorder_->left.clear();  // events hold their call
    call->didLeave();           // lets a leaving call go
  }
}

TEST_F(BOJTolvaneCallTest, LeftEventCarriesEndCauseStartupCodeAndLength) {
  platform::dispatch::ScopedManualClock clock;
  auto call = makeCall();
  call->prepare(0, callTestMeetingId());
  call->join(callTestResolveInfo());
  kJoinSucceeds(*call, *signaling_);
  clock->advance(std::chrono::seconds(12));
  call->leave(3, 0);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(recorder_->left.size(), 1u);
  EXPECT_TRUE(call->wasJoined());
  EXPECT_EQ(recorder_->left[0].endCause(), 3);
  EXPECT_EQ(recorder_->left[0].startupEventCode(), 0);
  EXPECT_DOUBLE_EQ(recorder_->left[0].callLengthSec(), 12.0);
  EXPECT_EQ(call->endCause(), 3);
  EXPECT_EQ(impressionEntries().back().additional_data().num_value(), 3);

  // The previous-call record names the call and its session.
  auto defaults = platform::storage::UserDefaults::atPath(defaultsPath_);
  auto record = defaults->stringForKey(BOJVintaspeHelperImpl::kPreviousCallKey);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->rfind("call-1--", 0), 0u) << *record;
  recorder_->left.clear();  // events hold their call
  call->didLeave();

  // A call that never started joining has no length.
  recorder_ = std::make_shared<CallTestRecorder>();
  auto unjoined = makeCall();
  unjoined->leave(1, 219);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(recorder_->left.size(), 1u);
  EXPECT_EQ(recorder_->left[0].callLengthSec(), 0.0);
  EXPECT_EQ(recorder_->left[0].startupEventCode(), 219);
  recorder_->left.clear();
  unjoined->didLeave();
}

TEST_F(BOJTolvaneCallTest, TheOwnerMayLetGoWhileTheCallLeaves) {
  auto call = makeCall();
  std::weak_ptr<BOJTolvaneCall> weak = call;
  call->prepare(0, callTestMeetingId());
  call->leave(1, 0);
  MainRunLoop::runUntilIdle();
  recorder_->left.clear();  // events hold their call
  call.reset();
  ASSERT_FALSE(weak.expired());
  weak.lock()->didLeave();
  EXPECT_TRUE(weak.expired());
}

TEST_F(BOJTolvaneCallTest, DestroyingTheCallEndsTheSignallingSideAtOnce) {
  auto call = makeCall();
  auto signaling = signaling_;
  call.reset();
  EXPECT_TRUE(signaling->calls.empty()) << "later, on the main queue";
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(signaling->calls, std::vector<std::string>{"leaveImmediately"});
}

// The media library's binding stops the process on a session it did not
// make; the call's default refuses those with a log instead.
TEST_F(BOJTolvaneCallTest, DefaultMeetingBindingRefusesSessionsTheLibraryDidNotMake) {
  makeCall();
  ASSERT_TRUE(connectMeeting_);
  stennic::testing::FakeMediaSession foreign(&queue_);
  stennic::ConnectMeetingParams params;
  params.tolvane_id = "call-1";
  params.local_participant_id = "local-1";
  params.key_data = "no key data";
  ScopedLogCapture log;
  BOJEnableEUKLogger();
  for (stennic::MediaSessionInterface* session : std::initializer_list<stennic::MediaSessionInterface*>{nullptr, &foreign}) {
    connectMeeting_(session, params);
  }
  auto lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "No media session of the media library to bind to the meeting; it stays unbound."),
            2);
  EXPECT_TRUE(foreign.calls().empty());
}

TEST_F(BOJTolvaneCallTest, ThreadInfoIsLoggedEveryTenSecondsFromPrepareToDisconnect) {
  platform::dispatch::ScopedManualClock clock;
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    BOJTolvaneConfigurationBuilder configuration;
    configuration.enableThreadInfoLogging = enabled;
    BOJTolvaneCallInfo info;
    info.configuration = configuration.build();
    auto call = makeCall(info);
    ScopedLogCapture log;
    auto threadInfoLines = [&] {
      auto lines = log.lines();
      return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ThreadInfo: ", 0) == 0; });
    };
    BOJEnableEUKLogger();
    call->prepare(0, callTestMeetingId());
    for (int i = 0; i < 2; ++i) {
      clock->advance(std::chrono::seconds(10));
      MainRunLoop::runUntilIdle();
    }
    EXPECT_EQ(threadInfoLines(), enabled ? 2 : 0);
    call->leave(1, 0);
    MainRunLoop::runUntilIdle();
    clock->advance(std::chrono::seconds(30));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(threadInfoLines(), enabled ? 2 : 0);
    recorder_->left.clear();
    call->didLeave();
  }
}

TEST_F(BOJTolvaneCallTest, LivestreamJoinsWithoutCallIdAndStaysMuted) {
  auto call = makeCall({}, std::make_shared<CallTestCapture>(false));
  call->prepare(0, callTestMeetingId(true));
  call->join(callTestResolveInfo());
  signaling_->joinCompletions.back()(true, std::nullopt);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder_->events, std::vector<std::string>{"BOJTolvaneCallJoinedEvent"});
  EXPECT_EQ(signaling_->calls, (std::vector<std::string>{"setupMediaSession", "join(none,0,0,)", "muteVideo(1)",
                                                          "muteAudio(1)"}));
}

TEST_F(BOJTolvaneCallTest, VideoCaptureCreation) {
  struct Case {
    const char* name;
    bool handedIn, manual, single, deviceMakes;
    bool expectCapture;
    std::vector<std::string> events;
    std::string joinCall;
  };
  const Case cases[] = {
      {"handed in", true, false, false, true, true, {}, "join(info,0,0,call-1)"},
      {"made by the device", false, false, false, true, true, {"BOJVideoCaptureCreatedEvent"}, "join(info,0,0,call-1)"},
      {"manual set-up", false, true, false, true, false, {}, "join(info,0,1,call-1)"},
      {"single capture session", false, false, true, true, false, {}, "join(info,0,1,call-1)"},
      {"device fails", false, false, false, false, false, {}, "join(info,0,1,call-1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_ = std::make_shared<CallTestRecorder>();
    deviceCapture_ = c.deviceMakes ? std::make_shared<CallTestCapture>() : nullptr;
    BOJTolvaneCallInfo info;
    info.useManualVideoCaptureSetup = c.manual;
    info.isSingleCaptureSessionEnabled = c.single;
    // Events published while the call is made reach no subscriber yet; watch the bus from the start.
    auto call = makeCall(info, c.handedIn ? std::make_shared<CallTestCapture>() : nullptr);
    EXPECT_EQ(call->videoCapture() != nullptr, c.expectCapture);
    call->prepare(0, callTestMeetingId());
    call->join(callTestResolveInfo());
    EXPECT_EQ(signaling_->calls.back(), c.joinCall);
  }
}

TEST_F(BOJTolvaneCallTest, ChangeDetectedIdsPublishOnce) {
  auto call = makeCall();
  call->didReceiveCloudSessionID("s1");
  call->didReceiveCloudSessionID("s1");
  call->didUpdateLocalParticipantID("");  // none before: a change
  call->didUpdateLocalParticipantID("");
  call->didUpdateLocalParticipantID("local-1");
  call->didChangeLoudestParticipantID("p2");
  call->didChangeLoudestParticipantID("p2");
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder_->events,
            (std::vector<std::string>{"BOJTolvaneCallCloudMediaSessionIDAvailableEvent",
                                      "BOJTolvaneCallLocalParticipantUpdatedEvent",
                                      "BOJTolvaneCallLocalParticipantUpdatedEvent",
                                      "BOJTolvaneCallLoudestRemoteParticipantChangedEvent"}));
  EXPECT_EQ(call->cloudSessionID(), "s1");
  EXPECT_TRUE(call->isLocalParticipantID("local-1"));
  EXPECT_FALSE(call->isLocalParticipantID("p2"));
}

TEST_F(BOJTolvaneCallTest, SignallingCallbacksBecomeEvents) {
  auto call = makeCall();
  call->didUpdateLocalParticipantID("local-1");
  recorder_->events.clear();
  call->didChangeMuteStateForParticipantID("p", 0, true);
  call->didChangeMuteStateForParticipantID("p", 1, false);
  call->didChangeMuteStateForParticipantID("p", 2, true);  // no such media
  call->didChangeVideoCroppableStateForParticipantID("p", false);
  call->onConnectivityChanged(false);
  call->didEnterViewerWaitingState();
  call->didReceiveCaptionsEnabledUpdate(true);
  call->didReceiveCaptionsLanguageUpdate(1, 2, true);
  call->didReceiveCloudDenoiserEnabledStateUpdate(1);
  call->didReceiveCloudBlurStateChange(1, 10);
  call->didReceiveLocalDownstreamAvailabilityChange(true);
  call->didChangeLocalAudioLevel(5u, {{"a", 1u}, {"b", 2u}});
  call->didChangeLocalAudioLevel(std::nullopt, {});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{
                                   "BOJTolvaneCallAudioMuteStateChangedEvent",
                                   "BOJTolvaneCallVideoMuteStateChangedEvent",
                                   "BOJTolvaneCallVideoCroppableChangedEvent",
                                   "BOJConnectivityChangedEvent",
                                   "BOJTolvaneCallViewerWaitingEvent",
                                   "BOJTolvaneCallMeetingsCaptionsEnabledEvent",
                                   "BOJCaptionsLanguageUpdatedEvent",
                                   "BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent",
                                   "BOJTolvaneCallMeetingsCloudBlurStateChangeEvent",
                                   "BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent",
                                   // local level, then the local participant, then each remote one
                                   "BOJTolvaneCallVolumeLevelsUpdatedEvent",
                                   "BOJTolvaneCallVolumeLevelUpdatedEvent",
                                   "BOJTolvaneCallVolumeLevelUpdatedEvent",
                                   "BOJTolvaneCallVolumeLevelUpdatedEvent",
                                   "BOJTolvaneCallVolumeLevelsUpdatedEvent",
                               }));
}

TEST_F(BOJTolvaneCallTest, RemoteMuteRequestMutesUnlessTheOptionsSkipIt) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    recorder_ = std::make_shared<CallTestRecorder>();
    audio_->setMuted(false);
    options_ = std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
    options_->set_skip_handling_remote_mute(skip);
    auto call = makeCall();
    call->didReceiveRemoteAudioMuteRequest("host");
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(recorder_->events, std::vector<std::string>{"BOJTolvaneCallRemoteAudioMuteRequestedEvent"});
    EXPECT_EQ(audio_->muted(), !skip);
  }
}

TEST_F(BOJTolvaneCallTest, RequestsAreForwarded) {
  auto call = makeCall();
  call->prepare(0, callTestMeetingId());
  signaling_->calls.clear();
  int completions = 0;
  auto count = [&](const std::optional<Error>& e) { completions += !e; };
  call->setTolvaneCookie({});
  call->setCaptionsEnabled(true);
  call->setCaptionDisplayLanguage(3, 4);
  call->enableCaptions(5, 6);
  call->setCloudDenoiserEnabled(true);
  call->setMobileDenoiserEnabled(false, count);
  call->setCloudBlurRadius(9);
  call->setReactionsEnabled(true, count);
  call->sendReaction({}, count);
  call->setK12vSyncEnabled(true, count);
  call->sendK12vSyncUpdate({}, count);
  call->requestVideoLayout({}, count);
  EXPECT_EQ(signaling_->calls,
            (std::vector<std::string>{"setTolvaneCookie", "setCaptionsEnabled(1)", "setCaptionDisplayLanguage(3,4)",
                                      "enableCaptionsWithDisplayLanguage(5,6)", "setCloudDenoiserEnabled(1)",
                                      "setMobileDenoiserEnabled(0)", "setCloudBackgroundBlurRadius(9)",
                                      "setReactionsEnabled(1)", "sendReaction", "setK12vSyncEnabled(1)",
                                      "sendK12vSyncUpdate", "sendViewerRpcRequest(1,Sending Viewer RPC.)"}));
  EXPECT_EQ(completions, 6);

  EXPECT_TRUE(call->isParticipantMuted("muted", 1));
  EXPECT_TRUE(call->isParticipantMuted("muted", 7)) << "any non-zero type asks for video";
  EXPECT_FALSE(call->isParticipantMuted("muted", 0));
  EXPECT_FALSE(call->isVideoCroppable("fixed"));
  EXPECT_TRUE(call->participants().empty());
}

TEST_F(BOJTolvaneCallTest, AudioStateMapsToTheSignallingSidesValues) {
  auto call = makeCall();
  const std::pair<BOJAudioState, std::string> cases[] = {
      {BOJAudioState::kDisabled, "setAudioState(2)"},
      {BOJAudioState::kSendOnly, "setAudioState(1)"},
      {BOJAudioState::kSendAndReceive, "setAudioState(0)"},
  };
  for (const auto& [state, expected] : cases) {
    SCOPED_TRACE(expected);
    call->setAudioState(state, [](bool) {});
    EXPECT_EQ(signaling_->calls.back(), expected);
  }
}

TEST_F(BOJTolvaneCallTest, IncomingPlayoutMuteOnlyWhilePreparedToConnected) {
  using S = BOJTolvaneCallState;
  for (S state : {S::kInitial, S::kReadyForJoin, S::kJoining, S::kConnected, S::kDisconnected, S::kLeft}) {
    SCOPED_TRACE(static_cast<int>(state));
    auto call = makeCall();
    call->setCallState(state);
    std::optional<bool> result;
    call->muteIncomingAudioPlayout(true, [&](bool ok) { result = ok; });
    bool allowed = state == S::kReadyForJoin || state == S::kJoining || state == S::kConnected;
    EXPECT_EQ(result, allowed);
    EXPECT_EQ(signaling_->calls.size(), allowed ? 1u : 0u);
  }
}

TEST_F(BOJTolvaneCallTest, LogUploadReportsItsOutcome) {
  struct Case {
    const char* name;
    bool supportServer;
    uint64_t restCode;
    std::optional<std::string> supportError;
    int32_t impression;
    int32_t number;
    std::string text;
  };
  const Case cases[] = {
      {"rest success", false, 0, std::nullopt, 3512, 0, ""},
      {"rest failure", false, 1001, std::nullopt, 3511, 1001, ""},
      {"support success", true, 0, std::nullopt, 3512, 0, ""},
      {"support failure", true, 0, "unavailable", 3511, 0, "unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bramwisp_ = std::make_shared<FakeBramwispManager>();
    options_ = std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
    options_->set_log_stats_to_support_server(c.supportServer);
    auto support = std::make_shared<CallTestSupportClient>();
    if (c.supportError) support->error = Error("test", 14, {{kErrorLocalizedDescriptionKey, *c.supportError}});
    BOJTolvaneCallInfo info;
    info.rtcSupportClient = support;
    auto call = makeCall(info);
    auto rest = std::make_shared<CallTestLoksetClient>();
    rest->code = c.restCode;
    call->setLoksetClient(rest);
    call->didReceiveCloudSessionID("cloud-1");
    call->uploadLogData({}, "");
    MainRunLoop::runUntilIdle();

    if (c.supportServer) {
      EXPECT_EQ(support->sessionIDs, std::vector<std::string>{"cloud-1"});
      EXPECT_EQ(support->timeouts, std::vector<int64_t>{-1});
      EXPECT_TRUE(rest->paths.empty());
    } else {
      ASSERT_EQ(rest->paths, std::vector<std::string>{"media_sessions/log?alt=proto"});
      chat::frontend::tolvanes::MediaSessionLogRequest sent;
      ASSERT_TRUE(sent.ParseFromString(rest->requests[0]));
      EXPECT_EQ(sent.session_id(), "cloud-1");
      EXPECT_EQ(sent.log_data().log_source(), 58);
      EXPECT_FALSE(sent.has_request_header());
    }
    auto entries = impressionEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type(), c.impression);
    EXPECT_EQ(entries[0].additional_data().num_value(), c.number);
    EXPECT_EQ(entries[0].additional_data().str_value(), c.text);
  }
}

TEST_F(BOJTolvaneCallTest, PreparedLogEntriesCarryTheMeetingOnceJoining) {
  auto call = makeCall();
  chat::logging::TolvaneLogEntry before;
  call->onTolvaneLogEntryPrepared(before);
  EXPECT_FALSE(before.has_tolvane_identifier());

  call->prepare(0, callTestMeetingId());
  call->join(callTestResolveInfo());
  chat::logging::TolvaneLogEntry after;
  call->onTolvaneLogEntryPrepared(after);
  EXPECT_EQ(after.tolvane_identifier().meeting_space_id(), "space-1");
  EXPECT_EQ(after.tolvane_identifier().meeting_code(), "abc-defg-hij");
  EXPECT_EQ(call->tolvaneID(), "call-1");
}

}  // namespace
