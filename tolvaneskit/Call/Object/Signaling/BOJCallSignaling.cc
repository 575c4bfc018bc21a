#include "tolvaneskit/Call/Object/Signaling/BOJCallSignaling.h"

#include <utility>

#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"
#include "tolvaneskit/Media/BOJTolvaneMedia.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingAnalytics.h"
#include "tolvaneskit/Signaling/MediaSession/BOJMediaSessionProvider.h"

namespace {

class BOJCallSignalingBridge : public BOJCallSignaling,
                               public BOJTolvaneSignalingDelegate,
                               public std::enable_shared_from_this<BOJCallSignalingBridge> {
 public:
  explicit BOJCallSignalingBridge(std::weak_ptr<BOJCallSignalingListener> listener) : listener_(std::move(listener)) {}

  void setUp(BOJCallSignalingParts parts) {
    BOJTolvaneMediaOptions mediaOptions;
    mediaOptions.loopbackOnly = parts.loopbackOnly;
    mediaOptions.stunHosts = parts.stunHosts;
    media_ = BOJTolvaneMedia::make(parts.callInfo.configuration, parts.impressionReporter, *parts.signalingThread,
                                   std::move(mediaOptions));

    BOJTolvaneSignalingDependencies deps;
    deps.media = media_;
    deps.loksetClient = parts.loksetClient;
    deps.delegate = weak_from_this();
    deps.logIDProvider = parts.logIDProvider;
    deps.analytics = std::make_shared<BOJTolvaneSignalingAnalyticsImpl>(
        parts.markReporter, std::dynamic_pointer_cast<BOJFirstRemoteMediaTracerImpl>(parts.tracer),
        parts.impressionReporter);
    deps.impressionReporter = parts.impressionReporter;
    deps.tracer = parts.tracer;
    deps.networkGoneTimeoutSeconds = parts.networkGoneTimeoutSeconds;
    deps.signalingThread = parts.signalingThread;
    deps.mediaSessionProvider = std::make_shared<BOJMediaSessionProviderImpl>(std::move(parts.mediaSessionFactory));
    deps.powerStateManager = parts.powerStateManager;
    deps.callInfo = parts.callInfo;
    deps.networkManager = parts.networkManager;
    deps.connectMeeting = std::move(parts.connectMeeting);
    deps.currentSpeakerMonitorFactory = std::move(parts.currentSpeakerMonitorFactory);
    deps.cachesDirectory = parts.cachesDirectory;
    signaling_ = BOJTolvaneSignaling::create(std::move(deps));
  }

  // ---- BOJCallSignaling ----
  std::shared_ptr<BOJJoinAndLeaveTracker> joinLeaveTracker() const override { return signaling_->joinLeaveTracker(); }
  std::shared_ptr<BOJTolvaneMedia> media() const override { return media_; }
  void shutdownMedia() override { media_->shutdown(); }
  void setupMediaSession(const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) override {
    signaling_->setupMediaSessionWithMeetingId(meetingId);
  }
  void join(const BOJTolvaneCallResolveInfo* resolveInfo, bool initialAudioMute, bool initialVideoMute,
            const std::string& tolvaneID, JoinCompletion completion) override {
    signaling_->joinWithResolveInfo(resolveInfo ? *resolveInfo : BOJTolvaneCallResolveInfo(), initialAudioMute,
                                    initialVideoMute, tolvaneID, std::move(completion));
  }
  void leave() override { signaling_->leave(); }
  void leaveImmediately() override { signaling_->leaveImmediately(); }
  void muteVideo(bool muted) override { signaling_->muteVideo(muted); }
  void muteAudio(bool muted) override { signaling_->muteAudio(muted); }
  void setAudioState(int32_t state, BoolCompletion completion) override {
    signaling_->setAudioState(state, std::move(completion));
  }
  void muteIncomingAudioPlayout(bool muted, BoolCompletion completion) override {
    signaling_->muteIncomingAudioPlayout(muted, std::move(completion));
  }
  void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) override {
    signaling_->setTolvaneCookie(cookie);
  }
  void setCaptionsEnabled(bool enabled) override { signaling_->setCaptionsEnabled(enabled); }
  void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) override {
    signaling_->setCaptionDisplayLanguage(displayLanguage, spokenLanguage);
  }
  void enableCaptionsWithDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) override {
    signaling_->enableCaptionsWithDisplayLanguage(displayLanguage, spokenLanguage);
  }
  void setCloudDenoiserEnabled(bool enabled) override { signaling_->setCloudDenoiserEnabled(enabled); }
  void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) override {
    signaling_->setMobileDenoiserEnabled(enabled, std::move(completion));
  }
  void setCloudBackgroundBlurRadius(int32_t radius) override { signaling_->setCloudBackgroundBlurRadius(radius); }
  void setReactionsEnabled(bool enabled, ErrorCompletion completion) override {
    signaling_->setReactionsEnabled(enabled, std::move(completion));
  }
  void sendReaction(const communication::meetings::reactions::Reaction& reaction,
                    ErrorCompletion completion) override {
    signaling_->sendReaction(reaction, std::move(completion));
  }
  void setK12vSyncEnabled(bool enabled, ErrorCompletion completion) override {
    signaling_->setK12vSyncEnabled(enabled, std::move(completion));
  }
  void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                          ErrorCompletion completion) override {
    signaling_->sendK12vSyncUpdate(update, std::move(completion));
  }
  void sendViewerRpcRequest(const communication::media::viewer::ViewerRpcRequest& request, const std::string& message,
                            ErrorCompletion completion) override {
    signaling_->sendViewerRpcRequest(request, message, std::move(completion));
  }
  bool muteStateForParticipantID(const std::string& participantID, int32_t mediaType) const override {
    return signaling_->muteStateForParticipantID(participantID, mediaType);
  }
  bool isVideoCroppableForParticipantID(const std::string& participantID) const override {
    return signaling_->isVideoCroppableForParticipantID(participantID);
  }

  // ---- BOJTolvaneSignalingDelegate: passed to the call ----
  void didEnterViewerWaitingState() override { forward([](auto& l) { l.didEnterViewerWaitingState(); }); }
  void didReceiveCloudSessionID(const std::string& id) override {
    forward([&](auto& l) { l.didReceiveCloudSessionID(id); });
  }
  void didDisconnect() override { forward([](auto& l) { l.didDisconnect(); }); }
  void didLeave() override { forward([](auto& l) { l.didLeave(); }); }
  void onConnectivityChanged(bool reachable) override { forward([&](auto& l) { l.onConnectivityChanged(reachable); }); }
  void didUpdateLocalParticipantID(const std::string& id) override {
    forward([&](auto& l) { l.didUpdateLocalParticipantID(id); });
  }
  void didChangeMuteStateForParticipantID(const std::string& id, int32_t mediaType, bool muted) override {
    forward([&](auto& l) { l.didChangeMuteStateForParticipantID(id, mediaType, muted); });
  }
  void didChangeVideoCroppableStateForParticipantID(const std::string& id, bool croppable) override {
    forward([&](auto& l) { l.didChangeVideoCroppableStateForParticipantID(id, croppable); });
  }
  void didChangeLocalAudioLevel(std::optional<uint32_t> localLevel,
                                const std::map<std::string, uint32_t>& remoteAudioLevels) override {
    forward([&](auto& l) { l.didChangeLocalAudioLevel(localLevel, remoteAudioLevels); });
  }
  void didChangeLoudestParticipantID(const std::string& id) override {
    forward([&](auto& l) { l.didChangeLoudestParticipantID(id); });
  }
  void didChangeUpstreamResolution(int width, int height) override {
    forward([&](auto& l) { l.didChangeUpstreamResolution(width, height); });
  }
  void didReceivePushNotification(const chat::frontend::tolvanes::PushNotification& push) override {
    forward([&](auto& l) { l.didReceivePushNotification(push); });
  }
  void didReceiveViewerResource(
      std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource) override {
    forward([&](auto& l) { l.didReceiveViewerResource(resource); });
  }
  void didReceiveCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event) override {
    forward([&](auto& l) { l.didReceiveCaptionsEvent(event); });
  }
  void didReceiveCaptionsEnabledUpdate(bool enabled) override {
    forward([&](auto& l) { l.didReceiveCaptionsEnabledUpdate(enabled); });
  }
  void didReceiveCaptionsLanguageUpdate(int32_t display, int32_t spoken, bool enabled) override {
    forward([&](auto& l) { l.didReceiveCaptionsLanguageUpdate(display, spoken, enabled); });
  }
  void didReceiveCloudDenoiserEnabledStateUpdate(int32_t state) override {
    forward([&](auto& l) { l.didReceiveCloudDenoiserEnabledStateUpdate(state); });
  }
  void didReceiveReactions(const communication::meetings::reactions::ReactionPushNotification& push) override {
    forward([&](auto& l) { l.didReceiveReactions(push); });
  }
  void didReceiveK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) override {
    forward([&](auto& l) { l.didReceiveK12vSyncUpdate(update); });
  }
  void didReceiveCloudBlurStateChange(BOJTolvaneSignaling&, int32_t state, int32_t radius) override {
    forward([&](auto& l) { l.didReceiveCloudBlurStateChange(state, radius); });
  }
  void didReceiveLocalDownstreamAvailabilityChange(BOJTolvaneSignaling&, bool available) override {
    forward([&](auto& l) { l.didReceiveLocalDownstreamAvailabilityChange(available); });
  }

 private:
  template <class F>
  void forward(F&& f) {
    if (auto listener = listener_.lock()) f(*listener);
  }

  std::weak_ptr<BOJCallSignalingListener> listener_;
  std::shared_ptr<BOJTolvaneMedia> media_;
  std::shared_ptr<BOJTolvaneSignaling> signaling_;
};

}  // namespace

std::shared_ptr<BOJCallSignaling> BOJMakeCallSignaling(BOJCallSignalingParts parts,
                                                       std::weak_ptr<BOJCallSignalingListener> listener) {
  auto bridge = std::make_shared<BOJCallSignalingBridge>(std::move(listener));
  bridge->setUp(std::move(parts));
  return bridge;
}
