#include "tolvaneskit/Signaling/MediaSession/BOJStennicMediaSessionEventListener.h"

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

BOJStennicMediaSessionEventListener::BOJStennicMediaSessionEventListener(
    stennic::MediaSessionInterface* session, std::weak_ptr<BOJStennicMediaSessionEventHandler> handler)
    : handler_(std::move(handler)) {
  using L = BOJStennicMediaSessionEventListener;
  session->SignalMediaStateChanged.connect(this, &L::OnMediaStateChanged);
  session->SignalMediaSessionIdChanged.connect(this, &L::OnMediaSessionIdChanged);
  session->SignalRemoteVideoSourcesChanged.connect(this, &L::OnRemoteVideoSourcesChanged);
  session->SignalRemoteAudioSourcesChanged.connect(this, &L::OnRemoteAudioSourcesChanged);
  session->SignalAudioLevels.connect(this, &L::OnAudioLevels);
  session->SignalFirstPacketReceived.connect(this, &L::OnFirstPacketReceived);
  session->SignalInitialSourceSyncComplete.connect(this, &L::OnInitialSourceSyncComplete);
  session->SignalBandwidthEstimateGenerated.connect(this, &L::OnBandwidthEstimateGenerated);
  session->SignalPushNotification.connect(this, &L::OnPushNotification);
  session->SignalViewerResourceReceived.connect(this, &L::OnViewerResourceReceived);
  session->SignalCaptionsEvent.connect(this, &L::OnCaptionsEvent);
  session->SignalCaptionsEnabledChanged.connect(this, &L::OnCaptionsEnabledChanged);
  session->SignalCloudDenoiserEnabledStateChanged.connect(this, &L::OnCloudDenoiserEnabledStateChanged);
  session->SignalCloudBlurStateChanged.connect(this, &L::OnCloudBlurStateChanged);
  session->SignalLocalDownstreamAvailabilityChanged.connect(this, &L::OnLocalDownstreamAvailabilityChanged);
  session->SignalCaptionsLanguageChanged.connect(this, &L::OnCaptionsLanguageChanged);
  session->SignalReactionsReceived.connect(this, &L::OnReactionsReceived);
  session->SignalK12vSyncUpdateReceived.connect(this, &L::OnK12vSyncUpdateReceived);
  // Stream requests come from the first local video source, not the session.
  // The signalling object adds one before making the listener; without one
  // there is nothing to follow.
  std::vector<rtc::scoped_refptr<stennic::LocalVideoSourceInterface>> localVideo = session->local_video_sources();
  if (!localVideo.empty() && localVideo.front()) {
    localVideo.front()->SignalStreamRequestChanged.connect(this, &L::OnStreamRequestChanged);
  }
  session->SignalAudioScreenshareSampleRateChanged.connect(this, &L::OnAudioScreenshareSampleRateChanged);
  session->SignalInitialRemoteMediaState.connect(this, &L::OnInitialRemoteMediaState);
}

BOJStennicMediaSessionEventListener::~BOJStennicMediaSessionEventListener() = default;

template <class Slot, class... Args>
void BOJStennicMediaSessionEventListener::deliver(Slot BOJStennicMediaSessionEventHandler::*slot, Args&&... args) {
  std::shared_ptr<BOJStennicMediaSessionEventHandler> handler = handler_.lock();
  if (!handler || !((*handler).*slot)) return;
  ((*handler).*slot)(std::forward<Args>(args)...);
}

void BOJStennicMediaSessionEventListener::ConnectAudioSource(
    const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& source) {
  if (!source) return;
  source->SignalMuteStateChanged.connect(this, &BOJStennicMediaSessionEventListener::OnMuteStateChanged);
}

void BOJStennicMediaSessionEventListener::ConnectVideoSource(
    const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) {
  if (!source) return;
  source->SignalMuteStateChanged.connect(this, &BOJStennicMediaSessionEventListener::OnMuteStateChanged);
  source->SignalIsCroppableChanged.connect(this, &BOJStennicMediaSessionEventListener::OnIsCroppableChanged);
}

void BOJStennicMediaSessionEventListener::DisconnectAudioSource(
    const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& source) {
  if (!source) return;
  source->SignalMuteStateChanged.disconnect(this);
}

void BOJStennicMediaSessionEventListener::DisconnectVideoSource(
    const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) {
  if (!source) return;
  source->SignalMuteStateChanged.disconnect(this);
  source->SignalIsCroppableChanged.disconnect(this);
}

void BOJStennicMediaSessionEventListener::OnMediaStateChanged(stennic::MediaState state,
                                                              stennic::MediaStateChangeReason reason) {
  deliver(&BOJStennicMediaSessionEventHandler::onMediaStateChanged, static_cast<int>(state), static_cast<int>(reason));
}

void BOJStennicMediaSessionEventListener::OnMediaSessionIdChanged(const std::string& id) {
  deliver(&BOJStennicMediaSessionEventHandler::onMediaSessionIDAvailable, id);
}

void BOJStennicMediaSessionEventListener::OnRemoteVideoSourcesChanged(
    const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>& hint) {
  deliver(&BOJStennicMediaSessionEventHandler::onRemoteVideoSourcesChanged, hint);
}

void BOJStennicMediaSessionEventListener::OnRemoteAudioSourcesChanged(
    const stennic::SourceChangeHint<stennic::RemoteAudioSourceInterface>& hint) {
  deliver(&BOJStennicMediaSessionEventHandler::onRemoteAudioSourcesChanged, hint);
}

void BOJStennicMediaSessionEventListener::OnAudioLevels(
    const std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>>& local,
    const stennic::SourceSet<stennic::RemoteAudioSourceInterface>& remote) {
  deliver(&BOJStennicMediaSessionEventHandler::didChangeLocalAudioLevels, local, remote);
}

void BOJStennicMediaSessionEventListener::OnFirstPacketReceived(stennic::MediaType type) {
  deliver(&BOJStennicMediaSessionEventHandler::onFirstPacketReceived, static_cast<int>(type));
}

void BOJStennicMediaSessionEventListener::OnInitialSourceSyncComplete() {
  deliver(&BOJStennicMediaSessionEventHandler::onInitialRemoteSourceSyncComplete);
}

void BOJStennicMediaSessionEventListener::OnBandwidthEstimateGenerated(
    stennic::MediaSessionInterface*, const CallPerfLogEntry_DataPoint_Media& dataPoint) {
  deliver(&BOJStennicMediaSessionEventHandler::onBandwidthEstimateGenerated, dataPoint);
}

void BOJStennicMediaSessionEventListener::OnPushNotification(const chat::frontend::tolvanes::PushNotification& push) {
  deliver(&BOJStennicMediaSessionEventHandler::onMeetingsPushReceived, push);
}

void BOJStennicMediaSessionEventListener::OnViewerResourceReceived(
    const communication::media::viewer::ViewerChannelToClient& resource) {
  deliver(&BOJStennicMediaSessionEventHandler::onViewerResourceReceived, resource);
}

void BOJStennicMediaSessionEventListener::OnCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event) {
  deliver(&BOJStennicMediaSessionEventHandler::onCaptionsEventReceived, event);
}

void BOJStennicMediaSessionEventListener::OnCaptionsEnabledChanged(bool enabled) {
  deliver(&BOJStennicMediaSessionEventHandler::onCaptionsEnabledUpdate, enabled);
}

void BOJStennicMediaSessionEventListener::OnCloudDenoiserEnabledStateChanged(
    const stennic::CloudDenoiserEnabledState& state) {
  deliver(&BOJStennicMediaSessionEventHandler::onCloudDenoiserEnabledStateUpdate, static_cast<int>(state));
}

void BOJStennicMediaSessionEventListener::OnCloudBlurStateChanged(const stennic::CloudBlurState& state) {
  // The handler gets its own copy: the sender's message stays untouched.
  stennic::CloudBlurState copy(state);
  deliver(&BOJStennicMediaSessionEventHandler::onCloudBlurStateChanged, copy);
}

void BOJStennicMediaSessionEventListener::OnLocalDownstreamAvailabilityChanged(bool available) {
  deliver(&BOJStennicMediaSessionEventHandler::onLocalDownstreamAvailabilityUpdated, available);
}

void BOJStennicMediaSessionEventListener::OnCaptionsLanguageChanged(stennic::CaptionSupportedLanguage caption,
                                                                    stennic::CaptionSupportedLanguage spoken,
                                                                    bool enabled) {
  deliver(&BOJStennicMediaSessionEventHandler::onCaptionsLanguageUpdate, caption, spoken, enabled);
}

void BOJStennicMediaSessionEventListener::OnReactionsReceived(
    const communication::meetings::reactions::ReactionsChannelToClient& reactions) {
  deliver(&BOJStennicMediaSessionEventHandler::onReactionsReceivedEvent, reactions);
}

void BOJStennicMediaSessionEventListener::OnK12vSyncUpdateReceived(
    const communication::meetings::k12vsync::ActivityStateUpdate& update) {
  deliver(&BOJStennicMediaSessionEventHandler::onK12vSyncUpdateReceivedEvent, update);
}

void BOJStennicMediaSessionEventListener::OnStreamRequestChanged(
    const rtc::scoped_refptr<stennic::LocalVideoSourceInterface>&, const stennic::StreamRequest& request) {
  deliver(&BOJStennicMediaSessionEventHandler::onIncomingVideoRequestChanged, request);
}

void BOJStennicMediaSessionEventListener::OnAudioScreenshareSampleRateChanged(int sampleRate) {
  deliver(&BOJStennicMediaSessionEventHandler::onAudioScreenshareSampleRateChanged, sampleRate);
}

void BOJStennicMediaSessionEventListener::OnInitialRemoteMediaState(const stennic::InitialRemoteMediaState& state) {
  deliver(&BOJStennicMediaSessionEventHandler::onSignalInitialRemoteMediaStateReceived, state);
}

void BOJStennicMediaSessionEventListener::OnMuteStateChanged(stennic::MediaSourceInterface* source, bool) {
  // The handler reads the state from the source object it keys on.
  std::shared_ptr<BOJStennicMediaSessionEventHandler> handler = handler_.lock();
  if (!handler || !handler->onMuteStateChanged || !source) return;
  rtc::scoped_refptr<stennic::MediaSourceInterface> mediaSource = source->media_source();
  handler->onMuteStateChanged(mediaSource);
}

void BOJStennicMediaSessionEventListener::OnIsCroppableChanged(stennic::VideoSourceInterface* source, bool) {
  deliver(&BOJStennicMediaSessionEventHandler::onIsCroppableChanged, source);
}

BOJStennicCurrentSpeakerMonitorEventListener::BOJStennicCurrentSpeakerMonitorEventListener(
    stennic::CurrentSpeakerMonitor* monitor, std::weak_ptr<BOJStennicCurrentSpeakerMonitorEventHandler> handler)
    : handler_(std::move(handler)) {
  monitor->SignalCurrentSpeakerChanged.connect(this,
                                               &BOJStennicCurrentSpeakerMonitorEventListener::OnCurrentSpeakerChanged);
}

BOJStennicCurrentSpeakerMonitorEventListener::~BOJStennicCurrentSpeakerMonitorEventListener() = default;

void BOJStennicCurrentSpeakerMonitorEventListener::OnCurrentSpeakerChanged(
    const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& speaker) {
  std::shared_ptr<BOJStennicCurrentSpeakerMonitorEventHandler> handler = handler_.lock();
  if (handler && handler->onCurrentSpeakerChanged) handler->onCurrentSpeakerChanged(speaker);
}
