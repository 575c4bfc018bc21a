#pragma once

// Carries a media session's signals (and those of its first local video
// source and of the remote sources it is told about) to the signalling
// object's handler. A plain adapter: no call state, no filtering, no
// reordering. Destroying it disconnects it from every signal.
// Threading: construct, use and destroy on the signalling thread, where the
// signals fire; the handler is called synchronously there.

#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/api/current_speaker_monitor.h"
#include "communication/stennic/api/media_session_interface.h"
#include "tolvaneskit/Signaling/MediaSession/BOJStennicEventHandlers.h"

class BOJStennicMediaSessionEventListener : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // |session| is not kept; the handler is held weakly and loaded per event.
  BOJStennicMediaSessionEventListener(stennic::MediaSessionInterface* session,
                                      std::weak_ptr<BOJStennicMediaSessionEventHandler> handler);
  ~BOJStennicMediaSessionEventListener() override;
  BOJStennicMediaSessionEventListener(const BOJStennicMediaSessionEventListener&) = delete;
  BOJStennicMediaSessionEventListener& operator=(const BOJStennicMediaSessionEventListener&) = delete;

  // Audio: the mute signal. Video: the mute and croppable signals.
  void ConnectAudioSource(const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& source);
  void ConnectVideoSource(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source);
  void DisconnectAudioSource(const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& source);
  void DisconnectVideoSource(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source);

 private:
  template <class Slot, class... Args>
  void deliver(Slot BOJStennicMediaSessionEventHandler::*slot, Args&&... args);

  void OnMediaStateChanged(stennic::MediaState state, stennic::MediaStateChangeReason reason);
  void OnMediaSessionIdChanged(const std::string& id);
  void OnRemoteVideoSourcesChanged(const stennic::SourceChangeHint<stennic::RemoteVideoSourceInterface>& hint);
  void OnRemoteAudioSourcesChanged(const stennic::SourceChangeHint<stennic::RemoteAudioSourceInterface>& hint);
  void OnAudioLevels(const std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>>& local,
                     const stennic::SourceSet<stennic::RemoteAudioSourceInterface>& remote);
  void OnFirstPacketReceived(stennic::MediaType type);
  void OnInitialSourceSyncComplete();
  void OnBandwidthEstimateGenerated(stennic::MediaSessionInterface* session,
                                    const CallPerfLogEntry_DataPoint_Media& dataPoint);
  void OnPushNotification(const chat::frontend::tolvanes::PushNotification& push);
  void OnViewerResourceReceived(const communication::media::viewer::ViewerChannelToClient& resource);
  void OnCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event);
  void OnCaptionsEnabledChanged(bool enabled);
  void OnCloudDenoiserEnabledStateChanged(const stennic::CloudDenoiserEnabledState& state);
  void OnCloudBlurStateChanged(const stennic::CloudBlurState& state);
  void OnLocalDownstreamAvailabilityChanged(bool available);
  void OnCaptionsLanguageChanged(stennic::CaptionSupportedLanguage caption, stennic::CaptionSupportedLanguage spoken,
                                 bool enabled);
  void OnReactionsReceived(const communication::meetings::reactions::ReactionsChannelToClient& reactions);
  void OnK12vSyncUpdateReceived(const communication::meetings::k12vsync::ActivityStateUpdate& update);
  void OnStreamRequestChanged(const rtc::scoped_refptr<stennic::LocalVideoSourceInterface>& source,
                              const stennic::StreamRequest& request);
  void OnAudioScreenshareSampleRateChanged(int sampleRate);
  void OnInitialRemoteMediaState(const stennic::InitialRemoteMediaState& state);
  void OnMuteStateChanged(stennic::MediaSourceInterface* source, bool muted);
  void OnIsCroppableChanged(stennic::VideoSourceInterface* source, bool croppable);

  std::weak_ptr<BOJStennicMediaSessionEventHandler> handler_;
};

// Carries the current-speaker monitor's changes to the handler.
// Threading: as above.
class BOJStennicCurrentSpeakerMonitorEventListener : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  BOJStennicCurrentSpeakerMonitorEventListener(stennic::CurrentSpeakerMonitor* monitor,
                                               std::weak_ptr<BOJStennicCurrentSpeakerMonitorEventHandler> handler);
  ~BOJStennicCurrentSpeakerMonitorEventListener() override;
  BOJStennicCurrentSpeakerMonitorEventListener(const BOJStennicCurrentSpeakerMonitorEventListener&) = delete;
  BOJStennicCurrentSpeakerMonitorEventListener& operator=(const BOJStennicCurrentSpeakerMonitorEventListener&) =
      delete;

 private:
  void OnCurrentSpeakerChanged(const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& speaker);

  std::weak_ptr<BOJStennicCurrentSpeakerMonitorEventHandler> handler_;
};
