#include "communication/stennic/root/stennic_internal.h"

#include <api/field_trials.h>
#include <api/neteq/neteq_controller_factory.h>
#include <api/peer_connection_interface.h>
#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <modules/audio_mixer/audio_mixer_impl.h>
#include <modules/audio_processing/include/audio_processing.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/logging.h>
#include <rtc_base/network_constants.h>
#include <rtc_base/ssl_stream_adapter.h>
#include <system_wrappers/include/field_trial.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/util/time/clock.h"
#include "communication/stennic/api/lokset_client.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/api/device_statistics.h"
#include "communication/stennic/audio/audio_screenshare_mixer.h"
#include "communication/stennic/cloud_setup/cloud_session_setup.h"
#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/audio_frame_processor_manager.h"
#include "communication/stennic/root/libsrtp_warmup.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "platform/storage/DataRoot.h"

namespace stennic {
namespace {

using DenoiserMode = com::zintra::wolk::mediaengines::sdk::VideoCallOptions::AudioDenoiserSettings::DenoiserMode;

constexpr int32_t kRootDenoiserConflictImpression = 9185;
constexpr int64_t kRootDefaultAecDumpMaxBytes = 0xA00000;

// Collections get the media session through the session client.
class SessionClientCollectionExecutor : public KvozRpcExecutor {
 public:
  explicit SessionClientCollectionExecutor(SessionClientInterface* client) : client_(client) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { client_->GetMediaSession(std::move(rpc)); }

 private:
  SessionClientInterface* const client_;
};

// libwebrtc's field-trial registry keeps only the pointer it is given.
std::mutex& RootFieldTrialsMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string*& RootInstalledFieldTrials() {
  static std::string* installed = nullptr;
  return installed;
}

// The cloud set-ups report to the root through its own operations.
class RootCloudSetupDelegate final : public CloudSessionSetupDelegate {
 public:
  explicit RootCloudSetupDelegate(StennicInternal* root) : root_(root) {}

  void Fail(ConnectState state, MediaStateChangeReason reason) override { root_->Fail(state, reason); }
  const LocalVideoSources& local_video_sources() const override { return root_->local_video_sources(); }
  std::optional<ProcessingType> AddRequestProcessingType() override { return root_->AddRequestProcessingType(); }
  const std::optional<std::pair<int, int>>& caption_languages() const override { return root_->caption_languages(); }
  void ApplyCloudDenoiserState(const MediaSession& resource) override { root_->ApplyCloudDenoiserState(resource); }
  void ApplyCloudBlurState(const MediaSession& resource) override { root_->ApplyCloudBlurState(resource); }
  void EmitMediaSessionSetupStarted() override { root_->EmitMediaSessionSetupStarted(); }
  void EmitViewerTolvaneIdAvailable(const std::string& debug_id) override {
    root_->EmitViewerTolvaneIdAvailable(debug_id);
  }
  std::unique_ptr<KvozCollection> CreateCollection(std::string collection_id) override {
    return root_->CreateCollection(std::move(collection_id));
  }
  void SetMediaSessionCollection(std::unique_ptr<KvozCollection> collection) override {
    root_->SetMediaSessionCollection(std::move(collection));
  }
  MediaConnectionInterface* new_media_connection() const override { return root_->new_media_connection(); }
  void CompleteMediaConnectionSwitch() override { root_->CompleteMediaConnectionSwitch(); }
  PushProcessor* push_processor() override { return root_->push_processor(); }

 private:
  StennicInternal* const root_;
};

}  // namespace

std::pair<int, int> PlayoutDeviceValues(int type) {
  static constexpr std::pair<int, int> kTable[] = {{0, 1}, {1, 2}, {1, 3}, {1, 0}, {1, 0}, {1, 3}, {1, 1}};
  if (type >= 1 && type <= 7) return kTable[type - 1];
  return {1, 3};
}

absl::StatusOr<std::string> AecDumpPath(const std::string& caches_dir, const std::string& file_name) {
  if (!platform::storage::isPlainFileName(file_name)) {
    return absl::InvalidArgumentError("AEC dump file name must be a plain file name: " + file_name);
  }
  if (caches_dir.empty()) return absl::FailedPreconditionError("No caches directory for the AEC dump.");
  return (std::filesystem::path(caches_dir) / file_name).string();
}

StennicInternal::StennicInternal(const VideoCallOptions& options,
                                 std::unique_ptr<SessionClientInterface> session_client,
                                 BatchSyncManager* batch_sync_manager, PlatformHelperInterface* platform_helper,
                                 FrameEncryptionHolder* frame_encryption_holder, PushProcessor* push_processor)
    : session_client_(std::move(session_client)),
      collection_rpc_adapter_(std::make_unique<SessionClientCollectionExecutor>(session_client_.get())),
      options_(options),
      cloud_setup_delegate_(std::make_unique<RootCloudSetupDelegate>(this)),
      batch_sync_manager_(batch_sync_manager),
      push_processor_(push_processor),
      platform_helper_(platform_helper),
      frame_encryption_holder_(frame_encryption_holder),
      analytics_logger_(CreateAnalyticsLogger(platform_helper)),
      engine_configuration_(std::make_unique<EngineConfigurationProvider>()),
      mobile_denoiser_active_(options.audio_denoiser_settings().mobile_denoiser_mode() ==
                              VideoCallOptions::AudioDenoiserSettings::ACTIVE),
      field_trials_(webrtc::FieldTrials::CreateNoGlobal(ValidFieldTrialsOrEmpty(options.rollout_flags()))),
      liveness_(std::make_shared<bool>(true)) {
  if (session_client_) {
    session_client_->SignalWaitingForConferenceToStart.connect(this,
                                                               &StennicInternal::OnWaitingForConferenceToStart);
  }
}

StennicInternal::~StennicInternal() {
  Teardown(ConnectState::kNotStarted, com::zintra::wolk::mediaengines::sdk::USER_REQUEST);
  if (new_media_connection_) new_media_connection_->ReleaseSessionResources();
  if (media_connection_) media_connection_->ReleaseSessionResources();
  // Sources may outlive the root; they must not point at a dead connection.
  for (const auto& source : local_video_sources_) {
    if (source) source->ResetMediaConnection();
  }
}

bool StennicInternal::Setup() {
  if (!platform_helper_ || !platform_helper_->GetLoksetClient()) {
    RTC_LOG(LS_ERROR) << "LoksetClient is not available!";
    return false;
  }
  // Runs while the factory is made and the session/add goes out, so the
  // first SRTP session does not initialise libsrtp after the handshake.
  WarmUpLibsrtp();

  InitializeFieldTrials();

  AudioProcessingObjects audio = engine_configuration_->CreateAudioProcessing(options_);
  audio_processing_ = audio.audio_processing;
  echo_detector_ = audio.echo_detector;

  // No binaural mixer in this libwebrtc: the plain mixer takes its slot, and
  // the binaural controls answer "missing binaural mixer".
  audio_mixer_ = webrtc::AudioMixerImpl::Create();

  std::unique_ptr<webrtc::AudioFrameProcessor> processor;
  if (options_.audio_screenshare_enabled()) {
    std::weak_ptr<bool> alive = liveness_;
    processor = std::make_unique<AudioScreenshareMixer>(options_.audio_screenshare_buffer_size(),
                                                        util::Clock::RealClock(), [this, alive](int sample_rate) {
                                                          if (alive.lock()) {
                                                            SignalAudioScreenshareSampleRateChanged(sample_rate);
                                                          }
                                                        });
  } else if (options_.audio_observation_enabled()) {
    processor = std::make_unique<PassThroughAudioProcessor>();
  }
  if (processor) audio_frame_hook_ = std::make_unique<AudioFrameProcessorManager>(std::move(processor));

  neteq_controller_factory_ = engine_configuration_->CreateNetEqControllerFactory(options_);
  peer_connection_factory_ = platform_helper_->CreatePeerConnectionFactory(
      &audio_processing_, &audio_mixer_, neteq_controller_factory_.get(), audio_frame_hook_.get());
  if (!peer_connection_factory_) {
    RTC_LOG(LS_ERROR) << "Unable to create PeerConnectionFactory.";
    return false;
  }

  persistent_settings_client_ = platform_helper_->CreatePersistentSettingsClient();
  if (!persistent_settings_client_) RTC_LOG(LS_INFO) << "PersistentSettingsClient is unavailable.";

  if (options_.srtp_crypto_suite() == VideoCallOptions::AEAD_AES_128_GCM ||
      options_.srtp_crypto_suite() == VideoCallOptions::AEAD_AES_256_GCM) {
    webrtc::PeerConnectionFactoryInterface::Options factory_options;
    factory_options.disable_encryption = false;
    factory_options.disable_network_monitor = false;
    factory_options.network_ignore_mask = rtc::ADAPTER_TYPE_LOOPBACK;
    factory_options.ssl_max_version = rtc::SSL_PROTOCOL_DTLS_12;
    factory_options.crypto_options.srtp.enable_gcm_crypto_suites = true;
    peer_connection_factory_->SetOptions(factory_options);
  }

  if (!options_.aec_dump_filename().empty()) StartAecDump();

  std::unique_ptr<MediaConnectionInterface> connection = CreateMediaConnection(platform_helper_->CreatePortAllocator());
  if (!connection) {
    RTC_LOG(LS_ERROR) << "Unable to create MediaConnection.";
    return false;
  }
  media_connection_ = std::move(connection);
  cloud_setup_ = MakeCloudSetup(media_connection_.get());
  return true;
}

std::unique_ptr<CloudSessionSetup> StennicInternal::MakeCloudSetup(MediaConnectionInterface* connection) {
  CloudSessionSetup::Dependencies dependencies;
  dependencies.connection = connection;
  dependencies.session_client = session_client_.get();
  dependencies.delegate = cloud_setup_delegate_.get();
  dependencies.network_state = platform_helper_ ? platform_helper_->network_state_provider() : nullptr;
  dependencies.analytics = analytics_logger_.get();
  return std::make_unique<CloudSessionSetup>(options_, dependencies);
}

void StennicInternal::StartAecDump() {
  const int64_t max_size =
      options_.aec_dump_max_size_bytes() > 0 ? options_.aec_dump_max_size_bytes() : kRootDefaultAecDumpMaxBytes;
  RTC_LOG(LS_INFO) << "Requested AEC dump at filename: " << options_.aec_dump_filename()
                   << ", max size in bytes: " << max_size;
  // The name comes from outside: it may only name a file in the caches
  // directory, never a path elsewhere.
  const std::filesystem::path caches = platform::storage::userCachesDirectory();
  absl::StatusOr<std::string> path = AecDumpPath(caches.string(), options_.aec_dump_filename());
  if (!path.ok()) {
    RTC_LOG(LS_ERROR) << "Refusing AEC dump: " << path.status().ToString();
    return;
  }
  platform::storage::createPrivateDirectories(caches);
  FILE* file = std::fopen(path->c_str(), "wb");
  if (!file) {
    const int error = errno;
    RTC_LOG(LS_ERROR) << "AEC dump file couldn't be created.";
    RTC_LOG(LS_ERROR) << "Error (" << error << "): " << std::strerror(error);
    return;
  }
  // The factory takes the file whatever the outcome.
  if (peer_connection_factory_->StartAecDump(file, max_size)) {
    RTC_LOG(LS_INFO) << "Started AEC dump.";
  } else {
    RTC_LOG(LS_ERROR) << "Unable to start AEC dump.";
  }
}

void StennicInternal::InitializeFieldTrials() {
  const std::string trials =
      ValidFieldTrialsOrEmpty(engine_configuration_->BuildFieldTrials(options_, analytics_logger_.get()));
  RTC_LOG(LS_INFO) << "Initializing field trials: " << trials;
  std::lock_guard<std::mutex> lock(RootFieldTrialsMutex());
  std::string*& slot = RootInstalledFieldTrials();
  std::string* previous = slot;
  slot = new std::string(trials);
  webrtc::field_trial::InitFieldTrialsFromString(slot->c_str());
  delete previous;
}

std::string StennicInternal::InstalledFieldTrials() {
  std::lock_guard<std::mutex> lock(RootFieldTrialsMutex());
  const std::string* installed = RootInstalledFieldTrials();
  return installed ? *installed : std::string();
}

PushProcessor* StennicInternal::push_processor() { return push_processor_; }

MediaConnectionInterface* StennicInternal::media_connection() { return media_connection_.get(); }

SessionClientInterface* StennicInternal::session_client() { return session_client_.get(); }

rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> StennicInternal::peer_connection_factory() const {
  return peer_connection_factory_;
}

rtc::scoped_refptr<webrtc::AudioProcessing> StennicInternal::audio_processing() const { return audio_processing_; }

rtc::scoped_refptr<webrtc::EchoDetector> StennicInternal::echo_detector() const { return echo_detector_; }

AudioScreenshareMixer* StennicInternal::audio_screenshare_mixer() const {
  if (!audio_frame_hook_ || !options_.audio_screenshare_enabled()) return nullptr;
  return static_cast<AudioScreenshareMixer*>(audio_frame_hook_->processor());
}

std::unique_ptr<MediaConnectionInterface> StennicInternal::CreateMediaConnection(
    std::unique_ptr<cricket::PortAllocator> /*port_allocator*/) {
  // The real connection belongs to the media connection's own library, which
  // plugs in by overriding this.
  RTC_LOG(LS_ERROR) << "No media connection implementation is linked.";
  return nullptr;
}

std::unique_ptr<KvozCollection> StennicInternal::CreateCollection(std::string collection_id) {
  return CreateKvozCollection(options_.use_meetings_api_for_session() ? nullptr : batch_sync_manager_,
                              std::make_unique<MediaSessionCollectionHelper>(std::move(collection_id)),
                              collection_rpc_adapter_.get(), push_processor_,
                              webrtc::TimeDelta::Millis(options_.poll_search_delay_millis()), "CloudSession_collection",
                              options_.enable_versioned_collection_sync(),
                              webrtc::TimeDelta::Millis(options_.session_fast_poll_period_millis()));
}

void StennicInternal::ConnectMediaSession(const MeetingId& meeting) {
  if (!cloud_setup_) return;
  // A repeated request is refused (and logged) by the set-up; it must not
  // change the meeting of the running one.
  if (media_connection_->connect_state() == ConnectState::kNotStarted) meeting_ = meeting;
  cloud_setup_->ConnectMediaSession(meeting);
}

bool StennicInternal::CreateNewCloudSession() {
  if (new_media_connection_) {
    RTC_LOG(LS_ERROR) << "Unable to create a new cloud session while in the "
                      << "process of failing over.";
    return false;
  }
  for (const auto& source : local_video_sources_) {
    if (source) source->ResetMediaConnection();
  }
  std::unique_ptr<cricket::PortAllocator> allocator =
      platform_helper_ ? platform_helper_->CreatePortAllocator() : nullptr;
  new_media_connection_ = CreateMediaConnection(std::move(allocator));
  if (!new_media_connection_) {
    RTC_LOG(LS_ERROR) << "Unable to create MediaConnection.";
    return false;
  }
  if (media_connection_) {
    new_media_connection_->SetAdditionalDataChannels(media_connection_->TakeAdditionalDataChannels());
  }
  new_media_connection_->SetAudioState(audio_state_);
  new_cloud_setup_ = MakeCloudSetup(new_media_connection_.get());
  // A failure has set the replacement to (5, 3): the session sees it there.
  new_cloud_setup_->SetupChannels(meeting_);
  return true;
}

void StennicInternal::CompleteMediaConnectionSwitch() {
  if (!new_media_connection_) return;
  // Called from the replacement's own set-up, which stays alive; the old one
  // goes before its connection.
  std::unique_ptr<CloudSessionSetup> old_setup = std::move(cloud_setup_);
  cloud_setup_ = std::move(new_cloud_setup_);
  old_setup.reset();
  std::unique_ptr<MediaConnectionInterface> old = std::move(media_connection_);
  media_connection_ = std::move(new_media_connection_);
  SignalMediaConnectionReplaced(old.get(), media_connection_.get());
  if (old) {
    old->SetConnectState(ConnectState::kFailed, com::zintra::wolk::mediaengines::sdk::NETWORK);
    old->ReleaseSessionResources();
  }
}

void StennicInternal::SetMediaSessionCollection(std::unique_ptr<KvozCollection> collection) {
  media_session_collection_ = std::move(collection);
}

void StennicInternal::OnWaitingForConferenceToStart() {
  if (media_connection_ && media_connection_->connect_state() == ConnectState::kSetupRunning) {
    media_connection_->SetConnectState(ConnectState::kWaiting, com::zintra::wolk::mediaengines::sdk::USER_REQUEST);
  }
}

bool StennicInternal::ReinitializeAudio() {
  const bool ok = media_connection_ && media_connection_->ReinitializeAudio();
  if (!ok) RTC_LOG(LS_ERROR) << "Failed for cloud session.";
  return ok;
}

bool StennicInternal::SetAudioState(int state) {
  if (state == audio_state_) return true;
  audio_state_ = state;
  const bool ok = media_connection_ && media_connection_->SetAudioState(state);
  if (!ok) RTC_LOG(LS_ERROR) << "Failed for cloud session, state=" << state;
  return ok;
}

void StennicInternal::OnJoinComplete() {
  if (media_connection_) media_connection_->OnJoinComplete();
}

void StennicInternal::SetCaptionLanguages(int display_language, int spoken_language) {
  caption_languages_ = std::make_pair(display_language, spoken_language);
}

std::optional<bool> StennicInternal::requested_cloud_denoiser_enabled() const { return requested_cloud_denoiser_; }

std::optional<int> StennicInternal::requested_cloud_blur_radius() const { return requested_blur_radius_; }

std::optional<StennicInternal::MediaSession::AudioProcessorConfig::ProcessingType>
StennicInternal::AddRequestProcessingType() {
  if (requested_cloud_denoiser_) {
    return *requested_cloud_denoiser_ ? MediaSession::AudioProcessorConfig::DENOISER_MODE
                                      : MediaSession::AudioProcessorConfig::PASSIVE_MODE;
  }
  switch (options_.audio_denoiser_settings().cloud_denoiser_mode()) {
    case VideoCallOptions::AudioDenoiserSettings::PASSIVE:
      requested_cloud_denoiser_ = false;
      return MediaSession::AudioProcessorConfig::PASSIVE_MODE;
    case VideoCallOptions::AudioDenoiserSettings::ACTIVE:
      requested_cloud_denoiser_ = true;
      return MediaSession::AudioProcessorConfig::DENOISER_MODE;
    case VideoCallOptions::AudioDenoiserSettings::PASSTHROUGH:
      return MediaSession::AudioProcessorConfig::PASSTHROUGH_MODE;
    default:
      return std::nullopt;
  }
}

void StennicInternal::SetCloudDenoiserEnabled(bool enabled) {
  const DenoiserMode mode = options_.audio_denoiser_settings().cloud_denoiser_mode();
  if (mode != VideoCallOptions::AudioDenoiserSettings::PASSIVE &&
      mode != VideoCallOptions::AudioDenoiserSettings::ACTIVE) {
    return;
  }
  if (confirmed_cloud_denoiser_ == enabled) return;
  requested_cloud_denoiser_ = enabled;
  CheckDenoiserConflict();
  if (!cloud_setup_) {
    RTC_LOG(LS_WARNING) << "Ignoring session/modify; there is no cloud session.";
    return;
  }
  cloud_setup_->SendCloudDenoiserModify(enabled);
}

absl::Status StennicInternal::SetMobileDenoiserEnabled(bool enabled) {
  if (!audio_processing_) return absl::FailedPreconditionError("Application is not running sarvel");
  // This audio processing module has no mobile denoiser setting to post (and
  // so no queue to fill): the switch is only recorded.
  mobile_denoiser_active_ = enabled;
  CheckDenoiserConflict();
  return absl::OkStatus();
}

void StennicInternal::CheckDenoiserConflict() {
  if (requested_cloud_denoiser_ != true || !mobile_denoiser_active_) return;
  RTC_LOG(LS_WARNING) << "Both mobile and cloud denoiser are active";
  analytics_logger_->LogImpression(media_connection_ ? media_connection_->signaling_connection_id() : std::string(),
                                   kRootDenoiserConflictImpression);
}

void StennicInternal::SetCloudBlurRadius(int radius) {
  if (confirmed_blur_radius_ == radius && requested_blur_radius_ == radius) return;
  requested_blur_radius_ = radius;
  if (!cloud_setup_) {
    RTC_LOG(LS_WARNING) << "Ignoring session/modify; there is no cloud session.";
    return;
  }
  cloud_setup_->SendCloudBlurModify(radius);
}

void StennicInternal::ApplyCloudDenoiserState(const MediaSession& resource) {
  confirmed_cloud_denoiser_.reset();
  int state = kDenoiserNotReported;
  if (resource.has_audio_processor_config() && resource.audio_processor_config().has_processing_type() &&
      resource.has_active_audio_processing_type() &&
      resource.audio_processor_config().processing_type() == resource.active_audio_processing_type()) {
    if (resource.active_audio_processing_type() == MediaSession::AudioProcessorConfig::DENOISER_MODE) {
      confirmed_cloud_denoiser_ = true;
      state = kDenoiserEnabled;
    } else if (resource.active_audio_processing_type() == MediaSession::AudioProcessorConfig::PASSIVE_MODE) {
      confirmed_cloud_denoiser_ = false;
      state = kDenoiserDisabled;
    }
  }
  SignalCloudDenoiserEnabledStateChanged(state);
}

void StennicInternal::ApplyCloudBlurState(const MediaSession& resource) {
  confirmed_blur_radius_.reset();
  bool supported = false;
  for (int effect : resource.video_processor_server_config().supported_video_effects()) {
    if (effect == MediaSession::VideoProcessorServerConfig::VIDEO_EFFECT_BACKGROUND_BLUR) supported = true;
  }
  CloudBlurState blur;
  if (supported) {
    confirmed_blur_radius_ = 0;
    const uint32_t radius = resource.video_processor_config().video_effects().background_blur_radius();
    if (radius > 0) {
      confirmed_blur_radius_ = static_cast<int>(radius);
      blur.set_state(kBlurOn);
    } else {
      blur.set_state(kBlurOff);
    }
    blur.set_radius(*confirmed_blur_radius_);
  } else {
    blur.set_state(kBlurUnavailable);
  }
  SignalCloudBlurStateChanged(blur);
}

void StennicInternal::SetPlayoutDeviceType(int type) {
  if (type < 1 || type > 7) RTC_LOG(LS_WARNING) << "Unsupported playout device type: " << type;
  const std::pair<int, int> values = PlayoutDeviceValues(type);
  if (audio_processing_ &&
      !audio_processing_->PostRuntimeSetting(
          webrtc::AudioProcessing::RuntimeSetting::CreatePlayoutAudioDeviceChange({values.first, 0}))) {
    RTC_LOG(LS_ERROR) << "Failed to post audio device type change to APM";
  }
  // The binaural-mixer value has no mixer to go to here.
}

absl::Status StennicInternal::SetBinauralAudioEnabled(bool /*enabled*/) {
  return absl::FailedPreconditionError("missing binaural mixer (" __FILE__ ")");
}

absl::Status StennicInternal::SetSourcePosition(uint32_t /*source*/, const BinauralSourcePosition& /*position*/) {
  return absl::FailedPreconditionError("missing binaural mixer (" __FILE__ ")");
}

void StennicInternal::Teardown(ConnectState state, MediaStateChangeReason reason) {
  disconnect_all();
  // The set-ups listen on the root's behalf; they may be running one of
  // their handlers now, so they are silenced, not destroyed.
  if (cloud_setup_) cloud_setup_->disconnect_all();
  if (new_cloud_setup_) new_cloud_setup_->disconnect_all();
  media_session_collection_.reset();
  if (push_processor_) push_processor_->Stop();
  if (media_connection_) media_connection_->SetConnectState(state, reason);
}

void StennicInternal::Fail(ConnectState state, MediaStateChangeReason reason) {
  Teardown(state, reason);
  std::weak_ptr<bool> alive = liveness_;
  auto release = [this, alive] {
    if (!alive.lock()) return;
    if (new_media_connection_) new_media_connection_->ReleaseSessionResources();
    if (media_connection_) media_connection_->ReleaseSessionResources();
  };
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  if (!queue) {
    RTC_LOG(LS_WARNING) << "No task queue to release the session resources on; releasing now.";
    release();
    return;
  }
  queue->PostTask(std::move(release));
}

}  // namespace stennic
