#include "voskkit/Streaming/WDFMeetingStreamingHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PubSubTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class RecordingImpressions : public WDFImpressionReporter {
 public:
  void reportImpressionWithFields(int32_t type, const WDFImpressionFields&) override { types.push_back(type); }
  std::vector<int32_t> types;
};

// Accepts what |accept| says, or rejects when |reject| is set.
class ConsentDelegate : public WDFMeetingDelegate {
 public:
  enum class Answer { kAll, kNone, kReject };
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    offered.push_back(infos);
    if (answer == Answer::kReject) return Promise<std::vector<WDFStreamingInfo>>::withError(Error("consent", 1));
    return Promise<std::vector<WDFStreamingInfo>>::withValue(answer == Answer::kAll ? infos
                                                                                     : std::vector<WDFStreamingInfo>{});
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return unrecognized; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) override { unrecognized = std::move(infos); }
  bool announceStream(WDFStreamAnnouncement announcement) override {
    announced.push_back(announcement);
    return true;
  }

  Answer answer = Answer::kAll;
  std::vector<std::vector<WDFStreamingInfo>> offered;
  std::vector<WDFStreamingInfo> unrecognized;
  std::vector<WDFStreamAnnouncement> announced;
};

class FakeStreamingMeeting : public PSObject, public WDFStreamingHelperMeeting {
 public:
  std::shared_ptr<WDFMeetingDelegate> delegate() const override { return delegateValue; }
  std::shared_ptr<WDFImpressionReporter> impressionReporter() const override { return impressions; }
  WDFMeetingDeviceRef localDevice() const override { return collectionsValue->devices->local; }
  std::shared_ptr<WDFCollectionsPrivate> collectionsPrivate() const override { return collectionsValue; }
  std::shared_ptr<const WDFMeetingInfo> meetingInfo() const override { return info; }

  std::shared_ptr<ConsentDelegate> delegateValue = std::make_shared<ConsentDelegate>();
  std::shared_ptr<RecordingImpressions> impressions = std::make_shared<RecordingImpressions>();
  std::shared_ptr<FakeCollections> collectionsValue = std::make_shared<FakeCollections>();
  std::shared_ptr<const WDFMeetingInfo> info;
};

struct StreamingFixture {
  explicit StreamingFixture(bool fallback = false, bool passive = false) {
    WDFMeetingInfoSettings settings;
    settings.isAckFallbackEnabled = fallback;
    settings.canJoinAsPassiveViewer = passive;
    meeting->info = std::make_shared<WDFMeetingInfo>(nullptr, settings, nullptr, BOJVideoEncoderFactoryConfiguration{},
                                                     false);
    helper = WDFMeetingStreamingHelper::make(meeting);
  }
  void setLocal(const v1::MeetingDevice& device) {
    meeting->collectionsValue->devices->local = std::make_shared<v1::MeetingDevice>(device);
  }
  // Runs the join road on an empty update and returns the result.
  std::optional<WDFAddAcksResult> join(std::shared_ptr<v1::MeetingDevice> update) {
    std::optional<WDFAddAcksResult> result;
    helper->addAcksToJoiningDevice(update, [&](WDFAddAcksResult r) { result = r; });
    MainRunLoop::runUntil([&] { return result.has_value(); });
    return result;
  }

  std::shared_ptr<FakeStreamingMeeting> meeting = std::make_shared<FakeStreamingMeeting>();
  std::shared_ptr<WDFMeetingStreamingHelper> helper;
};

v1::MeetingDevice DeviceWithRecordingAck(int32_t joinState, int32_t applicationType, int32_t policy, bool training) {
  v1::MeetingDevice device;
  device.set_meeting_device_id("dev-1");
  device.set_join_state(static_cast<v1::MeetingDevice_JoinState>(joinState));
  auto* ack = device.add_recording_acks();
  ack->set_recording_id("rec-1");
  ack->set_ack_status(v1::MeetingDevice_RecordingAck::ACK_STATUS_REQUESTED);
  ack->set_application_type(static_cast<v1::RecordingApplicationType>(applicationType));
  ack->set_viewer_access_policy(static_cast<v1::BroadcastAccessPolicy>(policy));
  ack->set_training_enabled(training);
  return device;
}

v1::MeetingDevice DeviceWithRequirement(int32_t operationType, int32_t state, bool withDetail = true) {
  v1::MeetingDevice device;
  device.set_meeting_device_id("dev-1");
  device.set_join_state(v1::MeetingDevice_JoinState(3));
  auto* requirement = device.add_ack_requirements();
  requirement->set_ack_operation_type(static_cast<v1::AckOperationType>(operationType));
  requirement->set_ack_state(static_cast<v1::AckState>(state));
  if (withDetail) {
    requirement->mutable_ack_detail()->set_notification_text("Being archived");
    requirement->mutable_ack_detail()->set_short_notification_text("Archived");
  }
  return device;
}

TEST(WDFMeetingStreamingHelperTest, JoinRoadAnswersEachStreamKindWithItsStatus) {
  using Answer = ConsentDelegate::Answer;
  struct Case {
    const char* name;
    v1::MeetingDevice device;
    Answer answer;
    bool hasDelegate;
    WDFAddAcksResult result;
    std::vector<WDFStreamingInfo> offered;  // empty: the delegate is not asked
    std::string update;
    std::vector<int32_t> impressions;
  };
  const std::vector<Case> cases = {
      {"recording of an unsupported application type", DeviceWithRecordingAck(3, 0, 0, false), Answer::kAll, true,
       WDFAddAcksResultUnsupported, {}, "", {}},
      {"requirement of operation type 0, already acked", DeviceWithRequirement(0, 2), Answer::kAll, true,
       WDFAddAcksResultUnsupported, {}, "", {}},
      {"unrecognised requirement, fallback off", DeviceWithRequirement(9, 1), Answer::kAll, true,
       WDFAddAcksResultUnsupported, {}, "", {}},
      {"plain recording", DeviceWithRecordingAck(3, 1, 0, false), Answer::kAll, true, WDFAddAcksResultSuccess,
       {WDFStreamingInfo(1, 0)}, "recording_acks { recording_id: \"rec-1\" ack_status: ACK_STATUS_ACKED_FOR_RECORDING }",
       {3673}},
      {"live stream handled as a recording, training on", DeviceWithRecordingAck(3, 3, 0, true), Answer::kAll, true,
       WDFAddAcksResultSuccess, {WDFStreamingInfo(1, 1)},
       "recording_acks { recording_id: \"rec-1\" ack_status: ACK_STATUS_ACKED_FOR_RECORDING_WITH_TRAINING_ENABLED }",
       {3673}},
      {"public broadcast", DeviceWithRecordingAck(3, 4, 2, false), Answer::kAll, true, WDFAddAcksResultSuccess,
       {WDFStreamingInfo(2, 2)},
       "recording_acks { recording_id: \"rec-1\" ack_status: ACK_STATUS_ACKED_FOR_PUBLIC_BROADCAST }", {5805}},
      {"organisation broadcast", DeviceWithRecordingAck(3, 4, 1, false), Answer::kAll, true, WDFAddAcksResultSuccess,
       {WDFStreamingInfo(2, 4)}, "recording_acks { recording_id: \"rec-1\" ack_status: ACK_STATUS_ACKED_FOR_BROADCAST }",
       {4954}},
      {"transcription", DeviceWithRequirement(3, 1), Answer::kAll, true, WDFAddAcksResultSuccess,
       {WDFStreamingInfo(3, 0)}, "ack_requirements { ack_operation_type: ACK_OPERATION_TRANSCRIPTION ack_state: ACK_STATE_ACKED }",
       {8742}},
      {"nothing accepted", DeviceWithRecordingAck(3, 1, 0, false), Answer::kNone, true, WDFAddAcksResultSuccess,
       {WDFStreamingInfo(1, 0)}, "meeting_device_id: \"untouched\"", {}},
      {"consent refused", DeviceWithRecordingAck(3, 1, 0, false), Answer::kReject, true, WDFAddAcksResultFailed,
       {WDFStreamingInfo(1, 0)}, "meeting_device_id: \"untouched\"", {}},
      {"no delegate", DeviceWithRecordingAck(3, 1, 0, false), Answer::kAll, false, WDFAddAcksResultFailed, {},
       "meeting_device_id: \"untouched\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamingFixture f;
    f.setLocal(c.device);
    f.meeting->delegateValue->answer = c.answer;
    if (!c.hasDelegate) f.meeting->delegateValue = nullptr;
    auto update = std::make_shared<v1::MeetingDevice>();
    update->set_meeting_device_id("untouched");
    auto delegate = f.meeting->delegateValue;
    EXPECT_EQ(f.join(update), c.result);
    if (delegate) {
      EXPECT_EQ(delegate->offered, c.offered.empty() ? std::vector<std::vector<WDFStreamingInfo>>{}
                                                     : std::vector<std::vector<WDFStreamingInfo>>{c.offered});
    }
    if (!c.update.empty()) {
      // Untouched updates keep only their id; written ones gain the acks.
      const bool untouched = c.update.rfind("meeting_device_id", 0) == 0;
      EXPECT_EQ(update->ShortDebugString(), untouched ? c.update : "meeting_device_id: \"untouched\" " + c.update);
    }
    EXPECT_EQ(f.meeting->impressions->types, c.impressions);
  }
}

TEST(WDFMeetingStreamingHelperTest, UnrecognisedRequirementIsDescribedByTheServerTextsInEitherMode) {
  for (bool passive : {false, true}) {
    SCOPED_TRACE(passive ? "passive viewer" : "participant");
    StreamingFixture f(/*fallback=*/true, passive);
    f.setLocal(DeviceWithRequirement(9, 1));
    auto update = std::make_shared<v1::MeetingDevice>();
    EXPECT_EQ(f.join(update), WDFAddAcksResultSuccess);
    ASSERT_EQ(f.meeting->delegateValue->offered.size(), 1u);
    EXPECT_EQ(f.meeting->delegateValue->offered[0],
              std::vector<WDFStreamingInfo>{WDFStreamingInfo(5, 0, "Being archived", "Archived")});
    ASSERT_EQ(update->ack_requirements_size(), 1);
    EXPECT_EQ(static_cast<int32_t>(update->ack_requirements(0).ack_operation_type()), 9);
    EXPECT_EQ(static_cast<int32_t>(update->ack_requirements(0).ack_state()), 2);
    EXPECT_TRUE(f.meeting->impressions->types.empty());
  }
}

TEST(WDFMeetingStreamingHelperTest, PassiveViewerAcknowledgesRecordingThroughARequirement) {
  StreamingFixture f(/*fallback=*/false, /*passive=*/true);
  f.setLocal(DeviceWithRequirement(1, 1));
  auto update = std::make_shared<v1::MeetingDevice>();
  EXPECT_EQ(f.join(update), WDFAddAcksResultSuccess);
  EXPECT_EQ(f.meeting->delegateValue->offered.at(0), std::vector<WDFStreamingInfo>{WDFStreamingInfo(1, 0)});
  EXPECT_EQ(update->ShortDebugString(),
            "ack_requirements { ack_operation_type: ACK_OPERATION_RECORDING ack_state: ACK_STATE_ACKED }");
  EXPECT_TRUE(f.helper->recordingState().willStartAfterAcked);
}

TEST(WDFMeetingStreamingHelperTest, InMeetingAcknowledgementTurnsFastSyncingOnOrIsAskedAgainAfterAFailure) {
  for (bool updateSucceeds : {true, false}) {
    SCOPED_TRACE(updateSucceeds ? "update succeeds" : "update fails");
    StreamingFixture f;
    f.setLocal(DeviceWithRecordingAck(1, 1, 0, false));
    auto devices = f.meeting->collectionsValue->devices;
    auto space = f.meeting->collectionsValue->space;
    f.meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
    MainRunLoop::runUntil([&] { return !devices->updates.empty(); });
    ASSERT_EQ(devices->updates.size(), 1u);
    EXPECT_EQ(devices->updates[0].device->ShortDebugString(),
              "meeting_device_id: \"dev-1\" recording_acks { recording_id: \"rec-1\" ack_status: "
              "ACK_STATUS_ACKED_FOR_RECORDING }");
    EXPECT_TRUE(f.helper->recordingState().willStartAfterAcked);

    auto session = std::make_shared<v1::MeetingSpace>();
    auto* info = session->mutable_call_info()->add_streaming_sessions();
    info->set_status(v1::MeetingSpace_StreamingSessionInfo::STARTING);
    info->set_application_type(static_cast<v1::RecordingApplicationType>(1));
    space->space = session;
    if (updateSucceeds) {
      devices->updates[0].promise.resolve(WDFRequestResult{});
    } else {
      devices->updates[0].promise.reject(WDFMakeGRPCError(14, "unavailable"));
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(space->fastSyncing, updateSucceeds);
    EXPECT_EQ(f.meeting->collectionsValue->startSyncingCalls, updateSucceeds ? 1 : 0);
    EXPECT_EQ(f.helper->recordingState().willStartAfterAcked, updateSucceeds);
    EXPECT_EQ(f.meeting->impressions->types, (std::vector<int32_t>{3673, updateSucceeds ? 3831 : 3832}));

    // The next change of the local device asks again only after a failure;
    // after a success the server holds the acknowledgement.
    if (updateSucceeds) {
      auto acked = DeviceWithRecordingAck(1, 1, 0, false);
      acked.mutable_recording_acks(0)->set_ack_status(v1::MeetingDevice_RecordingAck::ACK_STATUS_ACKED_FOR_RECORDING);
      f.setLocal(acked);
    }
    f.meeting->delegateValue->offered.clear();
    devices->publishResources<WDFCollectionResourcesModifiedEvent>({devices->local});
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(f.meeting->delegateValue->offered.size(), updateSucceeds ? 0u : 1u);
  }
}

TEST(WDFMeetingStreamingHelperTest, LeavingWithAcknowledgementsPendingReportsFailuresAndTearsDown) {
  StreamingFixture f;
  f.setLocal(DeviceWithRequirement(3, 1));
  auto update = std::make_shared<v1::MeetingDevice>();
  ASSERT_EQ(f.join(update), WDFAddAcksResultSuccess);
  f.meeting->impressions->types.clear();
  f.meeting->publishEvent(std::make_shared<const WDFMeetingLeftEvent>(27, 0.0));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(f.meeting->impressions->types, std::vector<int32_t>{8746});
  EXPECT_EQ(f.helper->meetingSpace(), nullptr);
  EXPECT_FALSE(f.meeting->hasSubscriber(f.helper.get(), WDFMeetingJoinedEvent::staticEventClass()));
}

// ---- In-meeting road: tracking, completeness, fast syncing, ack details ----

struct SpaceSession {
  int32_t applicationType;
  int32_t status;  // 1 inactive, 2 starting, 3 live
  int32_t policy = 0;
};

// A space with |sessions|; a transcription or public livestream session only
// when its state is given (0 is a present session in the unspecified state).
WDFMeetingSpaceRef SpaceWith(const std::vector<SpaceSession>& sessions,
                             std::optional<int32_t> transcription = std::nullopt,
                             std::optional<int32_t> livestream = std::nullopt) {
  using State = v1::MeetingSpace_SessionStateInfo_SessionState;
  auto space = std::make_shared<v1::MeetingSpace>();
  auto* call = space->mutable_call_info();
  for (const SpaceSession& s : sessions) {
    auto* info = call->add_streaming_sessions();
    info->set_session_id("session-" + std::to_string(call->streaming_sessions_size()));
    info->set_application_type(static_cast<v1::RecordingApplicationType>(s.applicationType));
    info->set_status(static_cast<v1::MeetingSpace_StreamingSessionInfo_Status>(s.status));
    info->set_viewer_access_policy(static_cast<v1::BroadcastAccessPolicy>(s.policy));
  }
  if (transcription) {
    call->mutable_transcription_session_info()->mutable_session_state_info()->set_session_state(
        static_cast<State>(*transcription));
  }
  if (livestream) {
    call->add_kinetra_broadcast_session_infos()->mutable_session_state_info()->set_session_state(
        static_cast<State>(*livestream));
  }
  return space;
}

v1::MeetingDevice JoinedDevice() {
  v1::MeetingDevice device;
  device.set_meeting_device_id("dev-1");
  device.set_join_state(v1::MeetingDevice::JOINED);
  return device;
}

int CountLogLines(const pubsub_test::ScopedLogCapture& logs, const std::string& text) {
  int n = 0;
  for (const auto& line : logs.lines()) n += line.text.find(text) != std::string::npos;
  return n;
}

// One stream kind followed from starting through acknowledgement to live
// (or not) and stopped: acknowledged once, fast syncing on only while it is
// still starting, its start and stop each announced once.
TEST(WDFMeetingStreamingHelperTest, EachStreamKindIsAcknowledgedTrackedAndAnnouncedOnce) {
  using Announce = WDFStreamAnnouncement;
  struct Kind {
    const char* name;
    // The space with this kind's stream in phase 1 starting, 2 live, 3 stopped.
    std::function<WDFMeetingSpaceRef(int32_t phase)> space;
    int32_t requirement;  // operation type asked of the device; 0: answered from the space
    std::function<bool(const WDFMeetingStreamingHelper&)> started;
    Announce start, stop;
    int32_t initializing, ackSucceeded, shown, removed;
    const char* stoppedLog;  // followed by "stopped." or "cancelled."
  };
  auto status = [](int32_t phase) { return phase == 1 ? 2 : phase == 2 ? 3 : 1; };
  const std::vector<Kind> kinds = {
      {"recording", [&](int32_t phase) { return SpaceWith({{1, status(phase)}}); }, 0,
       [](const WDFMeetingStreamingHelper& h) { return h.isRecording(); }, Announce::kDidStartRecording,
       Announce::kDidStopRecording, 3673, 3831, 3674, 3678, "stream type:1 has been "},
      {"public broadcast", [&](int32_t phase) { return SpaceWith({{4, status(phase), 2}}); }, 0,
       [](const WDFMeetingStreamingHelper& h) { return h.isBroadcasting(); }, Announce::kDidStartBroadcasting,
       Announce::kDidStopBroadcasting, 5805, 5810, 5806, 5807, "stream type:4 has been "},
      {"transcription", [](int32_t phase) { return SpaceWith({}, phase); }, 3,
       [](const WDFMeetingStreamingHelper& h) { return h.isTranscribing(); }, Announce::kDidStartTranscription,
       Announce::kDidStopTranscription, 8742, 8745, 8743, 8744, "transcription session has been "},
      {"public livestream", [](int32_t phase) { return SpaceWith({}, std::nullopt, phase); }, 4,
       [](const WDFMeetingStreamingHelper& h) { return h.isPublicLivestreaming(); },
       Announce::kDidStartPublicLivestreaming, Announce::kDidStopPublicLivestreaming, 8887, 8891, 8888, 8889,
       "public livestream session has been "},
  };
  for (const Kind& k : kinds) {
    for (bool goesLive : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (goesLive ? ", goes live" : ", cancelled while starting"));
      pubsub_test::ScopedLogCapture logs;
      StreamingFixture f;
      auto devices = f.meeting->collectionsValue->devices;
      auto space = f.meeting->collectionsValue->space;
      auto delegate = f.meeting->delegateValue;
      v1::MeetingDevice local = JoinedDevice();
      v1::AckRequirement* requirement = nullptr;
      if (k.requirement != 0) {
        requirement = local.add_ack_requirements();
        requirement->set_ack_operation_type(static_cast<v1::AckOperationType>(k.requirement));
        requirement->set_ack_state(v1::ACK_STATE_REQUESTED);
      }
      f.setLocal(local);
      space->space = k.space(1);
      f.meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
      MainRunLoop::runUntilIdle();
      ASSERT_EQ(delegate->offered.size(), 1u);
      ASSERT_EQ(devices->updates.size(), 1u);
      EXPECT_FALSE(space->fastSyncing);  // not before the server has the acknowledgement

      // The server takes the acknowledgement; the stream is still starting.
      if (requirement) requirement->set_ack_state(v1::ACK_STATE_ACKED);
      f.setLocal(local);
      devices->updates[0].promise.resolve(WDFRequestResult{});
      // The consent chain may still be posting to the main queue from a
      // worker, which runUntilIdle() alone can miss.
      MainRunLoop::runUntil([&] { return space->fastSyncing; });
      EXPECT_TRUE(space->fastSyncing);
      EXPECT_EQ(f.meeting->collectionsValue->startSyncingCalls, 1);
      devices->publishResources<WDFCollectionResourcesModifiedEvent>({devices->local});
      MainRunLoop::runUntilIdle();
      EXPECT_TRUE(space->fastSyncing) << "turned off while the acknowledged stream is still starting";
      EXPECT_EQ(f.meeting->collectionsValue->startSyncingCalls, 1);

      std::vector<Announce> announced;
      std::vector<int32_t> impressions = {k.initializing, k.ackSucceeded};
      if (goesLive) {
        space->space = k.space(2);
        space->publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{}));
        MainRunLoop::runUntilIdle();
        announced.push_back(k.start);
        impressions.push_back(k.shown);
        EXPECT_EQ(delegate->announced, announced);
        EXPECT_TRUE(k.started(*f.helper));
        EXPECT_FALSE(space->fastSyncing);
        EXPECT_EQ(f.meeting->collectionsValue->startSyncingCalls, 2);
      }
      // Stopped, then the same space once more: one stop, then nothing.
      for (int round = 0; round < 2; ++round) {
        space->space = k.space(3);
        space->publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{}));
        MainRunLoop::runUntilIdle();
      }
      announced.push_back(k.stop);
      impressions.push_back(k.removed);
      EXPECT_EQ(delegate->announced, announced);
      EXPECT_EQ(f.meeting->impressions->types, impressions);
      EXPECT_FALSE(k.started(*f.helper));
      EXPECT_FALSE(space->fastSyncing);
      EXPECT_EQ(delegate->offered.size(), 1u);
      EXPECT_EQ(devices->updates.size(), 1u);
      EXPECT_EQ(CountLogLines(logs, std::string(k.stoppedLog) + (goesLive ? "stopped." : "cancelled.")), 1);
    }
  }
}

// A change is processed only while the space's streams and the helper's
// trackers disagree; a space without transcription and public livestream
// sessions never agrees. Trackers start reset, fast syncing starts on.
TEST(WDFMeetingStreamingHelperTest, ChangesAreProcessedUntilTheSpaceAndTheTrackersAgree) {
  struct Case {
    const char* name;
    WDFMeetingSpaceRef space;
    int32_t localJoinState;
    bool fastSyncingAfter;
    bool consentAsked;
    std::vector<WDFStreamAnnouncement> announced;
  };
  const std::vector<Case> cases = {
      {"empty space", SpaceWith({}), 1, false, false, {}},
      {"no space at all", nullptr, 1, false, false, {}},
      {"everything stopped", SpaceWith({{1, 1}, {4, 1}}, 3, 3), 1, true, false, {}},
      {"only unsupported kinds live", SpaceWith({{0, 3}, {2, 2}}, 3, 3), 1, true, false, {}},
      {"no public livestream session", SpaceWith({{1, 1}}, 3), 1, false, false, {}},
      {"transcription in the unspecified state", SpaceWith({}, 0, 3), 1, false, false, {}},
      {"transcription active, never announced", SpaceWith({}, 2, 3), 1, false, false,
       {WDFStreamAnnouncement::kDidStartTranscription}},
      {"public livestream starting", SpaceWith({}, 3, 1), 1, true, false, {}},
      {"recording starting, not acknowledged", SpaceWith({{1, 2}}, 3, 3), 1, true, true, {}},
      {"broadcast live, not acknowledged", SpaceWith({{4, 3, 1}}, 3, 3), 1, true, true,
       {WDFStreamAnnouncement::kDidStartBroadcasting}},
      {"device hidden: the in-meeting road waits for the join", SpaceWith({{1, 3}}, 2), 2, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamingFixture f;
    v1::MeetingDevice local = JoinedDevice();
    local.set_join_state(static_cast<v1::MeetingDevice_JoinState>(c.localJoinState));
    f.setLocal(local);
    f.meeting->collectionsValue->space->space = c.space;
    f.meeting->collectionsValue->space->fastSyncing = true;
    f.meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(f.meeting->collectionsValue->space->fastSyncing, c.fastSyncingAfter);
    EXPECT_EQ(f.meeting->collectionsValue->startSyncingCalls, c.fastSyncingAfter ? 0 : 1);
    EXPECT_EQ(f.meeting->delegateValue->offered.size(), c.consentAsked ? 1u : 0u);
    EXPECT_EQ(f.meeting->delegateValue->announced, c.announced);
  }
}

// Requirements of a kind this client does not know are described by the
// server; a requirement that lacks the description makes the helper fetch
// the local device for it first.
TEST(WDFMeetingStreamingHelperTest, AckDetailIsFetchedOnlyWhenARequirementLacksIt) {
  enum class Fetch { kNone, kSucceeds, kFails };
  struct Case {
    const char* name;
    int32_t operationType;
    int32_t state;
    bool withDetail;
    Fetch fetch;
    std::vector<WDFStreamingInfo> described;
  };
  const WDFStreamingInfo archived(5, 0, "Being archived", "Archived");
  const std::vector<Case> cases = {
      {"detail present", 9, 1, true, Fetch::kNone, {archived}},
      {"detail missing", 9, 1, false, Fetch::kSucceeds, {archived}},
      {"detail missing, already acked", 9, 2, false, Fetch::kSucceeds, {archived}},
      {"detail missing, fetch fails", 9, 1, false, Fetch::kFails, {}},
      // Operation type 0 is no known kind either, but nothing describes it.
      {"unspecified kind without detail", 0, 1, false, Fetch::kSucceeds, {}},
      {"known kind without detail", 3, 1, false, Fetch::kNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamingFixture f(/*fallback=*/true);
    auto devices = f.meeting->collectionsValue->devices;
    f.setLocal(DeviceWithRequirement(c.operationType, c.state, c.withDetail));
    Promise<Void> done = f.helper->getAckDetailIfNeeded();
    MainRunLoop::runUntilIdle();
    if (c.fetch == Fetch::kNone) {
      EXPECT_TRUE(devices->localDeviceFetches.empty());
    } else {
      ASSERT_EQ(devices->localDeviceFetches.size(), 1u);
      EXPECT_EQ(devices->localDeviceFetches[0].first, "meeting_device_id,ack_requirements,ack_requirements.ack_detail");
      EXPECT_TRUE(done.isPending());
      if (c.fetch == Fetch::kSucceeds) {
        devices->localDeviceFetches[0].second.resolve(
            std::make_shared<v1::MeetingDevice>(DeviceWithRequirement(c.operationType, c.state)));
      } else {
        devices->localDeviceFetches[0].second.reject(WDFMakeGRPCError(14, "unavailable"));
      }
    }
    MainRunLoop::runUntil([&] { return !done.isPending(); });
    ASSERT_TRUE(done.result().has_value());
    EXPECT_EQ(done.result()->isSuccess(), c.fetch != Fetch::kFails);
    EXPECT_EQ(f.meeting->delegateValue->unrecognized, c.described);
  }
}

// With the fallback on, the in-meeting road asks for consent only once the
// description is there; a failed fetch ends the pass and the next change
// fetches again.
TEST(WDFMeetingStreamingHelperTest, InMeetingRoadWaitsForTheAckDetail) {
  StreamingFixture f(/*fallback=*/true);
  auto devices = f.meeting->collectionsValue->devices;
  v1::MeetingDevice local = DeviceWithRequirement(9, 1, /*withDetail=*/false);
  local.set_join_state(v1::MeetingDevice::JOINED);
  f.setLocal(local);
  f.meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(devices->localDeviceFetches.size(), 1u);
  devices->localDeviceFetches[0].second.reject(WDFMakeGRPCError(14, "unavailable"));
  MainRunLoop::runUntilIdle();

  devices->publishResources<WDFCollectionResourcesModifiedEvent>({devices->local});
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(devices->localDeviceFetches.size(), 2u);
  EXPECT_TRUE(f.meeting->delegateValue->offered.empty());
  // The collection stores the fetched requirements on the local device.
  local = DeviceWithRequirement(9, 1);
  local.set_join_state(v1::MeetingDevice::JOINED);
  f.setLocal(local);
  devices->localDeviceFetches[1].second.resolve(devices->local);
  MainRunLoop::runUntil([&] { return !devices->updates.empty(); });

  // Asked once, with the server's texts, after the successful fetch only.
  EXPECT_EQ(f.meeting->delegateValue->offered,
            std::vector<std::vector<WDFStreamingInfo>>{{WDFStreamingInfo(5, 0, "Being archived", "Archived")}});
  ASSERT_EQ(devices->updates.size(), 1u);
  ASSERT_EQ(devices->updates[0].device->ack_requirements_size(), 1);
  EXPECT_EQ(static_cast<int32_t>(devices->updates[0].device->ack_requirements(0).ack_state()), 2);
}

// A cancelled fetch of the ack detail ends the wait on it, on the in-meeting
// road and for a direct caller alike; nothing is left holding the helper.
TEST(WDFMeetingStreamingHelperTest, CancelledAckDetailFetchEndsTheWaitAndReleasesTheHelper) {
  std::weak_ptr<WDFMeetingStreamingHelper> weakHelper;
  {
    StreamingFixture f(/*fallback=*/true);
    weakHelper = f.helper;
    auto devices = f.meeting->collectionsValue->devices;
    v1::MeetingDevice local = DeviceWithRequirement(9, 1, /*withDetail=*/false);
    local.set_join_state(v1::MeetingDevice::JOINED);
    f.setLocal(local);
    f.meeting->publishEvent(std::make_shared<const WDFMeetingJoinedEvent>(nullptr));
    MainRunLoop::runUntilIdle();
    Promise<Void> direct = f.helper->getAckDetailIfNeeded();
    ASSERT_EQ(devices->localDeviceFetches.size(), 2u);
    for (const auto& [mask, fetch] : devices->localDeviceFetches) fetch.cancel();
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(direct.isCancelled());
    EXPECT_TRUE(f.meeting->delegateValue->offered.empty());
  }
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(weakHelper.expired());
}

}  // namespace
