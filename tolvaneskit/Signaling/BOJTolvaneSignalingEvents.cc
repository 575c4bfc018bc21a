// What the media session and the speaker monitor report: remote sources and
// their mute and croppable states, levels, speaker, requests, and the
// messages forwarded to the delegate. Signalling thread unless noted.

#include <type_traits>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingPrivate.h"

namespace {

const char* BOJSignalingEventsYesNo(bool value) { return value ? "YES" : "NO"; }

// Calls |body| with the object when it is still alive.
template <class... Args>
auto BOJSignalingEventSlot(std::weak_ptr<BOJTolvaneSignaling> weak,
                           std::type_identity_t<std::function<void(BOJTolvaneSignaling&, Args...)>> body) {
  return [weak = std::move(weak), body = std::move(body)](Args... args) {
    if (auto self = weak.lock()) body(*self, std::forward<Args>(args)...);
  };
}

}  // namespace

void BOJTolvaneSignaling::Private::installEventHandlers() {
  using SDK = com::zintra::wolk::mediaengines::sdk::CloudBlurState;
  std::weak_ptr<BOJTolvaneSignaling> weak = owner->weak_from_this();
  auto h = std::make_shared<BOJStennicMediaSessionEventHandler>();

  h->onMediaStateChanged = BOJSignalingEventSlot<int, int>(
      weak, [](BOJTolvaneSignaling& self, int state, int reason) { self.d_->onMediaStateChanged(state, reason); });
  h->onMediaSessionIDAvailable = BOJSignalingEventSlot<const std::string&>(
      weak, [](BOJTolvaneSignaling& self, const std::string& id) { self.d_->onMediaSessionIDAvailable(id); });

  h->onRemoteVideoSourcesChanged =
      BOJSignalingEventSlot<const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>&>(
          weak, [](BOJTolvaneSignaling& self, const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>& hint) {
            Private& d = *self.d_;
            for (const auto& source : hint.added) {
              if (!source) continue;
              if (!d.isServerSideInitialRemoteMediaStateEnabled && !source->muted()) self.setShouldVideoBeFlowing(true);
              if (d.media) d.media->addRemoteVideoSourceInterface(source);
              {
                std::lock_guard lock(self.mutex_);
                if (d.mediaSessionListener) d.mediaSessionListener->ConnectVideoSource(source);
              }
              d.onMuteStateChanged(source->media_source());
              d.onIsCroppableChanged(source.get());
            }
            for (const auto& source : hint.removed) {
              if (!source) continue;
              if (d.media) d.media->removeRemoteVideoSourceInterface(source);
              {
                std::lock_guard lock(self.mutex_);
                if (d.mediaSessionListener) d.mediaSessionListener->DisconnectVideoSource(source);
              }
              d.onMuteStateChanged(source->media_source());
              d.cleanUpForEndpoint(source->endpoint_id());
            }
          });
  h->onRemoteAudioSourcesChanged =
      BOJSignalingEventSlot<const stennic::SourceChangeHint<stennic::RemoteAudioSourceInterface>&>(
          weak, [](BOJTolvaneSignaling& self, const stennic::SourceChangeHint<stennic::RemoteAudioSourceInterface>& hint) {
            Private& d = *self.d_;
            for (const auto& source : hint.added) {
              if (!source) continue;
              if (!d.isServerSideInitialRemoteMediaStateEnabled && !source->muted()) self.setShouldAudioBeFlowing(true);
              {
                std::lock_guard lock(self.mutex_);
                if (d.mediaSessionListener) d.mediaSessionListener->ConnectAudioSource(source);
              }
              d.onMuteStateChanged(source->media_source());
            }
            for (const auto& source : hint.removed) {
              if (!source) continue;
              {
                std::lock_guard lock(self.mutex_);
                if (d.mediaSessionListener) d.mediaSessionListener->DisconnectAudioSource(source);
              }
              d.onMuteStateChanged(source->media_source());
              d.cleanUpForEndpoint(source->endpoint_id());
            }
          });
  h->onMuteStateChanged = BOJSignalingEventSlot<const rtc::scoped_refptr<stennic::MediaSourceInterface>&>(
      weak, [](BOJTolvaneSignaling& self, const rtc::scoped_refptr<stennic::MediaSourceInterface>& source) {
        self.d_->onMuteStateChanged(source);
      });
  h->onIsCroppableChanged = BOJSignalingEventSlot<stennic::VideoSourceInterface*>(
      weak, [](BOJTolvaneSignaling& self, stennic::VideoSourceInterface* source) {
        self.d_->onIsCroppableChanged(source);
      });

  h->didChangeLocalAudioLevels =
      BOJSignalingEventSlot<const std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>>&,
                            const stennic::SourceSet<stennic::RemoteAudioSourceInterface>&>(
          weak, [](BOJTolvaneSignaling& self,
                   const std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>>& local,
                   const stennic::SourceSet<stennic::RemoteAudioSourceInterface>& remote) {
            auto delegate = self.d_->lockedDelegate();
            if (!delegate) return;
            std::optional<uint32_t> localLevel;
            if (!local.empty() && local.front()) localLevel = static_cast<uint32_t>(local.front()->audio_level());
            std::map<std::string, uint32_t> remoteLevels;
            for (const auto& source : remote) {
              if (source) remoteLevels[source->endpoint_id()] = static_cast<uint32_t>(source->audio_level());
            }
            delegate->didChangeLocalAudioLevel(localLevel, remoteLevels);
          });

  h->onIncomingVideoRequestChanged = BOJSignalingEventSlot<const stennic::StreamRequest&>(
      weak, [](BOJTolvaneSignaling& self, const stennic::StreamRequest& request) {
        const int width = request.width;
        const int height = request.height;
        const int frameRate = request.frame_rate;
        EUK_LOG_INFO("Upstream resolution changed to width: %d, height: %d, framerate: %d", width, height, frameRate);
        self.d_->onMain([width, height, frameRate](BOJTolvaneSignaling& s) {
          if (s.d_->media) s.d_->media->setRequestedResolution(width, height, frameRate);
          if (auto d = s.d_->lockedDelegate()) d->didChangeUpstreamResolution(width, height);
        });
      });

  h->onFirstPacketReceived = BOJSignalingEventSlot<int>(weak, [](BOJTolvaneSignaling& self, int mediaType) {
    if (mediaType != 0 || !self.d_->analytics) return;
    self.d_->analytics->markIncomingAudioDetected();
    self.d_->analytics->stopPeriod(1);
    EUK_LOG_INFO("Received first audio packet.");
  });

  h->onInitialRemoteSourceSyncComplete = BOJSignalingEventSlot<>(weak, [](BOJTolvaneSignaling& self) {
    if (self.d_->isServerSideInitialRemoteMediaStateEnabled) return;
    const bool video = self.shouldVideoBeFlowing();
    const bool audio = self.shouldAudioBeFlowing();
    EUK_LOG_INFO("Video should be flowing at join: %@", BOJSignalingEventsYesNo(video));
    EUK_LOG_INFO("Audio should be flowing at join: %@", BOJSignalingEventsYesNo(audio));
    self.d_->remoteMediaStateSyncCompleted(audio, video);
  });
  h->onSignalInitialRemoteMediaStateReceived =
      BOJSignalingEventSlot<const com::zintra::wolk::mediaengines::sdk::InitialRemoteMediaState&>(
          weak, [](BOJTolvaneSignaling& self, const com::zintra::wolk::mediaengines::sdk::InitialRemoteMediaState& s) {
            if (!self.d_->isServerSideInitialRemoteMediaStateEnabled) return;
            self.d_->remoteMediaStateSyncCompleted(s.unmuted_audio(), s.unmuted_video());
          });

  h->onBandwidthEstimateGenerated = BOJSignalingEventSlot<const CallPerfLogEntry_DataPoint_Media&>(
      weak, [](BOJTolvaneSignaling& self, const CallPerfLogEntry_DataPoint_Media& dataPoint) {
        if (self.isStennicReset()) return;
        self.d_->reporter->reportBandwidthImpressions(dataPoint.available_send_bitrate());
      });

  h->onMeetingsPushReceived = BOJSignalingEventSlot<const chat::frontend::tolvanes::PushNotification&>(
      weak, [](BOJTolvaneSignaling& self, const chat::frontend::tolvanes::PushNotification& push) {
        EUK_LOG_INFO("Received meetings push notification.");
        if (auto d = self.d_->lockedDelegate()) d->didReceivePushNotification(push);
      });
  h->onViewerResourceReceived = BOJSignalingEventSlot<const communication::media::viewer::ViewerChannelToClient&>(
      weak, [](BOJTolvaneSignaling& self, const communication::media::viewer::ViewerChannelToClient& resource) {
        EUK_LOG_INFO("Received viewer resource.");
        auto copy = std::make_shared<const communication::media::viewer::ViewerChannelToClient>(resource);
        self.d_->onMain([copy](BOJTolvaneSignaling& s) {
          if (auto d = s.d_->lockedDelegate()) d->didReceiveViewerResource(copy);
        });
      });
  h->onCaptionsEventReceived = BOJSignalingEventSlot<const communication::meetings::captions::CaptionsEvent&>(
      weak, [](BOJTolvaneSignaling& self, const communication::meetings::captions::CaptionsEvent& event) {
        EUK_LOG_INFO("Received CaptionsEvent.");
        if (auto d = self.d_->lockedDelegate()) d->didReceiveCaptionsEvent(event);
      });
  h->onCaptionsEnabledUpdate = BOJSignalingEventSlot<bool>(weak, [](BOJTolvaneSignaling& self, bool enabled) {
    EUK_LOG_INFO("Received updated captionsEnabled = %@", BOJSignalingEventsYesNo(enabled));
    if (auto d = self.d_->lockedDelegate()) d->didReceiveCaptionsEnabledUpdate(enabled);
  });
  h->onCaptionsLanguageUpdate = BOJSignalingEventSlot<BOJStennicMediaSessionEventHandler::Language,
                                                      BOJStennicMediaSessionEventHandler::Language, bool>(
      weak, [](BOJTolvaneSignaling& self, BOJStennicMediaSessionEventHandler::Language display,
               BOJStennicMediaSessionEventHandler::Language spoken, bool enabled) {
        EUK_LOG_INFO("Received updated captions display language = %u", static_cast<unsigned>(display));
        EUK_LOG_INFO("Received updated captions spoken language = %u", static_cast<unsigned>(spoken));
        EUK_LOG_INFO("Received updated captions language with captionsEnabled = %@", BOJSignalingEventsYesNo(enabled));
        if (auto d = self.d_->lockedDelegate()) d->didReceiveCaptionsLanguageUpdate(display, spoken, enabled);
      });
  h->onCloudDenoiserEnabledStateUpdate = BOJSignalingEventSlot<int>(weak, [](BOJTolvaneSignaling& self, int state) {
    EUK_LOG_INFO("Received updated CloudDenoiserEnabledState: %u", static_cast<unsigned>(state));
    if (auto d = self.d_->lockedDelegate()) d->didReceiveCloudDenoiserEnabledStateUpdate(state);
  });
  h->onCloudBlurStateChanged =
      BOJSignalingEventSlot<SDK&>(weak, [](BOJTolvaneSignaling& self, SDK& state) {
        EUK_LOG_INFO("Received updated CloudBlurState: %u", static_cast<unsigned>(state.state()));
        if (auto d = self.d_->lockedDelegate()) d->didReceiveCloudBlurStateChange(self, state.state(), state.radius());
      });
  h->onLocalDownstreamAvailabilityUpdated =
      BOJSignalingEventSlot<bool>(weak, [](BOJTolvaneSignaling& self, bool available) {
        EUK_LOG_INFO("Received updated local downstream availabitity: %d", available ? 1 : 0);
        if (auto d = self.d_->lockedDelegate()) d->didReceiveLocalDownstreamAvailabilityChange(self, available);
      });
  h->onReactionsReceivedEvent =
      BOJSignalingEventSlot<const communication::meetings::reactions::ReactionsChannelToClient&>(
          weak, [](BOJTolvaneSignaling& self, const communication::meetings::reactions::ReactionsChannelToClient& r) {
            if (!r.has_push()) return;
            if (auto d = self.d_->lockedDelegate()) d->didReceiveReactions(r.push());
          });
  h->onK12vSyncUpdateReceivedEvent =
      BOJSignalingEventSlot<const communication::meetings::k12vsync::ActivityStateUpdate&>(
          weak, [](BOJTolvaneSignaling& self, const communication::meetings::k12vsync::ActivityStateUpdate& update) {
            if (auto d = self.d_->lockedDelegate()) d->didReceiveK12vSyncUpdate(update);
          });
  h->onAudioScreenshareSampleRateChanged = BOJSignalingEventSlot<int>(weak, [](BOJTolvaneSignaling&, int rate) {
    // No screen-share audio processor in this build: the rate is only logged.
    EUK_LOG_INFO("Received updated audio screenshare sample rate: %d", rate);
  });
  eventHandler = std::move(h);

  auto m = std::make_shared<BOJStennicCurrentSpeakerMonitorEventHandler>();
  m->onCurrentSpeakerChanged = BOJSignalingEventSlot<const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>&>(
      weak, [](BOJTolvaneSignaling& self, const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& speaker) {
        if (!speaker) return;
        if (auto d = self.d_->lockedDelegate()) d->didChangeLoudestParticipantID(speaker->endpoint_id());
      });
  monitorHandler = std::move(m);
}

void BOJTolvaneSignaling::Private::onMuteStateChanged(const rtc::scoped_refptr<stennic::MediaSourceInterface>& source) {
  if (!source || owner->isStennicReset()) return;
  stennic::MediaSessionInterface* session = mediaSessionPointer.load();
  if (!session) return;
  const bool video = source->media_type() != stennic::MediaType::kAudio;
  const std::string endpoint = source->endpoint_id();
  bool muted = true;
  bool any = false;
  if (video) {
    for (const auto& s : session->RemoteVideoSourcesForEndpoint(endpoint)) {
      any = true;
      if (s && !s->muted()) {
        muted = false;
        break;
      }
    }
  } else {
    for (const auto& s : session->RemoteAudioSourcesForEndpoint(endpoint)) {
      any = true;
      if (s && !s->muted()) {
        muted = false;
        break;
      }
    }
  }
  if (!any) return;
  editParticipantState(endpoint, [video, muted](BOJParticipantState& state) {
    if (video) {
      state.videoMuted = muted;
    } else {
      state.audioMuted = muted;
    }
  });
  if (auto d = lockedDelegate()) d->didChangeMuteStateForParticipantID(endpoint, video ? 1 : 0, muted);
}

void BOJTolvaneSignaling::Private::onIsCroppableChanged(stennic::VideoSourceInterface* source) {
  if (!source) return;
  const std::string endpoint = source->endpoint_id();
  const bool croppable = source->is_croppable();
  editParticipantState(endpoint, [croppable](BOJParticipantState& state) { state.croppable = croppable; });
  if (auto d = lockedDelegate()) d->didChangeVideoCroppableStateForParticipantID(endpoint, croppable);
}

void BOJTolvaneSignaling::Private::cleanUpForEndpoint(const std::string& endpointID) {
  stennic::MediaSessionInterface* session = mediaSessionPointer.load();
  if (!session) return;
  if (!session->RemoteAudioSourcesForEndpoint(endpointID).empty() ||
      !session->RemoteVideoSourcesForEndpoint(endpointID).empty()) {
    return;
  }
  std::lock_guard lock(owner->mutex_);
  participantStates.erase(endpointID);
}

void BOJTolvaneSignaling::Private::remoteMediaStateSyncCompleted(bool unmutedAudio, bool unmutedVideo) {
  if (!analytics) return;
  analytics->didCompleteInitialRemoteSourceSync(unmutedAudio, unmutedVideo);
  if (!unmutedVideo) analytics->cancelPeriod(2);
  if (!unmutedAudio) analytics->cancelPeriod(1);
}
