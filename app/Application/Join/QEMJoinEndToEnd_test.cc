// The program's join from a link, in this process, with every real part the
// program binds, against the whole local meetings service on 127.0.0.1
// (meetings gRPC, media REST front, media back end and its peer): the link
// is joined with a real media connection, then left through the calling
// service, and everything the call held goes away.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Application/Join/QEMAppJoin.h"
#include "app/Application/QEMProcessEntry.h"
#include "app/Application/QEMStartupBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/CallContextService.h"
#include "orvandakit/Services/CallContextService/CallLeftInfo/CallLeftInfo.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "platform/app/Application.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

constexpr std::chrono::seconds kWait{20};
constexpr const char kAudioStatusLine[] = "AudioManager (stand-in): call status ";

// What the test saw of the call while the program ran (main queue).
struct Observed {
  std::vector<std::string> statuses;
  TUOCallIDRef callID;
  CallContextRef context;
  std::shared_ptr<const CallLeftInfo> leftInfo;
  bool released = false;
  std::weak_ptr<CallState> callState;
  std::weak_ptr<InCallMeetingProvider> provider;
  std::weak_ptr<Meeting> meeting;
  std::string deviceID;
  int32_t deviceStateWhenJoined = -1;
  std::string deviceNameWhenJoined;
  bool deviceAnonymous = false;
  bool ongoingWhenLeaving = false;
  // Set off the main queue by the media check.
  std::atomic<bool> mediaConnected{false};
  std::atomic<bool> channelsOpen{false};
  std::atomic<bool> upstreamRtp{false};
};

class Listener : public PSObject {};

class QEMJoinEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(service.start(0), 0);
    ASSERT_GT(rest.start(), 0);
    service.kvoz().install(rest);
    peer = std::make_unique<local_meetings::MediaPeer>(service.kvoz());
    ASSERT_TRUE(peer->ok());
    for (WDFBackEnd backEnd : {WDFBackEnd::kMeetings, WDFBackEnd::kLAS, WDFBackEnd::kRTCSupport}) {
      ASSERT_TRUE(WDFEnvironmentUtil::setEndpointOverride(backEnd, service.target()));
    }
    ASSERT_TRUE(WDFEnvironmentUtil::setLoksetBaseURLOverride(rest.baseURL()));
  }
  void TearDown() override {
    SRLRegistry::setSharedInstance(previous);
    for (WDFBackEnd backEnd : {WDFBackEnd::kMeetings, WDFBackEnd::kLAS, WDFBackEnd::kRTCSupport}) {
      WDFEnvironmentUtil::setEndpointOverride(backEnd, "");
    }
    WDFEnvironmentUtil::setLoksetBaseURLOverride("");
    peer.reset();
    rest.stop();
    service.stop();
  }

  void installProgramBindings() {
    QEMStartupOptions options;
    options.debugLogging.consoleLoggingEnabled = false;
    options.debugLogging.applicationName.clear();
    SRLBindingsModuleBuilder builder;
    QEMAddStartupBindings(builder, options);
    registry->internalRegisterBindings({builder.build()});
    previous = SRLRegistry::setSharedInstance(registry);
    QEMInstallStartupHooks();
  }

  // Watches the guest's call from its creation (queued before the join).
  void watch(Observed& seen) {
    const EUKAccountIDRef guest = EUKNoAccountID::sharedInstance();
    auto contexts = SRLService<CallContextService>(guest);
    ASSERT_TRUE(contexts);
    contexts->callContextReleasedEvent().subscribe(listener, [&seen](const TUOCallIDRef& id) {
      if (seen.callID && id == seen.callID) seen.released = true;
    });
    contexts->callContextCreatedEvent().subscribe(listener, [this, &seen, guest](const CallContextRef& context) {
      if (seen.context) return;
      seen.context = context;
      seen.callID = context->callID();
      seen.statuses.push_back(std::string(CallContextStatusName(context->status())));
      auto callState = SRLService<CallState>(guest, context->callID());
      seen.callState = callState;
      seen.provider = SRLService<InCallMeetingProvider>(guest, context->callID());
      if (auto provider = seen.provider.lock()) seen.meeting = provider->meeting();
      callState->addSubscriber<CallStatusChangedEvent>(
          listener, [this, &seen](Listener&, const CallStatusChangedEvent& event) {
            seen.statuses.push_back(std::string(CallContextStatusName(event.callStatus())));
            if (event.callStatus() == CallContextStatus::joined) onJoined(seen);
          });
      context->addSubscriber<CallLeftEvent>(
          listener, [&seen](Listener&, const CallLeftEvent& event) { seen.leftInfo = event.callLeftInfo(); });
    });
  }

  // Notes the device at the service, checks the media off the main queue,
  // then leaves as the user does.
  void onJoined(Observed& seen) {
    if (auto meeting = seen.meeting.lock()) {
      if (auto device = meeting->localDevice()) seen.deviceID = device->meeting_device_id();
    }
    if (auto device = service.device(seen.deviceID)) {
      seen.deviceStateWhenJoined = device->join_state();
      seen.deviceNameWhenJoined = device->display_name();
      seen.deviceAnonymous = device->anonymous();
    }
    DispatchQueue::global()->async([this, &seen] {
      const auto ids = peer->sessionIds();
      if (!ids.empty()) {
        const std::string id = ids.back();
        seen.mediaConnected = peer->waitFor(
            id, [](const local_meetings::MediaPeerSessionInfo& info) { return info.connected; }, kWait);
        seen.channelsOpen = peer->waitFor(
            id,
            [](const local_meetings::MediaPeerSessionInfo& info) {
              for (const auto& channel : info.channels) {
                if (!channel.open) return false;
              }
              return !info.channels.empty();
            },
            kWait);
        seen.upstreamRtp = peer->waitForUpstreamRtp(id, 1, kWait);
      }
      DispatchQueue::main()->async([&seen] {
        // The user's leave goes through the calling service's leave of the
        // ongoing call when the call is the ongoing one.
        auto calling = SRLService<QEMCallingService>(EUKNoAccountID::sharedInstance());
        seen.ongoingWhenLeaving = calling && calling->isCallOngoing();
        QEMAppJoinRequestLeave();
      });
    });
  }

  local_meetings::LocalMeetingsService service;
  local_meetings::LocalMeetingsRest rest{&service};
  std::unique_ptr<local_meetings::MediaPeer> peer;
  std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// Without an account the program joins as a guest: it waits in the lobby
// once the space is known, gives its name with its own device, then joins.
TEST_F(QEMJoinEndToEndTest, GuestJoinsTheLinkWithMediaThenLeavesAndTheCallScopeGoes) {
  const auto space = service.addSpace("owner-1");
  QEMLogCapture logs;
  installProgramBindings();
  QEMAppJoinOptions options;
  options.link = "https://vosk.zintra.com/" + space.meetingCode;
  options.guestName = "End-to-end guest";

  Observed seen;
  const int rc = QEMProcessEntryWithMainLoop(
      0, nullptr,
      [&](int argc, char** argv, const platform::app::ApplicationFactory& makeApplication,
          const platform::app::DelegateFactory& makeDelegate) {
        // Queued before the join, so the watch sees the call from its start.
        DispatchQueue::main()->async([&] { watch(seen); });
        if (auto refusal = QEMPrepareAppJoin(options)) {
          ADD_FAILURE() << refusal->message;
          return 1;
        }
        return platform::app::ApplicationMain(argc, argv, makeApplication, makeDelegate);
      });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(QEMAppJoinExitCode(), 0);

  // The release follows the left event; the program may have stopped first.
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return seen.released; }, kWait));
  EXPECT_EQ(seen.statuses, (std::vector<std::string>{"initial", "joiningHidden", "lobby", "joining", "joined",
                                                     "leaving", "left"}));
  EXPECT_EQ(seen.deviceStateWhenJoined, v1::MeetingDevice::JOINED);
  EXPECT_EQ(seen.deviceNameWhenJoined, "End-to-end guest");
  EXPECT_TRUE(seen.deviceAnonymous);
  // No access token was sent anywhere: the media requests were a guest's.
  for (const auto& call : service.calls()) EXPECT_EQ(call.metadata.count("authorization"), 0u) << call.method;
  bool servedAsGuest = false;
  for (const auto& entry : rest.requestLog()) {
    servedAsGuest = servedAsGuest || entry.guest;
    // The call's log upload is sent as the call ends and may come after the
    // service let the guest go; only the call's own requests must be served.
    if (entry.target.find("/media_sessions/log") != std::string::npos) continue;
    EXPECT_NE(entry.status, 401) << entry.target;
  }
  EXPECT_TRUE(servedAsGuest);
  EXPECT_TRUE(seen.mediaConnected);
  EXPECT_TRUE(seen.channelsOpen);
  EXPECT_TRUE(seen.upstreamRtp);
  EXPECT_GE(logs.count("Received first audio packet."), 1u);
  EXPECT_TRUE(seen.ongoingWhenLeaving);
  ASSERT_TRUE(seen.leftInfo);
  EXPECT_EQ(seen.leftInfo->reason(), 27u);
  EXPECT_TRUE(seen.leftInfo->wasJoined());

  // The call status the audio manager was told, in order.
  std::vector<std::string> callStatuses;
  for (const std::string& text : logs.texts()) {
    if (text.rfind(kAudioStatusLine, 0) == 0) callStatuses.push_back(text.substr(sizeof kAudioStatusLine - 1));
  }
  EXPECT_EQ(callStatuses, (std::vector<std::string>{"0", "0", "1", "2", "3", "0"}));

  // Nothing of the call is left: its scope went with the context.
  const long holders = seen.context.use_count();
  seen.context.reset();
  EXPECT_TRUE(MainRunLoop::runUntil(
      [&] { return seen.callState.expired() && seen.provider.expired() && seen.meeting.expired(); }, kWait));
  EXPECT_TRUE(seen.callState.expired()) << holders << " held the context";
  EXPECT_TRUE(seen.provider.expired());
  EXPECT_TRUE(seen.meeting.expired());
  // The device left the meeting at the service.
  ASSERT_FALSE(seen.deviceID.empty());
  EXPECT_TRUE(MainRunLoop::runUntil(
      [&] {
        auto device = service.device(seen.deviceID);
        return !device || device->join_state() == v1::MeetingDevice::LEFT;
      },
      kWait));
}

}  // namespace
