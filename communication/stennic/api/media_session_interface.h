#pragma once

// The media session: one call's media, its connection to the meeting's
// media backend and the sources of every participant. The call kit drives it
// and listens to its signals.
// Threading: every operation, the factory included, runs on the signalling
// thread, and every signal is emitted there. Once the media state is
// DISCONNECTED most operations are ignored (logged as "Ignoring <op>; session
// is disconnected.").

#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "absl/status/status.h"
#include "communication/stennic/api/kvoz_client_info.h"
#include "communication/stennic/api/media_sources.h"
#include "protos/wire/chat/frontend/tolvanes/caption_supported_language.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

class CallPerfLogEntry_DataPoint_Media;
class StartInformation;
class UtmParameter;
namespace chat::frontend::tolvanes {
class LogData;
class PushNotification;
class SyncMetadata_TolvaneCookie;
}  // namespace chat::frontend::tolvanes
namespace com::zintra::wolk::mediaengines::sdk {
class MeetingId;
class VideoCallOptions;
}  // namespace com::zintra::wolk::mediaengines::sdk
namespace communication::media::viewer {
class ViewerChannelFromClient;
class ViewerChannelToClient;
}  // namespace communication::media::viewer
namespace communication::meetings::captions {
class CaptionsEvent;
}
namespace communication::meetings::reactions {
class Reaction;
class ReactionsChannelToClient;
}  // namespace communication::meetings::reactions
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}

namespace stennic {

class PlatformHelperInterface;

using MediaState = com::zintra::wolk::mediaengines::sdk::MediaState;
using MediaStateChangeReason = com::zintra::wolk::mediaengines::sdk::MediaStateChangeReason;
using CloudDenoiserEnabledState = com::zintra::wolk::mediaengines::sdk::CloudDenoiserEnabledState;
using CloudBlurState = com::zintra::wolk::mediaengines::sdk::CloudBlurState;
using InitialRemoteMediaState = com::zintra::wolk::mediaengines::sdk::InitialRemoteMediaState;
using MeetingId = com::zintra::wolk::mediaengines::sdk::MeetingId;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using CaptionSupportedLanguage = chat::frontend::tolvanes::CaptionSupportedLanguage;

// What the session does with audio.
enum class AudioState : int { kSendAndReceive = 0, kSendOnly = 1, kDisabled = 2 };

// Retry policy of one viewer call.
struct ViewerCallOptions {
  int max_tries = 3;
  int timeout_per_try_millis = 50000;
};

class MediaSessionInterface {
 public:
  virtual ~MediaSessionInterface() = default;

  virtual MediaState media_state() const = 0;
  // Accepted only in INITIALIZED.
  virtual void Connect(const MeetingId& meeting_id) = 0;
  // A user request: DISCONNECTED at once without a cloud connection, else
  // after the asynchronous disconnect.
  virtual void Disconnect() = 0;

  virtual rtc::scoped_refptr<LocalVideoSourceInterface> CreateLocalVideoSource() = 0;
  virtual void AddLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source) = 0;
  virtual std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> local_video_sources() const = 0;
  // Null when the session has none.
  virtual rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source() const = 0;
  virtual SourceSet<RemoteVideoSourceInterface> RemoteVideoSourcesForEndpoint(const std::string& endpoint_id) const = 0;
  virtual SourceSet<RemoteAudioSourceInterface> RemoteAudioSourcesForEndpoint(const std::string& endpoint_id) const = 0;

  // Video requests made between the two calls go out as one.
  virtual void BeginVideoRequestGroup() = 0;
  virtual void EndVideoRequestGroup() = 0;

  virtual void set_audio_state(AudioState state) = 0;
  virtual void SetCaptionsEnabled(bool enabled) = 0;
  virtual void SetCaptionsLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) = 0;
  virtual void EnableCaptionsWithLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) = 0;
  virtual void SetCloudDenoiserEnabled(bool enabled) = 0;
  virtual absl::Status SetMobileDenoiserEnabled(bool enabled) = 0;
  virtual void SetCloudBlurRadius(int radius) = 0;
  // Adjusts the local video source's stream requests to the capture size.
  virtual void UpdateCaptureResolution(int width, int height) = 0;
  virtual void SetTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) = 0;
  virtual absl::Status SetReactionsEnabled(bool enabled) = 0;
  virtual absl::Status SendReaction(const communication::meetings::reactions::Reaction& reaction) = 0;
  // Sends |message| on the viewer channel; |callback| gets the outcome.
  virtual void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                                 const ViewerCallOptions& options, const std::string& request_name,
                                 std::function<void(absl::Status)> callback) = 0;
  virtual absl::Status SetK12vSyncEnabled(bool enabled) = 0;
  virtual absl::Status SendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) = 0;

  // Statistics reports, passed to the statistics manager when there is one.
  virtual void ReportStartInformation(int start_action, int startup_event_code, const StartInformation& info,
                                      const UtmParameter& utm, bool is_companion) = 0;
  // False when not reported (no manager, or the call never started).
  virtual bool ReportEndCause(int end_cause) = 0;
  virtual void ReportLogData(const chat::frontend::tolvanes::LogData& log_data, const std::string& session_id) = 0;

  sigslot::signal2<MediaState, MediaStateChangeReason> SignalMediaStateChanged;
  sigslot::signal1<const std::string&> SignalMediaSessionIdChanged;
  sigslot::signal1<const SourceChangeHint<RemoteVideoSourceInterface>&> SignalRemoteVideoSourcesChanged;
  sigslot::signal1<const SourceChangeHint<RemoteAudioSourceInterface>&> SignalRemoteAudioSourcesChanged;
  sigslot::signal2<const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>&,
                   const SourceSet<RemoteAudioSourceInterface>&>
      SignalAudioLevels;
  sigslot::signal1<MediaType> SignalFirstPacketReceived;
  sigslot::signal0<> SignalInitialSourceSyncComplete;
  sigslot::signal2<MediaSessionInterface*, const CallPerfLogEntry_DataPoint_Media&> SignalBandwidthEstimateGenerated;
  sigslot::signal1<const chat::frontend::tolvanes::PushNotification&> SignalPushNotification;
  sigslot::signal1<const communication::media::viewer::ViewerChannelToClient&> SignalViewerResourceReceived;
  sigslot::signal1<const communication::meetings::captions::CaptionsEvent&> SignalCaptionsEvent;
  sigslot::signal1<bool> SignalCaptionsEnabledChanged;
  sigslot::signal1<const CloudDenoiserEnabledState&> SignalCloudDenoiserEnabledStateChanged;
  sigslot::signal1<const CloudBlurState&> SignalCloudBlurStateChanged;
  sigslot::signal1<bool> SignalLocalDownstreamAvailabilityChanged;
  // (display language, spoken language, captions enabled)
  sigslot::signal3<CaptionSupportedLanguage, CaptionSupportedLanguage, bool> SignalCaptionsLanguageChanged;
  sigslot::signal1<const communication::meetings::reactions::ReactionsChannelToClient&> SignalReactionsReceived;
  sigslot::signal1<const communication::meetings::k12vsync::ActivityStateUpdate&> SignalK12vSyncUpdateReceived;
  sigslot::signal1<int> SignalAudioScreenshareSampleRateChanged;
  sigslot::signal1<const InitialRemoteMediaState&> SignalInitialRemoteMediaState;
};

// How the kit makes a session: the media library's factory by default, or
// one a test injects. |platform_helper| is not owned; |tolvane_id| is
// usually none. Returns null on failure.
using MediaSessionFactory = std::function<std::unique_ptr<MediaSessionInterface>(
    const VideoCallOptions& options, PlatformHelperInterface* platform_helper, const KvozClientInfo& client_info,
    const std::optional<std::string>& tolvane_id)>;

}  // namespace stennic
