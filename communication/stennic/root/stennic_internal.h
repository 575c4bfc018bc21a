#pragma once

// The root of one media session's media library: it owns the WebRTC
// peer-connection factory and the audio objects given to it, the immutable
// call options, the session client and the cloud media connection (and its
// replacement during a switch), runs one cloud set-up per connection and
// keeps the cloud denoiser, blur and binaural state. The media session
// creates it, calls Setup once and owns it.
// Threading: signalling thread only (the task queue current at
// construction); it checks nothing itself. Posted work is guarded by a
// liveness token and does nothing once the root is gone.
// Ownership: batch sync manager, push processor, platform helper and
// frame-encryption holder are borrowed and outlive the root.
// Errors: Setup logs and returns false; the denoiser and binaural controls
// return statuses; everything else logs and goes on.

#include <absl/status/status.h>
#include <absl/status/statusor.h>
#include <api/field_trials_view.h>
#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/newapi/connection/engine_configuration_provider.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace cricket {
class PortAllocator;
}
namespace webrtc {
class AudioMixer;
class AudioProcessing;
class EchoDetector;
class NetEqControllerFactory;
class PeerConnectionFactoryInterface;
}  // namespace webrtc

namespace stennic {

class AnalyticsLogger;
class AudioFrameProcessorManager;
class AudioScreenshareMixer;
class BatchSyncManager;
class CloudSessionSetup;
class CloudSessionSetupDelegate;
class FrameEncryptionHolder;
class KvozCollection;
class KvozRpcExecutor;
class PersistentSettingsClient;
class PlatformHelperInterface;
class PushProcessor;
class SessionClientInterface;

// A source's place for the binaural mixer.
struct BinauralSourcePosition {
  float x = 0;
  float y = 0;
  float extra = 0;
};

// (audio-processing value, binaural-mixer value) of a playout device type;
// types outside 1..7 use the last column.
std::pair<int, int> PlayoutDeviceValues(int type);

// Where an AEC dump named |file_name| goes: |caches_dir|/|file_name|, or an
// error when the name is not a plain file name.
absl::StatusOr<std::string> AecDumpPath(const std::string& caches_dir, const std::string& file_name);

class StennicInternal : public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
  using MeetingId = com::zintra::wolk::mediaengines::sdk::MeetingId;
  using CloudBlurState = com::zintra::wolk::mediaengines::sdk::CloudBlurState;
  using MediaSession = chat::frontend::tolvanes::MediaSession;

  // Cloud denoiser states of SignalCloudDenoiserEnabledStateChanged.
  static constexpr int kDenoiserNotReported = 1;
  static constexpr int kDenoiserEnabled = 2;
  static constexpr int kDenoiserDisabled = 3;
  // Blur states.
  static constexpr int kBlurUnavailable = 1;
  static constexpr int kBlurOff = 2;
  static constexpr int kBlurOn = 3;

  StennicInternal(const VideoCallOptions& options, std::unique_ptr<SessionClientInterface> session_client,
                  BatchSyncManager* batch_sync_manager /* may be null */, PlatformHelperInterface* platform_helper,
                  FrameEncryptionHolder* frame_encryption_holder, PushProcessor* push_processor);
  StennicInternal(const StennicInternal&) = delete;
  StennicInternal& operator=(const StennicInternal&) = delete;
  ~StennicInternal() override;

  // Once, before anything else; false (logged) discards the root.
  bool Setup();

  virtual void InitializeFieldTrials();
  virtual PushProcessor* push_processor();
  // A replacement cloud connection; false while one is already pending.
  virtual bool CreateNewCloudSession();
  virtual void SetCloudDenoiserEnabled(bool enabled);
  virtual absl::Status SetMobileDenoiserEnabled(bool enabled);
  virtual void SetCloudBlurRadius(int radius);
  virtual void SetPlayoutDeviceType(int type);
  virtual MediaConnectionInterface* media_connection();
  virtual void ConnectMediaSession(const MeetingId& meeting);
  virtual bool ReinitializeAudio();
  virtual bool SetAudioState(int state);
  virtual void OnJoinComplete();
  virtual void SetCaptionLanguages(int display_language, int spoken_language);
  virtual std::optional<bool> requested_cloud_denoiser_enabled() const;
  virtual std::optional<int> requested_cloud_blur_radius() const;
  virtual absl::Status SetBinauralAudioEnabled(bool enabled);
  virtual absl::Status SetSourcePosition(uint32_t source, const BinauralSourcePosition& position);
  virtual SessionClientInterface* session_client();
  virtual std::unique_ptr<MediaConnectionInterface> CreateMediaConnection(
      std::unique_ptr<cricket::PortAllocator> port_allocator);
  // The collection of the session's media-session resource.
  virtual std::unique_ptr<KvozCollection> CreateCollection(std::string collection_id);

  // The screen-share mixer when audio_screenshare_enabled, else null.
  AudioScreenshareMixer* audio_screenshare_mixer() const;

  // Disconnects from every signal, drops the media-session collection, stops
  // the push processor and sets the cloud connection to (state, reason).
  void Teardown(ConnectState state, MediaStateChangeReason reason);
  // Teardown, then (posted, while the root lives) releases the session
  // resources of the replacement and the current connection.
  void Fail(ConnectState state, MediaStateChangeReason reason);
  // The replacement takes over once its add answer is applied: signalled,
  // and the old connection fails (5, 3), releases and is destroyed.
  void CompleteMediaConnectionSwitch();

  // The processing type the add request asks for, if any (stores the
  // requested state the option implies).
  std::optional<MediaSession::AudioProcessorConfig::ProcessingType> AddRequestProcessingType();
  // After a successful add, or a denoiser / blur modify that carries a
  // resource: recompute and emit the server's state.
  void ApplyCloudDenoiserState(const MediaSession& resource);
  void ApplyCloudBlurState(const MediaSession& resource);

  // For the cloud set-up, which reports through the root's signals and keeps
  // its collection here (replacing any previous one).
  void EmitMediaSessionSetupStarted() { SignalMediaSessionSetupStarted(); }
  void EmitViewerTolvaneIdAvailable(const std::string& debug_id) { SignalViewerTolvaneIdAvailable(debug_id); }
  void SetMediaSessionCollection(std::unique_ptr<KvozCollection> collection);
  KvozCollection* media_session_collection() const { return media_session_collection_.get(); }

  // Set by the media session right before ConnectMediaSession.
  void set_local_video_sources(LocalVideoSources sources) { local_video_sources_ = std::move(sources); }
  const LocalVideoSources& local_video_sources() const { return local_video_sources_; }
  MediaConnectionInterface* new_media_connection() const { return new_media_connection_.get(); }
  const VideoCallOptions& options() const { return options_; }
  // A client-side-encrypted meeting restarts its cloud connection with
  // end_to_end_encrypted and raw_packetization set; the field trials and the
  // next connection follow the changed options.
  void EnableClientSideEncryptionOptions() {
    options_.set_end_to_end_encrypted(true);
    options_.set_raw_packetization(true);
  }
  PlatformHelperInterface* platform_helper() const { return platform_helper_; }
  AnalyticsLogger* analytics_logger() const { return analytics_logger_.get(); }
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> peer_connection_factory() const;
  rtc::scoped_refptr<webrtc::AudioProcessing> audio_processing() const;
  rtc::scoped_refptr<webrtc::EchoDetector> echo_detector() const;
  const webrtc::FieldTrialsView& field_trials() const { return *field_trials_; }
  // The string installed process-wide by the last InitializeFieldTrials.
  static std::string InstalledFieldTrials();
  const std::optional<std::pair<int, int>>& caption_languages() const { return caption_languages_; }
  bool mobile_denoiser_active() const { return mobile_denoiser_active_; }
  std::optional<bool> confirmed_cloud_denoiser_enabled() const { return confirmed_cloud_denoiser_; }
  std::optional<int> confirmed_cloud_blur_radius() const { return confirmed_blur_radius_; }
  int audio_state() const { return audio_state_; }
  KvozRpcExecutor* collection_rpc_executor() const { return collection_rpc_adapter_.get(); }
  void set_engine_configuration_provider_for_testing(std::unique_ptr<EngineConfigurationProvider> provider) {
    engine_configuration_ = std::move(provider);
  }

  sigslot::signal1<int> SignalCloudDenoiserEnabledStateChanged;
  sigslot::signal1<const CloudBlurState&> SignalCloudBlurStateChanged;
  sigslot::signal1<const std::string&> SignalViewerTolvaneIdAvailable;
  sigslot::signal0<> SignalMediaSessionSetupStarted;
  sigslot::signal2<MediaConnectionInterface*, MediaConnectionInterface*> SignalMediaConnectionReplaced;
  sigslot::signal1<int> SignalAudioScreenshareSampleRateChanged;

 private:
  std::unique_ptr<CloudSessionSetup> MakeCloudSetup(MediaConnectionInterface* connection);
  void OnWaitingForConferenceToStart();
  void CheckDenoiserConflict();
  void StartAecDump();

  // Destroyed last: the factory holds a raw pointer to the hook.
  std::unique_ptr<AudioFrameProcessorManager> audio_frame_hook_;
  std::unique_ptr<SessionClientInterface> session_client_;
  std::unique_ptr<KvozRpcExecutor> collection_rpc_adapter_;
  // Changed only by EnableClientSideEncryptionOptions.
  VideoCallOptions options_;
  std::unique_ptr<MediaConnectionInterface> media_connection_;
  std::unique_ptr<MediaConnectionInterface> new_media_connection_;
  // The set-ups report here; it outlives them.
  std::unique_ptr<CloudSessionSetupDelegate> cloud_setup_delegate_;
  // One per connection above, destroyed before it: they listen to its signals.
  std::unique_ptr<CloudSessionSetup> cloud_setup_;
  std::unique_ptr<CloudSessionSetup> new_cloud_setup_;
  std::unique_ptr<KvozCollection> media_session_collection_;
  rtc::scoped_refptr<webrtc::EchoDetector> echo_detector_;
  rtc::scoped_refptr<webrtc::AudioProcessing> audio_processing_;
  BatchSyncManager* const batch_sync_manager_;
  PushProcessor* const push_processor_;
  PlatformHelperInterface* const platform_helper_;
  FrameEncryptionHolder* const frame_encryption_holder_;
  std::unique_ptr<AnalyticsLogger> analytics_logger_;
  std::unique_ptr<EngineConfigurationProvider> engine_configuration_;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> peer_connection_factory_;
  std::unique_ptr<PersistentSettingsClient> persistent_settings_client_;
  // The plain mixer: this libwebrtc has no binaural one.
  rtc::scoped_refptr<webrtc::AudioMixer> audio_mixer_;
  std::unique_ptr<webrtc::NetEqControllerFactory> neteq_controller_factory_;
  int audio_state_ = 0;
  std::optional<bool> confirmed_cloud_denoiser_;
  std::optional<bool> requested_cloud_denoiser_;
  bool mobile_denoiser_active_ = false;
  std::optional<int> confirmed_blur_radius_;
  std::optional<int> requested_blur_radius_;
  MeetingId meeting_;
  std::optional<std::pair<int, int>> caption_languages_;
  LocalVideoSources local_video_sources_;
  std::unique_ptr<webrtc::FieldTrialsView> field_trials_;
  std::shared_ptr<bool> liveness_;
};

}  // namespace stennic
