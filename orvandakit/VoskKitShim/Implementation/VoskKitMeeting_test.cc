#include "orvandakit/VoskKitShim/Implementation/VoskKitMeeting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/PromiseTestSupport.h"
#include "orvandakit/VoskKitShim/API/VoskKitMeetingError.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingFacadeTestSupport.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

// Whether |promise| settles fulfilled, or rejected with |domain| and |code|
// (the main queue runs until it settles).
template <class T>
bool fulfilled(const Promise<T>& promise) {
  return promise_test::settle(promise) == PromiseState::Fulfilled;
}
template <class T>
bool rejectedWith(const Promise<T>& promise, std::string_view domain, long code) {
  auto error = promise_test::errorOf(promise);
  return error && error->is(domain, code);
}

class FacadeTestCapture : public BOJVideoCapture {
 public:
  bool muted() const override { return mutedValue; }
  void setMuted(bool muted) override { mutedValue = muted; }
  bool mutedValue = false;
};

class FacadeTestDiagnostics : public BOJVintaspeHelperFactory {
 public:
  std::shared_ptr<BOJVintaspeHelper> makeHelper(const BOJVintaspeHelperParams& params) override {
    made.push_back(params);
    return std::make_shared<BOJVintaspeHelper>();
  }
  bool isAllowlistedUser(const BOJTolvaneCalling&) override { return allowlisted; }
  std::vector<BOJVintaspeHelperParams> made;
  bool allowlisted = false;
};

class FacadeTestListener : public PSObject {
 public:
  std::vector<PSEventRef> events;
};

const Error kFacadeTestError("io.grpc", 14);

class VoskKitMeetingTest : public ::testing::Test {
 protected:
  VoskKitMeetingTest() { MainRunLoop::markMainThread(); }
  ~VoskKitMeetingTest() override {
    meeting.reset();
    pump();
  }

  void make(std::optional<WDFMeetingJoinInfo> joinInfo = WDFMeetingJoinInfo::withCode("abc-defg-hij")) {
    VoskKitMeetingParams params;
    WDFMeetingInfoBuilder builder(std::make_shared<FakeLoksetClientDelegate>());
    params.meetingInfo = builder.build();
    params.joinInfo = std::move(joinInfo);
    params.experiments = experiments;
    params.dependencies = deps;
    params.vintaspeHelperFactory = diagnostics;
    params.call = call;
    meeting = VoskKitMeeting::make(std::move(params));
  }
  void setLocalDevice(const std::string& id) {
    auto device = std::make_shared<v1::MeetingDevice>();
    device->set_meeting_device_id(id);
    devices()->local = device;
  }
  FakeDeviceCollection* devices() { return deps->collections->devices.get(); }
  FakeSpaceCollection* spaces() { return deps->collections->space.get(); }
  static void pump() { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<FakeMeetingDependenciesFactory> deps = std::make_shared<FakeMeetingDependenciesFactory>();
  std::shared_ptr<FakeTolvaneCall> call = FakeTolvaneCall::make();
  std::shared_ptr<meeting_facade_test::FakeExperiments> experiments = std::make_shared<meeting_facade_test::FakeExperiments>();
  std::shared_ptr<FacadeTestDiagnostics> diagnostics = std::make_shared<FacadeTestDiagnostics>();
  std::shared_ptr<VoskKitMeeting> meeting;
};

TEST_F(VoskKitMeetingTest, DeviceUpdatesCarryOnlyTheNamedFields) {
  struct Case {
    const char* name;
    std::function<Promise<Void>(VoskKitMeeting&)> run;
    std::function<void(v1::MeetingDevice&)> expected;
    std::vector<std::string> deviceIDs;
    std::vector<std::string> mask;
  };
  const std::vector<Case> cases = {
      {"mute several",
       [](VoskKitMeeting& m) { return m.muteAudio(std::vector<std::string>{"d1", "d2"}); },
       [](v1::MeetingDevice& d) { d.mutable_audio_mute_request()->set_by_meeting_device_id("local"); },
       {"d1", "d2"},
       {"audio_mute_request.by_meeting_device_id"}},
      {"mute one",
       [](VoskKitMeeting& m) { return m.muteAudio(std::string("d1")); },
       [](v1::MeetingDevice& d) {
         d.set_meeting_device_id("d1");
         d.mutable_audio_mute_request()->set_by_meeting_device_id("local");
       },
       {"d1"},
       {}},
      {"participation state",
       [](VoskKitMeeting& m) { return m.setParticipationState(v1::PARTICIPATION_STATE_AWAY); },
       [](v1::MeetingDevice& d) {
         d.set_meeting_device_id("local");
         d.set_participation_state(v1::PARTICIPATION_STATE_AWAY);
       },
       {"local"},
       {}},
      {"eject",
       [](VoskKitMeeting& m) { return m.eject("d2"); },
       [](v1::MeetingDevice& d) {
         d.set_meeting_device_id("d2");
         d.set_join_state(v1::MeetingDevice::EJECTED);
       },
       {"d2"},
       {}},
      {"role change approved, no acknowledgements",
       [](VoskKitMeeting& m) { return m.respondToRoleChangeRequest(true, "host-1", v1::CO_HOST, {}); },
       [](v1::MeetingDevice& d) {
         d.set_meeting_device_id("local");
         auto* r = d.mutable_role_change_request();
         r->set_requester_meeting_device_id("host-1");
         r->set_requested_meeting_role(v1::CO_HOST);
         r->set_state(v1::MeetingDevice::RoleChangeRequest::APPROVED);
       },
       {"local"},
       {"role_change_request.state"}},
      {"role change declined, two acknowledgements in order",
       [](VoskKitMeeting& m) {
         return m.respondToRoleChangeRequest(false, "host-1", v1::VIEWER,
                                             {v1::ACK_OPERATION_TRANSCRIPTION, v1::ACK_OPERATION_RECORDING});
       },
       [](v1::MeetingDevice& d) {
         d.set_meeting_device_id("local");
         auto* r = d.mutable_role_change_request();
         r->set_requester_meeting_device_id("host-1");
         r->set_requested_meeting_role(v1::VIEWER);
         r->set_state(v1::MeetingDevice::RoleChangeRequest::DECLINED);
         for (auto type : {v1::ACK_OPERATION_TRANSCRIPTION, v1::ACK_OPERATION_RECORDING}) {
           auto* ack = d.add_ack_requirements();
           ack->set_ack_operation_type(type);
           ack->set_ack_state(v1::ACK_STATE_ACKED);
         }
       },
       {"local"},
       {"role_change_request.state", "ack_requirements"}},
  };
  make();
  setLocalDevice("local");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Once answered, once failed: the promise follows the collection.
    for (bool succeed : {true, false}) {
      devices()->updates.clear();
      auto outcome = (c.run(*meeting));
      ASSERT_EQ(devices()->updates.size(), 1u);
      const auto& update = devices()->updates[0];
      v1::MeetingDevice expected;
      c.expected(expected);
      EXPECT_EQ(update.device->SerializeAsString(), expected.SerializeAsString()) << update.device->DebugString();
      EXPECT_EQ(update.deviceIDs, c.deviceIDs);
      EXPECT_EQ(update.maskPaths, c.mask);
      if (succeed) {
        update.promise.resolve(WDFRequestResult{});
      } else {
        update.promise.reject(kFacadeTestError);
      }
      pump();
      if (succeed) {
        EXPECT_TRUE(fulfilled(outcome));
      } else {
        EXPECT_TRUE(rejectedWith(outcome, "io.grpc", 14));
      }
    }
  }
}

TEST_F(VoskKitMeetingTest, MutingWithoutALocalDeviceRejectsAndSendsNothing) {
  // An empty requester reads as "no pending request" and would clear one.
  make();
  auto one = meeting->muteAudio(std::string("d1"));
  auto several = meeting->muteAudio(std::vector<std::string>{"d1", "d2"});
  pump();
  EXPECT_TRUE(devices()->updates.empty());
  EXPECT_TRUE(rejectedWith(one, kVoskKitMeetingErrorDomain, long(VoskKitMeetingError::muteFailed)));
  EXPECT_TRUE(rejectedWith(several, kVoskKitMeetingErrorDomain, long(VoskKitMeetingError::muteFailed)));
}

TEST_F(VoskKitMeetingTest, WrappedKeyUpdatesTheSpaceOrRejects) {
  make();
  auto spaceWithID = [](std::string id) {
    auto space = std::make_shared<v1::MeetingSpace>();
    space->set_meeting_space_id(std::move(id));
    return space;
  };
  using SpacePromise = Promise<Meeting::MeetingSpaceRef>;
  const auto cseError = [](const SpacePromise& p) {
    return rejectedWith(p, kVoskKitMeetingErrorDomain, long(VoskKitMeetingError::clientSideEncryption));
  };

  // Before the space is known, or without its id: at once, nothing sent.
  for (WDFMeetingSpaceRef space : {WDFMeetingSpaceRef(), WDFMeetingSpaceRef(spaceWithID(""))}) {
    spaces()->space = space;
    auto outcome = (meeting->setClientSideEncryptionWrappedKey("key"));
    pump();
    EXPECT_TRUE(cseError(outcome));
    EXPECT_TRUE(spaces()->requests.empty());
  }

  struct Case {
    const char* name;
    std::function<void(FakeSpaceCollection&)> answer;
    std::function<bool(const SpacePromise&)> expected;
  };
  auto returned = spaceWithID("space-1");
  const Case cases[] = {
      {"answered", [&](FakeSpaceCollection& s) { s.succeed(0, returned); },
       [&](const SpacePromise& p) { return promise_test::valueOf(p) == WDFMeetingSpaceRef(returned); }},
      {"failed", [](FakeSpaceCollection& s) { s.fail(0, kFacadeTestError); },
       [](const SpacePromise& p) { return rejectedWith(p, "io.grpc", 14); }},
      {"no space back", [](FakeSpaceCollection& s) { s.succeed(0, nullptr); }, cseError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spaces()->requests.clear();
    spaces()->space = spaceWithID("space-1");
    auto outcome = (meeting->setClientSideEncryptionWrappedKey(std::string("\x01\x00k", 3)));
    ASSERT_EQ(spaces()->requests.size(), 1u);
    v1::MeetingSpace expected;
    expected.set_meeting_space_id("space-1");
    expected.mutable_call_info()->mutable_cse_info()->set_wrapped_key(std::string("\x01\x00k", 3));
    EXPECT_EQ(spaces()->requests[0].argument, expected.SerializeAsString());
    EXPECT_EQ(spaces()->requests[0].maskPaths, std::vector<std::string>{"call_info.cse_info.wrapped_key"});
    c.answer(*spaces());
    pump();
    EXPECT_TRUE(c.expected(outcome));
  }
}

TEST_F(VoskKitMeetingTest, AudioStateIsStoredOnlyWhenTheCallAccepts) {
  make();
  EXPECT_EQ(meeting->lastAudioState(), std::nullopt);

  auto accepted = (meeting->setAudioState(AudioState::disabled));
  ASSERT_EQ(call->audioStates, std::vector<BOJAudioState>{BOJAudioState::kDisabled});
  call->audioStateCompletions[0](true);
  pump();
  EXPECT_TRUE(fulfilled(accepted));
  EXPECT_EQ(meeting->lastAudioState(), AudioState::disabled);

  auto refused = (meeting->setAudioState(AudioState::sendAndReceive));
  EXPECT_EQ(call->audioStates.back(), BOJAudioState::kSendAndReceive);
  call->audioStateCompletions[1](false);
  pump();
  EXPECT_TRUE(rejectedWith(refused, "", -1));
  EXPECT_EQ(meeting->lastAudioState(), AudioState::disabled);

  // A late answer after the meeting is gone settles and stores nothing.
  auto late = (meeting->setAudioState(AudioState::sendOnly));
  meeting.reset();
  pump();
  call->audioStateCompletions[2](true);
  pump();
  EXPECT_TRUE(fulfilled(late));
}

TEST_F(VoskKitMeetingTest, CallCompletionsSettleThePromises) {
  make();
  struct Case {
    const char* name;
    std::function<Promise<Void>(VoskKitMeeting&)> run;
    std::function<BOJTolvaneCalling::ErrorCompletion(FakeTolvaneCall&)> completion;
  };
  const Case cases[] = {
      {"reactions switch", [](VoskKitMeeting& m) { return m.setReactionsEnabled(true); },
       [](FakeTolvaneCall& c) { return c.reactionsEnabledRequests.back().second; }},
      {"reaction", [](VoskKitMeeting& m) { return m.sendReaction(communication::meetings::reactions::Reaction()); },
       [](FakeTolvaneCall& c) { return c.sentReactions.back().second; }},
      {"live-sharing switch", [](VoskKitMeeting& m) { return m.setLiveSharingSyncEnabled(false); },
       [](FakeTolvaneCall& c) { return c.k12vSyncEnabledRequests.back().second; }},
      {"live-sharing update",
       [](VoskKitMeeting& m) {
         return m.sendLiveSharingSyncUpdate(communication::meetings::k12vsync::ActivityStateUpdate());
       },
       [](FakeTolvaneCall& c) { return c.sentK12vSyncUpdates.back().second; }},
      {"video layout",
       [](VoskKitMeeting& m) { return m.requestVideoLayout(communication::media::viewer::SetVideoLayoutRequest()); },
       [](FakeTolvaneCall& c) { return c.videoLayoutRequests.back().second; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ok = (c.run(*meeting));
    c.completion(*call)(std::nullopt);
    auto failed = (c.run(*meeting));
    c.completion(*call)(kFacadeTestError);
    pump();
    EXPECT_TRUE(fulfilled(ok));
    EXPECT_TRUE(rejectedWith(failed, "io.grpc", 14));
  }

  // A refused playout mute carries the facade's own error.
  auto muted = (meeting->muteIncomingAudioPlayout(true));
  auto refused = (meeting->muteIncomingAudioPlayout(false));
  call->playoutMuteCompletions[0](true);
  call->playoutMuteCompletions[1](false);
  pump();
  EXPECT_EQ(call->incomingAudioPlayoutMutes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(fulfilled(muted));
  EXPECT_TRUE(rejectedWith(refused, kVoskKitMeetingErrorDomain, long(VoskKitMeetingError::muteFailed)));
}

TEST_F(VoskKitMeetingTest, ForwardsTheEightCallEventClassesOnceEachAsTheSameObject) {
  make();
  meeting->forwardCallEvents();
  meeting->forwardCallEvents();  // a second request adds nothing
  auto listener = std::make_shared<FacadeTestListener>();
  meeting->addSubscriber(listener, BOJTolvaneCallEvent::staticEventClass(),
                         [](const std::shared_ptr<PSObject>& owner, const PSEventRef& event) {
                           static_cast<FacadeTestListener&>(*owner).events.push_back(event);
                         });
  std::vector<PSEventRef> published = {
      std::make_shared<const BOJTolvaneCallAudioMuteStateChangedEvent>(call, "p", true),
      std::make_shared<const BOJTolvaneCallLoudestRemoteParticipantChangedEvent>(call, "p"),
      std::make_shared<const BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(call, 1),
      std::make_shared<const BOJTolvaneCallVideoCroppableChangedEvent>(call, "p", false),
      std::make_shared<const BOJTolvaneCallVideoMuteStateChangedEvent>(call, "p", false),
      std::make_shared<const BOJTolvaneCallVolumeLevelsUpdatedEvent>(call, 0.5, std::map<std::string, double>{}),
      std::make_shared<const BOJTolvaneCallMeetingsReactionsReceivedEvent>(call, nullptr),
      std::make_shared<const BOJTolvaneCallMeetingsK12vSyncUpdateReceivedEvent>(call, nullptr),
  };
  for (const auto& event : published) call->publishEvent(event);
  // Not forwarded: another call event.
  call->publish<BOJTolvaneCallLocalParticipantUpdatedEvent>("local");
  pump();
  EXPECT_EQ(listener->events, published);

  // The forwarding holds the meeting weakly: once it is gone nothing is
  // republished and nothing breaks.
  std::weak_ptr<VoskKitMeeting> weak = meeting;
  meeting.reset();
  pump();
  EXPECT_TRUE(weak.expired());
  call->publishEvent(published[0]);
  pump();
  EXPECT_EQ(listener->events.size(), published.size());
}

TEST_F(VoskKitMeetingTest, JoinTargetAndProvider) {
  make();
  auto provider = meeting->videoViewControllerProvider();
  ASSERT_TRUE(provider);
  EXPECT_EQ(meeting->videoViewControllerProvider(), provider);
  EXPECT_EQ(provider->capacity(), 50);

  meeting->updateJoinInfo(2, true);
  EXPECT_EQ(meeting->joinInfo()->participationMode, 2);
  EXPECT_TRUE(meeting->joinInfo()->areClientSidePronounsEnabled);
  meeting->join();
  ASSERT_EQ(spaces()->requests.size(), 1u);
  EXPECT_EQ(spaces()->requests[0].kind, FakeSpaceCollection::Kind::kResolveCode);
  EXPECT_EQ(spaces()->requests[0].argument, "abc-defg-hij");
  EXPECT_EQ(meeting->meetingJoinInfo()->participationMode, 2);

  // A new meeting's facade has no target: updates are ignored and its join
  // names nothing.
  meeting.reset();
  pump();
  spaces()->requests.clear();
  make(std::nullopt);
  meeting->updateJoinInfo(2, true);
  EXPECT_FALSE(meeting->joinInfo());
  meeting->join();
  ASSERT_EQ(spaces()->requests.size(), 1u);
  EXPECT_EQ(spaces()->requests[0].kind, FakeSpaceCollection::Kind::kResolveURL);
  EXPECT_EQ(spaces()->requests[0].argument, "");
}

TEST_F(VoskKitMeetingTest, CapturesAndSwitchesGoToTheCall) {
  make();
  meeting->setVideoMuted(true);  // no capture: nothing happens
  auto video = std::make_shared<FacadeTestCapture>();
  meeting->setVideoCapture(video);
  EXPECT_EQ(call->videoCaptureValue, video);
  meeting->setVideoMuted(true);
  EXPECT_TRUE(video->mutedValue);
  meeting->setLowLightModeToggledOn(true);
  EXPECT_TRUE(call->lowLightMode);
  call->endCauseValue = 7;
  call->startupEventCodeValue = 302;
  EXPECT_EQ(meeting->endCause(), 7);
  EXPECT_EQ(meeting->startupEventCode(), 302);
}

TEST_F(VoskKitMeetingTest, DiagnosticsHelperSamplingFollowsTheExperiment) {
  make();
  diagnostics->allowlisted = false;
  experiments->numbers["isVintaspeUploadSamplingEnabled"] = 0;
  ASSERT_TRUE(meeting->makeCallDiagnosticsHelper({}));
  experiments->numbers["isVintaspeUploadSamplingEnabled"] = 1;
  experiments->numbers["vintaspeUploadSamplingRate"] = 25;
  ASSERT_TRUE(meeting->makeCallDiagnosticsHelper({}));
  experiments->numbers["vintaspeUploadSamplingRate"] = 1e12;  // beyond 32 bits: clamped
  ASSERT_TRUE(meeting->makeCallDiagnosticsHelper({}));

  ASSERT_EQ(diagnostics->made.size(), 3u);
  EXPECT_TRUE(diagnostics->made[0].isAllowlistedUser);
  EXPECT_EQ(diagnostics->made[0].samplingRate, 0);
  EXPECT_FALSE(diagnostics->made[1].isAllowlistedUser);
  EXPECT_EQ(diagnostics->made[1].samplingRate, 25);
  EXPECT_EQ(diagnostics->made[2].samplingRate, std::numeric_limits<int32_t>::max());
  for (const auto& params : diagnostics->made) {
    EXPECT_EQ(params.call, call);
    EXPECT_EQ(params.previousCallTimeoutSeconds, 60);
    EXPECT_FALSE(params.additionalEndCauses);
  }
}

TEST_F(VoskKitMeetingTest, KnockingHelperDrivesTheDeviceCollectionsHelper) {
  make();
  auto helper = meeting->makeKnockingHelper();
  ASSERT_TRUE(helper);
  EXPECT_NE(meeting->makeKnockingHelper(), helper);
  helper->admit("k1");
  helper->reject("k2");
  EXPECT_EQ(deps->knockingHelper->admitted, std::vector<std::string>{"k1"});
  EXPECT_EQ(deps->knockingHelper->rejected, std::vector<std::string>{"k2"});
  ASSERT_TRUE(meeting->makeCallSettingsHelper());
  ASSERT_TRUE(meeting->makePresentationHelper());
}

}  // namespace
