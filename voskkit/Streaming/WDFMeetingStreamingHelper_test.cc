#include "voskkit/Streaming/WDFMeetingStreamingHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  Answer answer = Answer::kAll;
  std::vector<std::vector<WDFStreamingInfo>> offered;
  std::vector<WDFStreamingInfo> unrecognized;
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

}  // namespace
