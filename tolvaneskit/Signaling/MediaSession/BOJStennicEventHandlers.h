#pragma once

// What the media-session and speaker-monitor listeners tell the signalling
// object. Every method is optional: a slot left empty is not implemented and
// its event is dropped. References are valid only during the call; the
// handler copies what it keeps.
// Threading: called synchronously on the signalling thread.

#include <api/scoped_refptr.h>

#include <functional>
#include <string>
#include <vector>

#include "communication/stennic/api/media_sources.h"
#include "protos/wire/chat/frontend/tolvanes/caption_supported_language.pb.h"

class CallPerfLogEntry_DataPoint_Media;
namespace chat::frontend::tolvanes {
class PushNotification;
}
namespace com::zintra::wolk::mediaengines::sdk {
class CloudBlurState;
class InitialRemoteMediaState;
}  // namespace com::zintra::wolk::mediaengines::sdk
namespace communication::media::viewer {
class ViewerChannelToClient;
}
namespace communication::meetings::captions {
class CaptionsEvent;
}
namespace communication::meetings::reactions {
class ReactionsChannelToClient;
}
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}

struct BOJStennicMediaSessionEventHandler {
  using Language = chat::frontend::tolvanes::CaptionSupportedLanguage;

  // Media state and its change reason, as their enumeration values.
  std::function<void(int state, int reason)> onMediaStateChanged;
  std::function<void(const std::string& sessionID)> onMediaSessionIDAvailable;
  std::function<void(const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>& hint)>
      onRemoteVideoSourcesChanged;
  std::function<void(const stennic::SourceChangeHint<stennic::RemoteAudioSourceInterface>& hint)>
      onRemoteAudioSourcesChanged;
  std::function<void(const std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>>& local,
                     const stennic::SourceSet<stennic::RemoteAudioSourceInterface>& remote)>
      didChangeLocalAudioLevels;
  // The media type as its enumeration value.
  std::function<void(int mediaType)> onFirstPacketReceived;
  std::function<void()> onInitialRemoteSourceSyncComplete;
  std::function<void(const CallPerfLogEntry_DataPoint_Media& dataPoint)> onBandwidthEstimateGenerated;
  std::function<void(const chat::frontend::tolvanes::PushNotification& push)> onMeetingsPushReceived;
  std::function<void(const communication::media::viewer::ViewerChannelToClient& resource)> onViewerResourceReceived;
  std::function<void(const communication::meetings::captions::CaptionsEvent& event)> onCaptionsEventReceived;
  std::function<void(bool enabled)> onCaptionsEnabledUpdate;
  std::function<void(int state)> onCloudDenoiserEnabledStateUpdate;
  // A copy of the signalled message, owned by the listener for the call.
  std::function<void(com::zintra::wolk::mediaengines::sdk::CloudBlurState& state)> onCloudBlurStateChanged;
  std::function<void(bool available)> onLocalDownstreamAvailabilityUpdated;
  std::function<void(Language captionLanguage, Language spokenLanguage, bool captionsEnabled)> onCaptionsLanguageUpdate;
  std::function<void(const communication::meetings::reactions::ReactionsChannelToClient& reactions)>
      onReactionsReceivedEvent;
  std::function<void(const communication::meetings::k12vsync::ActivityStateUpdate& update)>
      onK12vSyncUpdateReceivedEvent;
  // A remote participant's request for the first local video source.
  std::function<void(const stennic::StreamRequest& request)> onIncomingVideoRequestChanged;
  std::function<void(int sampleRate)> onAudioScreenshareSampleRateChanged;
  std::function<void(const com::zintra::wolk::mediaengines::sdk::InitialRemoteMediaState& state)>
      onSignalInitialRemoteMediaStateReceived;
  // Per connected remote source: the handler reads the new state from it.
  std::function<void(const rtc::scoped_refptr<stennic::MediaSourceInterface>& source)> onMuteStateChanged;
  std::function<void(stennic::VideoSourceInterface* source)> onIsCroppableChanged;
};

struct BOJStennicCurrentSpeakerMonitorEventHandler {
  std::function<void(const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& speaker)> onCurrentSpeakerChanged;
};
