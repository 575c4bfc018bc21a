#pragma once

// A signalling object on a manual signalling queue with the fake media
// session, a recording media side, delegate and analytics, and a network
// manager the test switches. Everything runs on the test thread: pump()
// drains the signalling queue and the main queue.

#include <api/make_ref_counted.h>
#include <api/video_codecs/video_decoder_factory.h>
#include <api/video_codecs/video_encoder_factory.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>

#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Analytics/LogIDs/BOJLogIDProviderImpl.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/MediaSession/BOJMediaSessionProvider.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicPlatformHelper.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/System/BOJMediaStatisticsSource.h"
#include "tolvaneskit/System/BOJNetworkStateManager.h"

namespace signaling_test {

using Lines = std::vector<std::string>;

class RecordingMedia : public BOJTolvaneSignalingMedia {
 public:
  rtc::Thread* networkThread() override { return nullptr; }
  rtc::Thread* workerThread() override { return nullptr; }
  std::unique_ptr<cricket::PortAllocator> createPortAllocator() override { return nullptr; }
  std::unique_ptr<webrtc::VideoEncoderFactory> createVideoEncoderFactory() override { return nullptr; }
  std::unique_ptr<webrtc::VideoDecoderFactory> createVideoDecoderFactory() override { return nullptr; }
  void setSignaling(std::weak_ptr<BOJTolvaneSignaling> signaling) override { this->signaling = std::move(signaling); }
  webrtc::VideoTrackSourceInterface* videoTrackSource() override { return nullptr; }
  void start() override { calls.push_back("start"); }
  void shutdown() override { calls.push_back("shutdown"); }
  void addRemoteVideoSourceInterface(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& s) override {
    calls.push_back("add " + s->endpoint_id());
  }
  void removeRemoteVideoSourceInterface(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& s) override {
    calls.push_back("remove " + s->endpoint_id());
  }
  void setRequestedResolution(int width, int height, int frameRate) override {
    calls.push_back("resolution " + std::to_string(width) + "x" + std::to_string(height) + "@" +
                    std::to_string(frameRate));
  }

  std::weak_ptr<BOJMediaStatisticsSource> statisticsSource() override { return statistics; }

  std::weak_ptr<BOJTolvaneSignaling> signaling;
  std::shared_ptr<BOJMediaStatisticsSource> statistics;
  Lines calls;
};

class RecordingDelegate : public BOJTolvaneSignalingDelegate {
 public:
  void didEnterViewerWaitingState() override { add("waiting"); }
  void didReceiveCloudSessionID(const std::string& id) override { add("sessionID " + id); }
  void didDisconnect() override { add("disconnect"); }
  void didLeave() override { add("leave"); }
  void onConnectivityChanged(bool reachable) override { add(std::string("connectivity ") + (reachable ? "1" : "0")); }
  void didUpdateLocalParticipantID(const std::string& id) override { add("localID " + id); }
  void didChangeMuteStateForParticipantID(const std::string& id, int32_t type, bool muted) override {
    add("mute " + id + " " + std::to_string(type) + " " + (muted ? "1" : "0"));
  }
  void didChangeVideoCroppableStateForParticipantID(const std::string& id, bool croppable) override {
    add("croppable " + id + " " + (croppable ? "1" : "0"));
  }
  void didChangeLocalAudioLevel(std::optional<uint32_t> local, const std::map<std::string, uint32_t>& remote) override {
    std::string line = "levels " + (local ? std::to_string(*local) : std::string("nil"));
    for (const auto& [id, level] : remote) line += " " + id + "=" + std::to_string(level);
    add(line);
  }
  void didChangeLoudestParticipantID(const std::string& id) override { add("loudest " + id); }
  void didChangeUpstreamResolution(int width, int height) override {
    add("upstream " + std::to_string(width) + "x" + std::to_string(height));
  }
  void didReceiveCaptionsEnabledUpdate(bool enabled) override { add(std::string("captions ") + (enabled ? "1" : "0")); }
  void didReceiveCaptionsLanguageUpdate(int32_t display, int32_t spoken, bool enabled) override {
    add("language " + std::to_string(display) + " " + std::to_string(spoken) + " " + (enabled ? "1" : "0"));
  }
  void didReceiveCloudDenoiserEnabledStateUpdate(int32_t state) override { add("denoiser " + std::to_string(state)); }
  void didReceiveCloudBlurStateChange(BOJTolvaneSignaling&, int32_t state, int32_t radius) override {
    add("blur " + std::to_string(state) + " " + std::to_string(radius));
  }
  void didReceiveLocalDownstreamAvailabilityChange(BOJTolvaneSignaling&, bool available) override {
    add(std::string("downstream ") + (available ? "1" : "0"));
  }
  void didReceiveViewerResource(std::shared_ptr<const communication::media::viewer::ViewerChannelToClient>) override {
    add("viewer resource");
  }
  void didReceiveReactions(const communication::meetings::reactions::ReactionPushNotification&) override {
    add("reactions");
  }

  void add(std::string line) { lines.push_back(std::move(line)); }
  Lines take() { return std::exchange(lines, {}); }
  Lines lines;
};

class RecordingAnalytics : public BOJTolvaneSignalingAnalytics {
 public:
  void markCallResolved() override { add("resolved"); }
  void markCallStart() override { add("callStart"); }
  void markCallJoined() override { add("callJoined"); }
  void markIncomingAudioDetected() override { add("audioDetected"); }
  void markBandwidthEstimateReached(int32_t kbps) override { add("bandwidth " + std::to_string(kbps)); }
  void didCompleteInitialRemoteSourceSync(bool audio, bool video) override {
    add(std::string("sync ") + (audio ? "1" : "0") + (video ? "1" : "0"));
  }
  void beginSection(int32_t s) override { add("begin " + std::to_string(s)); }
  void endSection(int32_t s) override { add("end " + std::to_string(s)); }
  void stopPeriod(int32_t p) override { add("stop " + std::to_string(p)); }
  void cancelPeriod(int32_t p) override { add("cancel " + std::to_string(p)); }
  void reportImpression(int32_t i) override { add("impression " + std::to_string(i)); }

  void add(std::string line) { lines.push_back(std::move(line)); }
  Lines take() { return std::exchange(lines, {}); }
  Lines lines;
};

class SwitchableNetworkManager : public BOJNetworkStateManager {
 public:
  void setReachable(bool reachable) {
    BOJNetworkState next;
    next.networkType = reachable ? 2 : 0;
    apply(next);
  }
};

// The fake session, keeping its record for the test once the object has
// destroyed it.
class ArchivingSession : public stennic::testing::FakeMediaSession {
 public:
  ArchivingSession(webrtc::TaskQueueBase* queue, std::shared_ptr<Lines> archive, ArchivingSession** slot)
      : FakeMediaSession(queue), archive_(std::move(archive)), slot_(slot) {}
  ~ArchivingSession() override {
    *archive_ = calls();
    if (*slot_ == this) *slot_ = nullptr;
  }

 private:
  std::shared_ptr<Lines> archive_;
  ArchivingSession** slot_;
};

class SignalingFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    pump();
    signaling.reset();
    pump();
  }

  void make(bool serverSideInitialRemoteMediaState = false) {
    BOJTolvaneSignalingDependencies deps;
    deps.media = media;
    deps.delegate = delegate;
    deps.analytics = analytics;
    deps.signalingThread = &thread;
    deps.mediaSessionProvider = std::make_shared<BOJMediaSessionProviderImpl>(
        [this](const stennic::VideoCallOptions& options, stennic::PlatformHelperInterface*,
               const stennic::KvozClientInfo&,
               const std::optional<std::string>&) -> std::unique_ptr<stennic::MediaSessionInterface> {
          auto made = std::make_unique<ArchivingSession>(&queue, archive, &session);
          made->setViewer(stennic::testing::FakeMediaSession::viewerMode(options));
          session = made.get();
          return made;
        });
    deps.callInfo.isServerSideInitialRemoteMediaStateEnabled = serverSideInitialRemoteMediaState;
    deps.callInfo.videoCallOptions = videoCallOptions;
    deps.callInfo.layoutInfoStats = layoutInfoStats;
    deps.callInfo.liveSharingStatsProvider = liveSharingStatsProvider;
    deps.networkManager = network;
    deps.connectMeeting = stennic::testing::FakeMediaSession::connectMeetingFunction();
    deps.currentSpeakerMonitorFactory = [this](stennic::MediaSessionInterface*) {
      auto made = std::make_unique<stennic::testing::FakeCurrentSpeakerMonitor>();
      monitor = made.get();
      return std::unique_ptr<stennic::CurrentSpeakerMonitor>(std::move(made));
    };
    deps.platformHelperFactory = [this](BOJStennicPlatformHelperDependencies d) {
      helperDependencies = std::make_shared<BOJStennicPlatformHelperDependencies>(std::move(d));
      return std::unique_ptr<stennic::PlatformHelperInterface>();
    };
    deps.cachesDirectory = cachesDirectory;
    deps.loksetClient = loksetClient;
    deps.logIDProvider = logIDProvider;
    signaling = BOJTolvaneSignaling::create(std::move(deps));
    pump();
  }

  void pump() {
    for (int i = 0; i < 100; ++i) {
      if (queue.runUntilIdle() + platform::dispatch::MainRunLoop::runUntilIdle() == 0) return;
    }
  }

  void advanceSeconds(double seconds) {
    queue.advance(std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds)));
    pump();
  }

  // Runs |block| as a task of the signalling queue, like a session signal.
  void onSignaling(std::function<void()> block) {
    queue.PostTask(std::move(block));
    pump();
  }

  static stennic::MeetingId meetingId(bool livestream = false) {
    stennic::MeetingId id;
    if (livestream) {
      id.set_livestream_id("stream-1");
    } else {
      id.mutable_vosk_id()->set_value("abc-defg-hij");
    }
    return id;
  }

  // Options of a livestream viewer's call.
  static std::shared_ptr<const stennic::VideoCallOptions> viewerOptions() {
    auto options = std::make_shared<stennic::VideoCallOptions>();
    options->mutable_viewer_config()->set_enable_viewer_mode(true);
    return options;
  }

  static BOJTolvaneCallResolveInfo resolveInfo() {
    BOJTolvaneCallResolveInfo info;
    info.localParticipantID = "local-1";
    info.meetingSpaceID = "space-1";
    info.meetingCode = "code-1";
    return info;
  }

  // Set-up and join; the join's outcome follows the session's connect outcome.
  void setUpAndJoin(bool succeeds = true,
                    stennic::MediaStateChangeReason reason = com::zintra::wolk::mediaengines::sdk::REJECTED,
                    bool livestream = false) {
    if (!signaling) {
      if (livestream) videoCallOptions = viewerOptions();
      make();
    }
    session->setConnectOutcome(succeeds, reason);
    signaling->setupMediaSessionWithMeetingId(meetingId(livestream));
    signaling->joinWithResolveInfo(resolveInfo(), false, false, "tolvane-1",
                                   [this](bool success, const std::optional<Error>& error) {
                                     joinResults.push_back(success);
                                     EXPECT_FALSE(error);
                                   });
    pump();
  }

  // The session's record, also after the object destroyed it.
  Lines sessionCalls() const { return session ? session->calls() : *archive; }

  platform::dispatch::ScopedManualClock clock;
  platform::rtc::ManualTaskQueue queue{&*clock};
  BOJSharedSignalingThread thread{&queue};
  std::shared_ptr<RecordingMedia> media = std::make_shared<RecordingMedia>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<SwitchableNetworkManager> network = std::make_shared<SwitchableNetworkManager>();
  std::shared_ptr<const stennic::VideoCallOptions> videoCallOptions;
  std::optional<std::string> cachesDirectory;
  std::shared_ptr<BOJTolvaneLoksetClienting> loksetClient;
  std::shared_ptr<BOJLogIDProviderImpl> logIDProvider;
  std::shared_ptr<Lines> archive = std::make_shared<Lines>();
  ArchivingSession* session = nullptr;
  stennic::testing::FakeCurrentSpeakerMonitor* monitor = nullptr;
  std::shared_ptr<BOJStennicPlatformHelperDependencies> helperDependencies;
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats;
  std::shared_ptr<BOJLiveSharingStatsProvider> liveSharingStatsProvider;
  std::vector<bool> joinResults;
  std::shared_ptr<BOJTolvaneSignaling> signaling;
};

}  // namespace signaling_test
