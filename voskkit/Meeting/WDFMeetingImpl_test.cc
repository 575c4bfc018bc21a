#include "voskkit/Meeting/WDFMeetingImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PubSubTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;
using JS = v1::MeetingDevice;

class MeetingTestImpressions : public WDFImpressionReporter {
 public:
  void reportImpressionWithFields(int32_t type, const WDFImpressionFields& fields) override {
    types.push_back(type);
    data.push_back(fields.additionalData);
  }
  int count(int32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
  std::vector<int32_t> types;
  std::vector<std::string> data;
};

// Answers every acknowledgement request at once with |result|.
class MeetingTestStreamingHelper : public WDFMeetingStreamingHelperInterface {
 public:
  bool isRecording() const override { return false; }
  bool isBroadcasting() const override { return false; }
  void addAcksToJoiningDevice(std::shared_ptr<FEKMeetingDevice> device,
                              std::function<void(WDFAddAcksResult)> completion) override {
    ++ackRequests;
    completion(result);
  }
  Promise<Void> getAckDetailIfNeeded() override { return Promise<Void>::resolved(); }
  WDFAddAcksResult result = WDFAddAcksResultSuccess;
  int ackRequests = 0;
};

class MeetingTestModeration : public WDFMultiModerationHelperInterface {
 public:
  void setLocalDevice(WDFMeetingDeviceRef device) override { devices.push_back(std::move(device)); }
  std::vector<WDFMeetingDeviceRef> devices;
};

class MeetingTestDelegate : public WDFMeetingDelegate {
 public:
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    return Promise<std::vector<WDFStreamingInfo>>::withValue(infos);
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return {}; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo>) override {}
  std::optional<std::string> displayName() const override { return name; }
  std::optional<std::string> name;
};

// Records every event the meeting publishes, by class name.
class MeetingTestRecorder : public PSObject {
 public:
  std::vector<std::string> names;
  std::vector<PSEventRef> events;
  int count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
  template <class E>
  std::shared_ptr<const E> last() const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (auto e = std::dynamic_pointer_cast<const E>(*it)) return e;
    }
    return nullptr;
  }
};

struct MeetingTestOptions {
  bool guest = false;
  int32_t knockingTimeoutSeconds = 10;
  bool terminateOnFatalSyncError = false;
  double pushReorderTimeout = 0;
  WDFRequestRetryPolicy retryPolicy = WDFRequestRetryPolicy::defaultRetryPolicy();
  bool enablePolls = false;
};

class WDFMeetingImplTest : public ::testing::Test {
 public:
  WDFMeetingImplTest() {
    MainRunLoop::markMainThread();
    deps->joinLatencyMarkReporter = marks;
    deps->firstRemoteMediaTracer = tracer;
    deps->impressionReporter = impressions;
    deps->streamingHelper = streaming;
    deps->multiModerationHelper = moderation;
  }
  ~WDFMeetingImplTest() override {
    meeting.reset();
    pump();
  }

  void make(MeetingTestOptions options = {}) {
    lokset->guest = options.guest;
    call = FakeTolvaneCall::make(lokset);
    deps->call = call;
    WDFMeetingInfoBuilder builder(lokset);
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions callOptions;
    callOptions.set_knocking_timeout_seconds(options.knockingTimeoutSeconds);
    callOptions.set_enable_polls(options.enablePolls);
    builder.videoCallOptions =
        std::make_shared<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>(callOptions);
    builder.isTerminateMeetingFromFatalRPCErrorEnabled = options.terminateOnFatalSyncError;
    builder.pushReorderTimeout = options.pushReorderTimeout;
    builder.retryPolicy = options.retryPolicy;
    builder.uuidPerAppInstall = "install-uuid";
    meeting = WDFMeetingImpl::make({builder.build(), delegate, deps});
    meeting->addSubscriber(recorder, PSEvent::staticEventClass(),
                           [this](const std::shared_ptr<PSObject>&, const PSEventRef& event) {
                             recorder->names.push_back(event->eventClass().name);
                             recorder->events.push_back(event);
                           });
  }

  static void pump() { MainRunLoop::runUntilIdle(); }
  void advance(double seconds) {
    clock->advance(std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds)));
    pump();
  }

  static WDFMeetingSpaceRef space() {
    auto s = std::make_shared<v1::MeetingSpace>();
    s->set_meeting_space_id("spaces/s1");
    s->set_meeting_code("abc-defg-hij");
    return s;
  }
  static WDFMeetingDeviceRef device(int32_t joinState) {
    auto d = std::make_shared<v1::MeetingDevice>();
    d->set_meeting_device_id("devices/d1");
    d->set_join_state(static_cast<v1::MeetingDevice_JoinState>(joinState));
    return d;
  }

  FakeDeviceCollection& devices() { return *deps->collections->devices; }
  FakeSpaceCollection& spaces() { return *deps->collections->space; }

  void sessionReady() {
    call->publish<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(std::string("session-1"));
    pump();
  }
  // join() by code with the space resolved and the media session ready.
  void joinUntilDeviceCreated() {
    meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
    spaces().succeed(0, space());
    sessionReady();
    ASSERT_EQ(devices().creates.size(), 1u);
  }
  void answerCreate(int32_t joinState) {
    devices().succeedCreate(devices().creates.size() - 1, device(joinState));
    pump();
  }
  // Answers the last progress check with the local device in |joinState|.
  void answerCheck(int32_t joinState) {
    auto answer = device(joinState);
    devices().local = answer;
    devices().lists.back().completion({answer}, std::nullopt);
    pump();
  }
  void answerLastUpdate(int32_t newLocalState) {
    devices().local = device(newLocalState);
    devices().updates.back().promise.resolve(WDFRequestResult{});
    pump();
  }
  // The call reports that it ended, as it does after leave().
  void callEnds(int32_t endCause = 0, int32_t startupEventCode = 0) {
    call->ended = true;
    call->publish<BOJTolvaneCallLeftEvent>(endCause, startupEventCode, 0.0);
    pump();
  }
  const std::vector<int32_t>& markList() const { return marks->marks; }
  bool hasMark(int32_t m) const { return std::count(markList().begin(), markList().end(), m) > 0; }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<FakeMeetingDependenciesFactory> deps = std::make_shared<FakeMeetingDependenciesFactory>();
  std::shared_ptr<FakeJoinLatencyMarkReporter> marks = std::make_shared<FakeJoinLatencyMarkReporter>();
  std::shared_ptr<FakeFirstRemoteMediaTracer> tracer = std::make_shared<FakeFirstRemoteMediaTracer>();
  std::shared_ptr<MeetingTestImpressions> impressions = std::make_shared<MeetingTestImpressions>();
  std::shared_ptr<MeetingTestStreamingHelper> streaming = std::make_shared<MeetingTestStreamingHelper>();
  std::shared_ptr<MeetingTestModeration> moderation = std::make_shared<MeetingTestModeration>();
  std::shared_ptr<MeetingTestDelegate> delegate = std::make_shared<MeetingTestDelegate>();
  std::shared_ptr<FakeLoksetClientDelegate> lokset = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<MeetingTestRecorder> recorder = std::make_shared<MeetingTestRecorder>();
  std::shared_ptr<FakeTolvaneCall> call;
  std::shared_ptr<WDFMeetingImpl> meeting;
};

// ---- Join roads ----

// The resolve answer and the media-session id race; whichever comes second
// creates the device, exactly once.
TEST_F(WDFMeetingImplTest, JoinByCodeCreatesTheDeviceOnceInEitherOrder) {
  for (bool spaceFirst : {true, false}) {
    SCOPED_TRACE(spaceFirst ? "space first" : "media session first");
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    deps->joinLatencyMarkReporter = marks = std::make_shared<FakeJoinLatencyMarkReporter>();
    deps->streamingHelper = streaming;
    deps->multiModerationHelper = moderation;
    recorder = std::make_shared<MeetingTestRecorder>();
    make();
    meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
    ASSERT_EQ(call->prepares.size(), 1u);
    ASSERT_EQ(spaces().requests.size(), 1u);
    EXPECT_EQ(spaces().requests[0].kind, FakeSpaceCollection::Kind::kResolveCode);
    EXPECT_EQ(spaces().requests[0].argument, "abc-defg-hij");
    if (spaceFirst) {
      spaces().succeed(0, space());
      pump();
      EXPECT_TRUE(devices().creates.empty());
      sessionReady();
    } else {
      sessionReady();
      EXPECT_TRUE(devices().creates.empty());
      spaces().succeed(0, space());
      pump();
    }
    ASSERT_EQ(devices().creates.size(), 1u);
    EXPECT_EQ(devices().creates[0].meetingSpaceID, "spaces/s1");
    EXPECT_EQ(devices().creates[0].cloudMediaSessionID, "session-1");
    EXPECT_EQ(devices().creates[0].joinState, JS::JOINED);
    EXPECT_FALSE(devices().creates[0].displayName.has_value());

    answerCreate(JS::JOINED);
    ASSERT_EQ(call->joins.size(), 1u);
    EXPECT_EQ(call->joins[0].localParticipantID, "devices/d1");
    EXPECT_EQ(call->joins[0].meetingSpaceID, "spaces/s1");
    EXPECT_EQ(call->joins[0].meetingCode, "abc-defg-hij");
    EXPECT_FALSE(call->joins[0].syntheticID.has_value());
    EXPECT_EQ(recorder->count("WDFLocalDeviceJoinedEvent"), 1);

    call->publish<BOJTolvaneCallJoinedEvent>();
    pump();
    EXPECT_TRUE(meeting->isJoined());
    EXPECT_EQ(recorder->count("WDFMeetingJoinedEvent"), 1);
    EXPECT_EQ(markList(), (std::vector<int32_t>{609, 603, 604, 606, 607, 610}));
    meeting.reset();
    pump();
  }
}

TEST_F(WDFMeetingImplTest, NoCallMeansNoMeeting) {
  // A factory that cannot make the call yields no meeting instead of one
  // that would use a missing call.
  deps->failToMakeCall = true;
  WDFMeetingInfoBuilder builder(lokset);
  builder.videoCallOptions = std::make_shared<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
  EXPECT_EQ(WDFMeetingImpl::make({builder.build(), delegate, deps}), nullptr);
}

// The call the meeting makes reaches the media REST front of the meeting's
// environment (or the one set in its place), and a meeting without an
// account's delegate uses the fallback one everywhere, its own otherwise.
TEST_F(WDFMeetingImplTest, MadeCallGetsTheRestBaseURLAndTheDelegateInUse) {
  auto fallback = std::make_shared<FakeLoksetClientDelegate>();
  struct Case {
    const char* name;
    bool ownDelegate;
    std::string restOverride;
  };
  const Case cases[] = {
      {"own delegate, table URL", true, ""},
      {"no delegate, overridden URL", false, "http://127.0.0.1:9/tolvanes/v1ios/"},
  };
  WDFMeetingImpl::setFallbackAuthDelegate(fallback);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WDFEnvironmentUtil::setLoksetBaseURLOverride(c.restOverride));
    auto made = std::make_shared<FakeMeetingDependenciesFactory>();
    WDFMeetingInfoBuilder builder(c.ownDelegate ? std::shared_ptr<BOJLoksetClientDelegate>(lokset) : nullptr);
    builder.videoCallOptions = std::make_shared<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
    builder.mediaClientEnvironment = 3;
    auto info = builder.build();
    auto made_meeting = WDFMeetingImpl::make({info, delegate, made});
    ASSERT_TRUE(made_meeting);
    EXPECT_EQ(made->callLoksetBaseURL, c.restOverride.empty() ? WDFEnvironmentUtil::tolvanesLoksetBaseURLForEnvironment(3)
                                                               : c.restOverride);
    const std::shared_ptr<BOJLoksetClientDelegate> expected =
        c.ownDelegate ? std::shared_ptr<BOJLoksetClientDelegate>(lokset) : fallback;
    EXPECT_EQ(made->callAuthDelegate, expected);
    EXPECT_EQ(made_meeting->meetingInfo()->authDelegate, expected);
  }
  WDFMeetingImpl::setFallbackAuthDelegate(nullptr);
  WDFEnvironmentUtil::setLoksetBaseURLOverride("");
}

TEST_F(WDFMeetingImplTest, PreJoinThenJoinUpdatesTheHiddenDevice) {
  make();
  meeting->joinGreenroom(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
  spaces().succeed(0, space());
  sessionReady();
  ASSERT_EQ(devices().creates.size(), 1u);
  EXPECT_EQ(devices().creates[0].joinState, JS::HIDDEN);
  answerCreate(JS::HIDDEN);
  EXPECT_TRUE(meeting->isInGreenroom());
  EXPECT_EQ(recorder->count("WDFMeetingJoinedGreenroomEvent"), 1);
  EXPECT_EQ(deps->collections->startSyncingCalls, 1);
  EXPECT_EQ(tracer->log.front(), "begin 11");
  EXPECT_NE(std::find(tracer->log.begin(), tracer->log.end(), "path 1"), tracer->log.end());

  // A second target is ignored: the pre-join stage's stays.
  meeting->join(WDFMeetingJoinInfo::withCode("other-code"));
  EXPECT_EQ(meeting->meetingJoinInfo()->meetingCode, "abc-defg-hij");
  ASSERT_EQ(devices().updates.size(), 1u);
  EXPECT_EQ(devices().updates[0].device->join_state(), JS::JOINED);
  EXPECT_EQ(devices().updates[0].device->meeting_device_id(), "devices/d1");
  EXPECT_EQ(streaming->ackRequests, 1);
  EXPECT_EQ(devices().creates.size(), 1u);
  answerLastUpdate(JS::JOINED);
  EXPECT_EQ(call->joins.size(), 1u);
}

TEST_F(WDFMeetingImplTest, NewMeetingCreatesTheSpaceAndAnnouncesIt) {
  make();
  meeting->joinNewMeeting();
  ASSERT_EQ(spaces().requests.size(), 1u);
  EXPECT_EQ(spaces().requests[0].kind, FakeSpaceCollection::Kind::kCreate);
  sessionReady();
  spaces().succeed(0, space());
  pump();
  EXPECT_EQ(recorder->count("WDFMeetingCreatedEvent"), 1);
  EXPECT_EQ(devices().creates.size(), 1u);
  EXPECT_TRUE(hasMark(600) && hasMark(601));
  EXPECT_EQ(impressions->data.at(0), "New Meeting");
  EXPECT_TRUE(meeting->isNewMeeting());
}

TEST_F(WDFMeetingImplTest, GuestPreparesOnlyAfterTheFirstTokenAndCreatesWithItsName) {
  make({.guest = true});
  meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
  EXPECT_TRUE(call->prepares.empty());
  EXPECT_TRUE(meeting->isWaitingForToken());
  deps->headerManager->setToken({"5;cookie", 5, "cookie"});
  pump();
  EXPECT_EQ(call->prepares.size(), 1u);
  ASSERT_EQ(call->cookies.size(), 1u);  // a guest in the initial state gets it
  EXPECT_EQ(call->cookies[0].cookie, "cookie");
  spaces().succeed(0, space());
  sessionReady();
  EXPECT_TRUE(devices().creates.empty());  // waits for the embedder

  delegate->name = "Ada";
  meeting->createMeetingDevice(nullptr);
  ASSERT_EQ(devices().creates.size(), 1u);
  EXPECT_EQ(devices().creates[0].displayName, "Ada");
  answerCreate(JS::JOINED);
  ASSERT_EQ(call->joins.size(), 1u);
  EXPECT_EQ(call->joins[0].syntheticID, "install-uuid");
}

// Fault: a guest without a usable name used to wait forever.
TEST_F(WDFMeetingImplTest, GuestWithoutUsableNameLeavesInsteadOfWaiting) {
  for (std::optional<std::string> name : {std::optional<std::string>(), std::optional<std::string>(""),
                                          std::optional<std::string>("  \t ")}) {
    SCOPED_TRACE(name.value_or("<none>"));
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    make({.guest = true});
    delegate->name = name;
    meeting->createMeetingDevice(nullptr);
    EXPECT_TRUE(devices().creates.empty());
    EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonUnexpectedCodepath);
    EXPECT_EQ(call->leaves.size(), 1u);
    meeting.reset();
    pump();
  }
}

// The target is resolved by chat group, else code, else link; the call is
// prepared with the link, else the code (none for a chat group alone).
TEST_F(WDFMeetingImplTest, JoinTargetPrefersChatGroupThenCodeThenLink) {
  using Kind = FakeSpaceCollection::Kind;
  struct Case {
    const char* name;
    WDFMeetingJoinInfo info;
    Kind kind;
    std::string argument;
    bool isAudioCall;
    std::string preparedId;  // "<type>:<value>", "" for no id
  };
  auto info = [](std::string chat, std::string code, std::string url, bool audio) {
    WDFMeetingJoinInfo i;
    i.tolvanesChatGroupID = std::move(chat);
    i.meetingCode = std::move(code);
    i.meetingURL = std::move(url);
    i.isAudioCall = audio;
    return i;
  };
  const std::string link = "https://meet.example/abc-defg-hij";
  const Case cases[] = {
      {"chat group, code and link", info("chat-1", "abc-defg-hij", link, true), Kind::kResolveChatGroup, "chat-1", true,
       "1:" + link},
      {"chat group and code", info("chat-1", "abc-defg-hij", "", false), Kind::kResolveChatGroup, "chat-1", false,
       "2:abc-defg-hij"},
      {"chat group alone", info("chat-1", "", "", true), Kind::kResolveChatGroup, "chat-1", true, ""},
      {"code and link", info("", "abc-defg-hij", link, true), Kind::kResolveCode, "abc-defg-hij", false, "1:" + link},
      {"link alone", info("", "", link, false), Kind::kResolveURL, link, false, "1:" + link},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    make();
    meeting->join(c.info);
    ASSERT_EQ(spaces().requests.size(), 1u);
    EXPECT_EQ(spaces().requests[0].kind, c.kind);
    EXPECT_EQ(spaces().requests[0].argument, c.argument);
    EXPECT_EQ(spaces().requests[0].isAudioCall, c.isAudioCall);
    ASSERT_EQ(call->prepares.size(), 1u);
    com::zintra::wolk::mediaengines::sdk::MeetingId prepared;
    ASSERT_TRUE(prepared.ParseFromString(call->prepares[0].serializedMeetingId));
    EXPECT_EQ(
        prepared.has_vosk_id() ? std::to_string(prepared.vosk_id().type()) + ":" + prepared.vosk_id().value() : "",
        c.preparedId);
    meeting.reset();
    pump();
  }
}

// A failed resolve marks the join as failed only while joining (611 before
// 605), leaves with the resolve's reason, and reports the marks once when
// the call has ended; a media-session id arriving afterwards creates nothing.
TEST_F(WDFMeetingImplTest, FailedResolveMarksTheJoinAndReportsOnce) {
  for (bool preJoin : {false, true}) {
    SCOPED_TRACE(preJoin ? "pre-join" : "join");
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    deps->joinLatencyMarkReporter = marks = std::make_shared<FakeJoinLatencyMarkReporter>();
    deps->impressionReporter = impressions = std::make_shared<MeetingTestImpressions>();
    recorder = std::make_shared<MeetingTestRecorder>();
    make();
    if (preJoin) {
      meeting->joinGreenroom(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
    } else {
      meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
    }
    spaces().fail(0, WDFMakeGRPCError(5, "not found"));
    pump();
    EXPECT_EQ(markList(), (preJoin ? std::vector<int32_t>{603, 605} : std::vector<int32_t>{609, 603, 611, 605}));
    EXPECT_EQ(meeting->leaveHandler()->leaveContext().rfind("LEAVE_FROM_REQUEST_FAILED;RequestType:5,", 0), 0u);
    EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonMeetingNotFound);
    EXPECT_EQ(impressions->count(3554), 1);
    ASSERT_EQ(call->leaves.size(), 1u);
    EXPECT_EQ(call->leaves[0].startupEventCode, 217);
    EXPECT_EQ(marks->reportsSent, 0);  // not before the call has ended

    sessionReady();
    EXPECT_TRUE(devices().creates.empty());
    callEnds(call->leaves[0].endCause, call->leaves[0].startupEventCode);
    // The call that never connected ends with a cause: one more 611.
    EXPECT_EQ(markList(),
              (preJoin ? std::vector<int32_t>{603, 605, 611} : std::vector<int32_t>{609, 603, 611, 605, 611}));
    EXPECT_EQ(marks->reportsSent, 1);
    EXPECT_EQ(recorder->count("WDFMeetingLeftEvent"), 1);
    EXPECT_EQ(recorder->last<WDFMeetingLeftEvent>()->reason(), WDFMeetingLeftReasonMeetingNotFound);
    meeting.reset();
    pump();
  }
}

// A second media-session id with a device in place tells the server about
// the new session; a failure of that update leaves as a device request.
// Fault: a guest who made its device and asked to join before the call had
// its first media session was never joined.
TEST_F(WDFMeetingImplTest, GuestJoinBeforeTheMediaSessionJoinsOnceTheSessionIsKnown) {
  make({.guest = true});
  meeting->joinGreenroom(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
  deps->headerManager->setToken({"5;cookie", 5, "cookie"});
  pump();
  spaces().succeed(0, space());
  delegate->name = "Ada";
  meeting->createMeetingDevice(nullptr);
  ASSERT_EQ(devices().creates.size(), 1u);
  answerCreate(JS::LOBBY);
  ASSERT_TRUE(meeting->isInGreenroom());

  meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
  EXPECT_TRUE(devices().updates.empty());  // no session to join with yet
  sessionReady();
  ASSERT_EQ(devices().updates.size(), 1u);
  EXPECT_EQ(devices().updates[0].device->cloud_session_id(), "session-1");
  devices().updates[0].promise.resolve(WDFRequestResult{});
  pump();
  ASSERT_EQ(devices().updates.size(), 2u);
  EXPECT_EQ(devices().updates[1].device->join_state(), JS::JOINED);
  answerLastUpdate(JS::JOINED);
  EXPECT_EQ(call->joins.size(), 1u);
  EXPECT_EQ(devices().creates.size(), 1u);
}

TEST_F(WDFMeetingImplTest, FailoverUpdatesTheDeviceAndLeavesWhenThatFails) {
  for (bool updateFails : {false, true}) {
    SCOPED_TRACE(updateFails ? "update fails" : "update succeeds");
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    deps->impressionReporter = impressions = std::make_shared<MeetingTestImpressions>();
    make();
    joinUntilDeviceCreated();
    answerCreate(JS::JOINED);
    call->joined = true;
    call->publish<BOJTolvaneCallJoinedEvent>();
    pump();

    call->publish<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(std::string("session-2"));
    pump();
    EXPECT_EQ(meeting->cloudMediaSessionID(), "session-2");
    EXPECT_EQ(devices().creates.size(), 1u);
    ASSERT_EQ(devices().updates.size(), 1u);
    EXPECT_EQ(devices().updates[0].device->ShortDebugString(),
              "meeting_device_id: \"devices/d1\" cloud_session_id: \"session-2\"");
    if (updateFails) {
      devices().updates[0].promise.reject(WDFMakeGRPCError(14, "unavailable"));
      MainRunLoop::runUntil([&] { return meeting->leaveHandler()->hasHandledLeaveCall(); });
      EXPECT_EQ(meeting->leaveHandler()->leaveContext().rfind("LEAVE_FROM_REQUEST_FAILED;RequestType:1,", 0), 0u);
      EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonNoConnectivity);
      EXPECT_EQ(impressions->count(3526), 1);
      ASSERT_EQ(call->leaves.size(), 1u);
      EXPECT_EQ(call->leaves[0].startupEventCode, 0);  // the call had joined
      EXPECT_EQ(call->leaves[0].endCause, 10);
    } else {
      devices().updates[0].promise.resolve(WDFRequestResult{});
      pump();
      EXPECT_FALSE(meeting->leaveHandler()->hasHandledLeaveCall());
      EXPECT_TRUE(call->leaves.empty());
      EXPECT_TRUE(meeting->isJoined());
    }
    meeting.reset();
    pump();
  }
}

// ---- What the server's join state leads to ----

TEST_F(WDFMeetingImplTest, DeviceJoinStateDispatch) {
  struct Case {
    int32_t joinState;
    const char* expected;  // "join", "prejoin", "knock", "wait", "resend", "leave"
  };
  const Case cases[] = {{0, "leave"}, {1, "join"},  {2, "prejoin"}, {3, "knock"},   {4, "leave"},
                        {5, "prejoin"}, {6, "leave"}, {7, "leave"},  {8, "leave"},   {9, "resend"},
                        {10, "leave"}, {11, "leave"}, {12, "leave"}, {13, "wait"},   {14, "wait"},
                        {99, "leave"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joinState);
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    deps->streamingHelper = streaming;
    recorder = std::make_shared<MeetingTestRecorder>();
    make();
    joinUntilDeviceCreated();
    answerCreate(c.joinState);
    const std::string expected = c.expected;
    EXPECT_EQ(call->joins.size(), expected == "join" ? 1u : 0u);
    EXPECT_EQ(recorder->count("WDFMeetingJoinedGreenroomEvent"), expected == "prejoin" ? 1 : 0);
    EXPECT_EQ(meeting->isKnocking(), expected == "knock");
    EXPECT_EQ(meeting->isWaiting(), expected == "wait");
    EXPECT_EQ(devices().updates.size(), expected == "resend" ? 1u : 0u);
    EXPECT_EQ(meeting->leaveHandler()->hasHandledLeaveCall(), expected == "leave");
    if (expected == "leave") {
      EXPECT_EQ(meeting->leaveHandler()->leaveContext().rfind("FAILED_TO_PROCESS_LOCAL_DEVICE", 0), 0u);
    }
    meeting.reset();
    pump();
  }
}

// With a knocking limit of N the meeting accepts N knocking answers and
// times out at the next, after N * 3 s.
TEST_F(WDFMeetingImplTest, KnockingLimits) {
  struct Case {
    int32_t timeoutSeconds;
    int64_t limit;
    const char* waitTime;
  };
  for (const Case& c : {Case{90, 30, "90.000000"}, Case{10, 3, "9.000000"}, Case{7, 2, "6.000000"},
                        Case{2, 0, "0.000000"}, Case{0, 0, "0.000000"}}) {
    SCOPED_TRACE(c.timeoutSeconds);
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    deps->joinLatencyMarkReporter = marks = std::make_shared<FakeJoinLatencyMarkReporter>();
    recorder = std::make_shared<MeetingTestRecorder>();
    make({.knockingTimeoutSeconds = c.timeoutSeconds});
    EXPECT_EQ(meeting->maxKnockingProgressChecks(), c.limit);
    joinUntilDeviceCreated();
    answerCreate(JS::KNOCKING);
    for (int64_t check = 0; check < c.limit; ++check) {
      ASSERT_TRUE(meeting->isKnocking());
      advance(3.0);
      ASSERT_EQ(devices().lists.size(), static_cast<size_t>(check + 1));
      answerCheck(JS::KNOCKING);
    }
    EXPECT_FALSE(meeting->isKnocking());
    EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonKnockTimeout);
    EXPECT_EQ(meeting->leaveHandler()->leaveContext(), std::string("KNOCKING_TIMED_OUT;WaitTime:") + c.waitTime);
    EXPECT_EQ(recorder->count("WDFMeetingKnockingStartedEvent"), c.limit > 0 ? 1 : 0);
    if (c.limit > 0) EXPECT_FALSE(recorder->last<WDFMeetingKnockingStoppedEvent>()->knockAccepted());
    EXPECT_EQ(hasMark(1745), c.limit > 0);
    advance(3.0);  // no further check is armed
    EXPECT_EQ(devices().lists.size(), static_cast<size_t>(c.limit));
    meeting.reset();
    pump();
  }
}

TEST_F(WDFMeetingImplTest, KnockingAdmittedJoinsTheCall) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::KNOCKING);
  advance(3.0);
  answerCheck(JS::JOINED);
  EXPECT_TRUE(hasMark(1746));
  ASSERT_EQ(call->joins.size(), 1u);
  auto stopped = recorder->last<WDFMeetingKnockingStoppedEvent>();
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(stopped->knockAccepted());
  // Joined first, then the knock ends.
  auto joined = std::find(recorder->names.begin(), recorder->names.end(), "WDFLocalDeviceJoinedEvent");
  auto knockEnd = std::find(recorder->names.begin(), recorder->names.end(), "WDFMeetingKnockingStoppedEvent");
  EXPECT_LT(joined, knockEnd);
}

// Fault: a failed check while waiting used to stop checking for good.
TEST_F(WDFMeetingImplTest, WaitingSurvivesAFailedCheckAndEndsWhenAdmitted) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::WAITING);
  EXPECT_TRUE(meeting->isWaiting());
  advance(3.0);
  ASSERT_EQ(devices().lists.size(), 1u);
  answerCheck(JS::MISSING_CSE_KEY);  // still waiting: begins only once
  EXPECT_EQ(impressions->count(8173), 1);
  advance(3.0);
  ASSERT_EQ(devices().lists.size(), 2u);
  devices().lists.back().completion({}, WDFMakeGRPCError(14, "unavailable"));
  pump();
  advance(3.0);
  ASSERT_EQ(devices().lists.size(), 3u);
  answerCheck(JS::JOINED);
  EXPECT_EQ(impressions->count(8174), 1);
  EXPECT_FALSE(meeting->isWaiting());
  EXPECT_EQ(recorder->count("WDFMeetingWaitingStoppedEvent"), 1);
  EXPECT_EQ(call->joins.size(), 1u);
}

// Fault: re-sends after missing prerequisites used to go on forever.
TEST_F(WDFMeetingImplTest, MissingPrerequisitesResendsAreBoundedByTheRetryPolicy) {
  make({.retryPolicy = WDFRequestRetryPolicy(3, 1.0, 2.0f)});
  joinUntilDeviceCreated();
  answerCreate(JS::MISSING_PREREQUISITES);
  ASSERT_EQ(devices().updates.size(), 1u);  // the first at once
  answerLastUpdate(JS::MISSING_PREREQUISITES);
  EXPECT_EQ(devices().updates.size(), 1u);
  advance(1.0);
  ASSERT_EQ(devices().updates.size(), 2u);
  answerLastUpdate(JS::MISSING_PREREQUISITES);
  advance(1.0);
  EXPECT_EQ(devices().updates.size(), 2u);
  advance(1.0);
  ASSERT_EQ(devices().updates.size(), 3u);
  EXPECT_EQ(devices().updates[2].device->join_state(), JS::JOINED);
  answerLastUpdate(JS::MISSING_PREREQUISITES);
  EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonUnsupportedFeature);
  ASSERT_EQ(call->leaves.size(), 1u);
  EXPECT_EQ(call->leaves[0].startupEventCode, 259);
  advance(10.0);
  EXPECT_EQ(devices().updates.size(), 3u);
}

TEST_F(WDFMeetingImplTest, LobbyWhileJoiningEntersThePreJoinStageButKeepsJoining) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::LOBBY);
  EXPECT_EQ(recorder->count("WDFMeetingJoinedGreenroomEvent"), 1);
  EXPECT_EQ(deps->collections->startSyncingCalls, 1);
  EXPECT_EQ(meeting->joinTracker().currentState(), WDFMeetingJoinStateJoining);
}

// ---- Token, conference and sync failures ----

TEST_F(WDFMeetingImplTest, TokenExpiryLeavesOnlyBeforeTheJoin) {
  struct Case {
    const char* name;
    std::function<void(WDFMeetingImplTest&)> reach;
    bool leaves;
  };
  const Case cases[] = {
      {"pre-join", [](WDFMeetingImplTest& t) { t.meeting->joinGreenroom(WDFMeetingJoinInfo::withCode("c")); }, true},
      {"joining", [](WDFMeetingImplTest& t) { t.meeting->join(WDFMeetingJoinInfo::withCode("c")); }, true},
      {"joined",
       [](WDFMeetingImplTest& t) {
         t.joinUntilDeviceCreated();
         t.answerCreate(JS::JOINED);
         t.call->publish<BOJTolvaneCallJoinedEvent>();
       },
       false},
      {"ended",
       [](WDFMeetingImplTest& t) {
         t.meeting->join(WDFMeetingJoinInfo::withCode("c"));
         t.meeting->leave();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    make();
    c.reach(*this);
    pump();
    const size_t leavesBefore = call->leaves.size();
    deps->headerManager->expire();
    pump();
    EXPECT_EQ(call->leaves.size() - leavesBefore, c.leaves ? 1u : 0u);
    if (c.leaves) EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonGreenroomNeedsRefresh);
    meeting.reset();
    pump();
  }
}

Error conferenceGoneError(int syncMeetingSpaceError) {
  v1::ErrorDetails details;
  details.set_sync_meeting_space_error(static_cast<v1::SyncMeetingSpaceCollectionsErrorCode>(syncMeetingSpaceError));
  return WDFMakeGRPCError(9, "gone", WDFGRPCMetadata{{"zintra.rtc.meetings.v1.errordetails-bin", details.SerializeAsString()}});
}

TEST_F(WDFMeetingImplTest, ConferenceGoneLeavesAfterThePushReorderTimeout) {
  make({.pushReorderTimeout = 2.0});
  joinUntilDeviceCreated();
  answerCreate(JS::JOINED);
  meeting->handleCollectionSyncEncounteredFatalError(conferenceGoneError(1));
  advance(1.9);
  EXPECT_TRUE(call->leaves.empty());
  advance(0.2);
  EXPECT_EQ(meeting->leaveHandler()->reason(), WDFMeetingLeftReasonConferenceGone);
  EXPECT_EQ(call->leaves.size(), 1u);
}

TEST_F(WDFMeetingImplTest, FatalSyncErrorLeavesOnlyWithTheOptionOn) {
  for (bool optionOn : {true, false}) {
    SCOPED_TRACE(optionOn);
    deps = std::make_shared<FakeMeetingDependenciesFactory>();
    deps->impressionReporter = impressions = std::make_shared<MeetingTestImpressions>();
    make({.terminateOnFatalSyncError = optionOn});
    joinUntilDeviceCreated();
    // Code 9 without the conference-gone detail is an ordinary fatal error.
    meeting->handleCollectionSyncEncounteredFatalError(conferenceGoneError(0));
    advance(5);
    EXPECT_EQ(impressions->count(7501), optionOn ? 1 : 0);
    EXPECT_EQ(call->leaves.size(), optionOn ? 1u : 0u);
    if (optionOn) {
      EXPECT_EQ(meeting->leaveHandler()->leaveContext().rfind("LEAVE_FROM_REQUEST_FAILED;RequestType:6", 0), 0u);
    }
    meeting.reset();
    pump();
  }
}

// ---- Leaving ----

// Fault: the left event (and its clean-up) used to run once per cause.
TEST_F(WDFMeetingImplTest, LeaveAfterTheJoinPublishesOneLeftEvent) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::JOINED);
  call->publish<BOJTolvaneCallJoinedEvent>();
  pump();
  advance(30);
  meeting->leave();
  ASSERT_EQ(call->leaves.size(), 1u);
  EXPECT_EQ(call->leaves[0].startupEventCode, 219);
  call->joined = true;
  callEnds(0, 0);
  callEnds(0, 0);  // a second report of the end changes nothing
  EXPECT_EQ(recorder->count("WDFMeetingLeftEvent"), 1);
  EXPECT_EQ(recorder->last<WDFMeetingLeftEvent>()->reason(), WDFMeetingLeftReasonLocalDeviceEnded);
  EXPECT_DOUBLE_EQ(recorder->last<WDFMeetingLeftEvent>()->meetingDuration(), 30.0);
  EXPECT_EQ(marks->reportsSent, 1);
  EXPECT_EQ(deps->collections->cleanUpCalls, 1);
  ASSERT_EQ(devices().updates.size(), 1u);  // the final Left update, once
  EXPECT_EQ(devices().updates[0].device->join_state(), JS::LEFT);
}

// Faults: a pending check used to run after the leave, and a late create
// answer used to be processed (a late admission joined the call).
TEST_F(WDFMeetingImplTest, LeaveBeforeTheJoinStopsEveryPendingStep) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::KNOCKING);
  meeting->leave();
  callEnds();
  advance(3.0);
  EXPECT_TRUE(devices().lists.empty());
  EXPECT_EQ(recorder->count("WDFMeetingLeftEvent"), 1);
  EXPECT_DOUBLE_EQ(recorder->last<WDFMeetingLeftEvent>()->meetingDuration(), 0.0);

  // A second meeting whose create answers after the leave.
  deps = std::make_shared<FakeMeetingDependenciesFactory>();
  recorder = std::make_shared<MeetingTestRecorder>();
  make();
  joinUntilDeviceCreated();
  meeting->leave();
  callEnds();
  answerCreate(JS::JOINED);
  EXPECT_TRUE(call->joins.empty());
  EXPECT_EQ(recorder->count("WDFLocalDeviceJoinedEvent"), 0);
  ASSERT_EQ(devices().updates.size(), 1u);
  EXPECT_EQ(devices().updates[0].device->join_state(), JS::LEFT);
}

// Fault: a join reported after the leave used to announce the meeting.
TEST_F(WDFMeetingImplTest, CallJoinedAfterTheLeavePublishesNothing) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::JOINED);
  meeting->leave();
  call->publish<BOJTolvaneCallJoinedEvent>();
  pump();
  EXPECT_EQ(recorder->count("WDFMeetingJoinedEvent"), 0);
}

TEST_F(WDFMeetingImplTest, JoinErrorEndsTheMeeting) {
  make();
  joinUntilDeviceCreated();
  answerCreate(JS::JOINED);
  call->publish<BOJTolvaneCallJoinErrorEvent>(std::string("no media"));
  pump();
  ASSERT_EQ(call->leaves.size(), 1u);
  callEnds(3, 303);  // the call's own end after the error reports nothing more
  EXPECT_EQ(recorder->count("WDFMeetingLeftEvent"), 1);
  EXPECT_EQ(marks->reportsSent, 1);
  EXPECT_EQ(meeting->leaveHandler()->leaveContext(), "TOLVANE_JOIN_ERROR;Description:no media");
  EXPECT_TRUE(hasMark(611));
}

// ---- Keys, pushes and bad input ----

// Fault: the key with no device used to process a null device.
TEST_F(WDFMeetingImplTest, KeyDataWithoutDeviceIsStoredAndReleasesAHeldBackJoin) {
  make();
  auto key = std::make_shared<const communication::meetings::cse::VexalKeyData>();
  meeting->setVexalKeyData(key);
  EXPECT_FALSE(meeting->leaveHandler()->hasHandledLeaveCall());

  deps = std::make_shared<FakeMeetingDependenciesFactory>();
  make();
  meeting->join(WDFMeetingJoinInfo::withCode("abc-defg-hij"));
  auto cse = std::make_shared<v1::MeetingSpace>(*space());
  cse->mutable_call_info()->mutable_settings()->set_cse_enabled(true);
  spaces().succeed(0, cse);
  sessionReady();
  answerCreate(JS::JOINED);
  EXPECT_TRUE(call->joins.empty());
  meeting->setVexalKeyData(key);
  pump();
  ASSERT_EQ(call->joins.size(), 1u);
  EXPECT_EQ(call->joins[0].vexalKeyData, key);
}

TEST_F(WDFMeetingImplTest, PushesReachTheirCollectionAndBadOnesAreRefused) {
  make({.enablePolls = false});
  joinUntilDeviceCreated();
  answerCreate(JS::JOINED);
  auto push = [&](std::function<void(v1::MeetingsPushNotification&)> fill, bool withUpdate = true) {
    auto p = std::make_shared<chat::frontend::tolvanes::PushNotification>();
    if (withUpdate) fill(*p->mutable_meetings_update());
    call->publish<BOJTolvaneCallMeetingsPushNotificationEvent>(
        std::shared_ptr<const chat::frontend::tolvanes::PushNotification>(p));
    pump();
  };
  pubsub_test::ScopedLogCapture logs;
  push([](auto& u) { u.mutable_devices_update(); });
  push([](auto& u) { u.mutable_space_update(); });
  push([](auto& u) { u.mutable_polls_update(); });       // polls off: dropped
  push([](auto& u) { u.mutable_recordings_update(); });  // unknown
  push([](auto&) {});                                     // no one-of set
  push([](auto&) {}, false);                              // no meetings update
  EXPECT_EQ(devices().pushes.size(), 1u);
  EXPECT_EQ(spaces().pushes.size(), 1u);
  EXPECT_TRUE(deps->collections->polls->pushes.empty());
  int unknown = 0;
  for (const auto& line : logs.lines()) unknown += line.text.find("Unknown push type.") != std::string::npos;
  EXPECT_EQ(unknown, 2);
  EXPECT_FALSE(meeting->leaveHandler()->hasHandledLeaveCall());
}

TEST_F(WDFMeetingImplTest, RequestOptionsCarryTheTokenOnlyWhenSetAndAccountHeadersWin) {
  lokset->commonHeaders = std::map<std::string, std::string>{{"X-Qalv-Meeting-Debugid", "from-account"}};
  make();
  WDFGRPCRequestOptions options = meeting->defaultRequestOptions();
  EXPECT_EQ(options.requestHeaders.count("x-qalv-meeting-token"), 0u);
  ASSERT_EQ(options.requestHeaders.count("x-qalv-meeting-debugid"), 1u);
  EXPECT_EQ(options.requestHeaders.find("x-qalv-meeting-debugid")->second, "from-account");
  deps->headerManager->token = WDFToken{"7;c", 7, "c"};
  EXPECT_EQ(meeting->defaultRequestOptions().requestHeaders.find("x-qalv-meeting-token")->second, "7;c");
}

}  // namespace
