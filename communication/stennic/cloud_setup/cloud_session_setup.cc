#include "communication/stennic/cloud_setup/cloud_session_setup.h"

#include <absl/container/flat_hash_set.h>
#include <absl/strings/escaping.h>
#include <api/candidate.h>
#include <pc/session_description.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <string>
#include <vector>

#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/device_statistics.h"
#include "communication/stennic/codecs/adaptive_layering.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/cloud_setup/prenegotiated_channels.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;

constexpr char kCloudSetupSctpProtocol[] = "webrtc-datachannel";
constexpr int32_t kCloudSetupDefaultViewerVirtualVideoSsrcs = 6;
constexpr int kCloudSetupWifiNetworkType = 2;

constexpr MediaStateChangeReason kCloudSetupProgress = sdk::USER_REQUEST;
constexpr MediaStateChangeReason kCloudSetupRemoved = sdk::REJECTED;
constexpr MediaStateChangeReason kCloudSetupFailure = sdk::NETWORK;
constexpr MediaStateChangeReason kCloudSetupViewerDenied = sdk::VIEWER_PERMISSION_DENIED;

// The server's parameters of one prenegotiated channel.
DataChannelConfig CloudSetupChannelConfig(const tolvanes::DataChannelConfig& entry) {
  DataChannelConfig config;
  config.ordered = entry.ordered();
  config.id = entry.id();
  if (entry.has_max_packet_lifetime()) {
    config.maxRetransmitTime = entry.max_packet_lifetime();
  } else if (entry.has_max_retransmits()) {
    config.maxRetransmits = entry.max_retransmits();
  }
  config.compressed = entry.compression_size() > 0 && entry.compression(0) == tolvanes::COMPRESSION_GZIP;
  return config;
}

}  // namespace

bool IsCellularNetworkType(int network_type) {
  switch (network_type) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
      return true;
    default:
      return false;
  }
}

sdp::Bandwidth CloudSessionBandwidth(const sdk::VideoCallOptions& options, int network_type, bool cellular,
                                     AnalyticsLogger* analytics, const std::string& session_id) {
  sdp::Bandwidth bandwidth;
  const sdk::SaverModeConfig& saver = options.saver_mode_config();
  if (saver.saver_mode_enabled() && analytics) {
    analytics->LogImpression(session_id, kSaverModeEnabledImpression);
    if (cellular) analytics->LogImpression(session_id, kSaverModeCellularImpression);
  }
  const auto& downstream = options.down_stream_media_bandwidth();
  bool from_saver = false;
  if (saver.saver_mode_enabled() || (saver.saver_mode_enabled_by_system() && cellular)) {
    const sdk::VideoQualityConfig& quality = network_type == kCloudSetupWifiNetworkType
                                                 ? saver.video_receive_quality_config()
                                                 : saver.video_receive_quality_config_cellular();
    const bool above_downstream_cap =
        downstream.max_down_stream_bandwidth_kbps() != 0 && quality.max_bandwidth_kbps() > 0 &&
        static_cast<uint32_t>(quality.max_bandwidth_kbps()) > downstream.max_down_stream_bandwidth_kbps();
    if (quality.max_bandwidth_kbps() != 0 && !above_downstream_cap) {
      if (quality.max_bandwidth_kbps() > 0) bandwidth.max_bps = int64_t{quality.max_bandwidth_kbps()} * 1000;
      if (quality.min_bandwidth_kbps() > 0) bandwidth.min_bps = int64_t{quality.min_bandwidth_kbps()} * 1000;
      if (quality.start_bandwidth_kbps() > 0) bandwidth.start_bps = int64_t{quality.start_bandwidth_kbps()} * 1000;
      from_saver = bandwidth.max_bps || bandwidth.min_bps || bandwidth.start_bps;
    }
  }
  if (!from_saver && options.has_down_stream_media_bandwidth()) {
    if (downstream.max_down_stream_bandwidth_kbps() != 0) {
      bandwidth.max_bps = int64_t{downstream.max_down_stream_bandwidth_kbps()} * 1000;
    }
    if (downstream.min_down_stream_bandwidth_kbps() != 0) {
      bandwidth.min_bps = int64_t{downstream.min_down_stream_bandwidth_kbps()} * 1000;
    }
    if (downstream.start_down_stream_bandwidth_kbps() != 0) {
      bandwidth.start_bps = int64_t{downstream.start_down_stream_bandwidth_kbps()} * 1000;
    }
  }
  return bandwidth;
}

std::optional<tolvanes::MediaSession::DownlinkStreamAdapterConfig> CloudDownlinkStreamAdapterConfig(
    const sdk::VideoCallOptions& options) {
  if (!options.has_receive_stream_adapter_config()) return std::nullopt;
  const auto& adapter = options.receive_stream_adapter_config();
  webrtc_client_video::receive_stream_adapter::TableBasedReceiveStreamAdapterConfig table;
  if (adapter.has_table()) {
    table = adapter.table();
  } else if (adapter.has_backend()) {
    table = adapter.backend().table();
  }
  tolvanes::MediaSession::DownlinkStreamAdapterConfig out;
  auto* out_table = out.mutable_table();
  absl::flat_hash_set<int32_t> seen_counts;
  for (const auto& cap : table.stream_count_resolution_caps()) {
    if (cap.stream_count() < 0) {
      RTC_LOG(LS_ERROR) << "Invalid stream count: " << cap.stream_count();
      return std::nullopt;
    }
    if (!seen_counts.insert(cap.stream_count()).second) {
      RTC_LOG(LS_ERROR) << "Duplicate stream count: " << cap.stream_count();
      return std::nullopt;
    }
    if (cap.resolution_cap().width_px() < 0) {
      RTC_LOG(LS_ERROR) << "Invalid resolution cap width: " << cap.resolution_cap().width_px();
      return std::nullopt;
    }
    if (cap.resolution_cap().height_px() < 0) {
      RTC_LOG(LS_ERROR) << "Invalid resolution cap height: " << cap.resolution_cap().height_px();
      return std::nullopt;
    }
    auto* entry = out_table->add_stream_count_pixel_count_caps();
    if (cap.has_stream_count()) entry->set_stream_count(cap.stream_count());
    if (cap.has_resolution_cap()) {
      entry->set_pixel_count_cap(int64_t{cap.resolution_cap().width_px()} * cap.resolution_cap().height_px());
    }
  }
  if (table.has_outlier_passthrough_factor()) {
    // Also refuses NaN.
    if (!(table.outlier_passthrough_factor() > 1.0f)) {
      RTC_LOG(LS_ERROR) << "Invalid outlier passthrough factor: " << table.outlier_passthrough_factor();
      return std::nullopt;
    }
    out_table->set_outlier_passthrough_factor(table.outlier_passthrough_factor());
  }
  return out;
}

std::string EncodeMeetingIdentifierHeader(const sdk::MeetingId& meeting) {
  std::string encoded = absl::WebSafeBase64Escape(meeting.vosk_id().SerializeAsString());
  while (encoded.size() % 4 != 0) encoded.push_back('=');
  return encoded;
}

CloudSessionSetup::CloudSessionSetup(const VideoCallOptions& options, const Dependencies& dependencies)
    : options_(options),
      viewer_mode_(IsViewerMode(options)),
      connection_(dependencies.connection),
      session_client_(dependencies.session_client),
      delegate_(dependencies.delegate),
      network_state_(dependencies.network_state),
      analytics_(dependencies.analytics) {}

CloudSessionSetup::~CloudSessionSetup() = default;

void CloudSessionSetup::LogImpression(int32_t impression, const std::string& session_id) {
  if (analytics_) analytics_->LogImpression(session_id, impression);
}

void CloudSessionSetup::ConnectMediaSession(const MeetingId& meeting) {
  if (connection_->connect_state() != ConnectState::kNotStarted) {
    RTC_LOG(LS_WARNING) << "Media-session connection was already requested! "
                        << " Ignoring";
    return;
  }
  RTC_LOG(LS_INFO) << "Setting up media-session";
  if (!SetupChannels(meeting)) {
    RTC_LOG(LS_ERROR) << "Cloud session setup failed!";
    delegate_->Fail(ConnectState::kFailed, kCloudSetupFailure);
    return;
  }
  delegate_->EmitMediaSessionSetupStarted();
}

bool CloudSessionSetup::SetupChannels(const MeetingId& meeting) {
  meeting_ = meeting;
  // A repeated set-up must not answer one offer twice.
  connection_->SignalLocalDescriptionCreated.disconnect(this);
  connection_->SignalConnectTimeout.disconnect(this);
  connection_->SignalLocalDescriptionCreated.connect(this, &CloudSessionSetup::OnLocalDescriptionReady);
  network_type_ = network_state_ ? network_state_->radio_type() : 0;
  connection_->SetNetworkType(network_type_);
  connection_->SetIsCellular(options_.saver_mode_config().saver_mode_enabled_by_system() &&
                             IsCellularNetworkType(network_type_));
  if (!connection_->Initialize(delegate_->local_video_sources())) {
    RTC_LOG(LS_ERROR) << "Cloud session setup failed. Unable to setup channels";
    connection_->SetConnectState(ConnectState::kFailed, kCloudSetupFailure);
    return false;
  }
  connection_->SignalConnectTimeout.connect(this, &CloudSessionSetup::OnConnectTimeout);
  // "collections" opens once the add answer has given its configuration
  // (ApplyServerSession): before that the connection has none to open with.
  connection_->CreateOffer();
  connection_->SetConnectState(ConnectState::kSetupRunning, kCloudSetupProgress);
  return true;
}

void CloudSessionSetup::OnLocalDescriptionReady(MediaConnectionInterface* connection,
                                                const cricket::SessionDescription& description) {
  if (connection != connection_) return;
  std::unique_ptr<cricket::SessionDescription> copy = description.Clone();
  ApplyAdaptiveLayeringMode(options_, copy.get());
  if (!connection_->SetLocalDescription(std::move(copy))) {
    RTC_LOG(LS_ERROR) << "Failed to apply local description to the cloud "
                      << "session.";
    delegate_->Fail(ConnectState::kFailed, kCloudSetupFailure);
    return;
  }
  if (!SendAdd()) {
    RTC_LOG(LS_ERROR) << "Cloud session setup failed. Unable to send add rpc.";
    delegate_->Fail(ConnectState::kFailed, kCloudSetupFailure);
  }
}

bool CloudSessionSetup::BuildLocalMediaSession(MediaSession* session) {
  session->set_type(MediaSession::TYPE_CLOUD);
  session->set_treat_audio_silence_as_mute(options_.treat_audio_silence_as_mute());

  const cricket::SessionDescription* local = connection_->local_description();
  const sdp::Bandwidth bandwidth = CloudSessionBandwidth(options_, network_type_, IsCellularNetworkType(network_type_),
                                                         analytics_, connection_->signaling_connection_id());
  // The platform supplies no device codec capabilities beyond the factories'.
  if (!local || !sdp::LocalDescriptionToProto(*local, bandwidth, std::nullopt, session) ||
      session->client_content_size() == 0) {
    RTC_LOG(LS_ERROR) << "Setup failed: unable to serialize local description.";
    connection_->SetConnectState(ConnectState::kFailed, kCloudSetupFailure);
    return false;
  }
  tolvanes::MediaContent* content = session->mutable_client_content(0);
  content->set_sctp_protocol(kCloudSetupSctpProtocol);
  if (options_.srtp_crypto_suite() == VideoCallOptions::AEAD_AES_128_GCM) {
    content->set_dtls_crypto_suite(tolvanes::MediaContent::AEAD_AES_128_GCM);
  } else if (options_.srtp_crypto_suite() == VideoCallOptions::AEAD_AES_256_GCM) {
    content->set_dtls_crypto_suite(tolvanes::MediaContent::AEAD_AES_256_GCM);
  }

  if (options_.connectivity_settings().has_ice_config_preference()) {
    session->set_ice_config_preference(options_.connectivity_settings().ice_config_preference());
  } else if (options_.has_p2p_config()) {
    session->mutable_ice_config_preferences()->set_ice_preference(
        MediaSession::IceConfigPreferences::TURN_ICE_PREFERENCE);
  }
  session->set_enable_virtual_audio_ssrcs(options_.use_virtual_audio_ssrcs());
  if (options_.enable_server_side_speaker_switching() && options_.use_virtual_audio_ssrcs()) {
    session->set_speaker_switching_level(MediaSession::SPEAKER_SWITCHING_LOUDEST);
  }
  if (!viewer_mode_) {
    if (std::optional<CloudSessionSetupDelegate::ProcessingType> type = delegate_->AddRequestProcessingType()) {
      session->mutable_audio_processor_config()->set_processing_type(*type);
    }
  }
  AddPrenegotiatedChannels(options_, connection_->additional_data_channels(), session);
  if (options_.has_media_router_shard()) session->set_media_router_shard(options_.media_router_shard());
  for (const auto& shard : options_.media_router_extension_shards()) {
    auto* out = session->add_media_router_extension_shards();
    out->set_extension_name(shard.extension_name());
    out->set_shard(shard.shard());
  }
  auto* pause = session->mutable_downlink_video_pause_config();
  pause->set_experiment_group(MediaSession::DownlinkVideoPauseConfig::CODENAME_TOVENHAL);
  pause->mutable_video_pause_codename_tovenhal_config();
  if (auto adapter = CloudDownlinkStreamAdapterConfig(options_)) {
    *session->mutable_downlink_stream_adapter_config() = std::move(*adapter);
  }
  if (const auto& languages = delegate_->caption_languages()) {
    session->mutable_caption_config()->set_display_language(languages->first);
    session->mutable_caption_config()->set_spoken_language(languages->second);
  }
  session->set_supports_up_stream_request(options_.supports_up_stream_request());
  const auto& resolutions = options_.send_resolution_configuration();
  if (options_.has_send_resolution_configuration() && resolutions.threshold() > 0 && resolutions.mappings_size() > 0 &&
      !options_.supports_up_stream_request()) {
    session->set_client_sends_half_resolutions_in_large_conferences(true);
  }
  if (viewer_mode_) {
    session->set_virtual_video_ssrc_count(options_.virtual_video_ssrc_count() != 0
                                              ? options_.virtual_video_ssrc_count()
                                              : kCloudSetupDefaultViewerVirtualVideoSsrcs);
  }
  if (options_.end_to_end_encrypted()) session->set_end_to_end_encrypted(true);
  session->set_media_api_variant(tolvanes::MEDIA_API_VARIANT_NO_REDUNDANT_FIELDS);
  return true;
}

bool CloudSessionSetup::SendAdd() {
  RTC_LOG(LS_INFO) << "Sending session/add.";
  if (!session_client_) {
    RTC_LOG(LS_ERROR) << "No session client for session/add.";
    return false;
  }
  auto rpc = std::make_unique<MediaSessionAddRpc>(kMediaSessionAddPath);
  MediaSession* session = rpc->mutable_request()->add_resource();
  if (!BuildLocalMediaSession(session)) return false;

  if (options_.connectivity_settings().force_tls()) {
    RTC_LOG(LS_INFO) << "TLS is force enabled";
    session->set_enable_tls_transport(true);
  } else if (connection_->UseEarlyTlsFallback()) {
    RTC_LOG(LS_INFO) << "Early TLS fallback enabled";
    LogImpression(kEarlyTlsFallbackImpression, "");
    session->set_enable_tls_transport(true);
  }
  if (meeting_.has_vosk_id()) {
    rpc->AddRequestHeader(kMeetingIdentifierHeader, EncodeMeetingIdentifierHeader(meeting_));
  }

  RTC_LOG(LS_INFO) << "Executing session/add request";
  rpc->SignalComplete.connect(this, &CloudSessionSetup::OnAddResponse);
  session_client_->CreateMediaSession(std::move(rpc), meeting_);
  RTC_LOG(LS_INFO) << "Successfully sent session/add request.";
  return true;
}

void CloudSessionSetup::OnAddResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                      chat::frontend::ClientResponseStatus /*status*/) {
  RTC_LOG(LS_INFO) << "Media-session create RPC finished, result: " << static_cast<int>(result);
  if (result != KvozRpcResult::kSuccess) {
    delegate_->Fail(ConnectState::kFailed,
                    result == KvozRpcResult::kViewerPermissionDenied ? kCloudSetupViewerDenied : kCloudSetupFailure);
    return;
  }
  auto* add = dynamic_cast<MediaSessionAddRpc*>(rpc);
  if (!add) {
    RTC_LOG(LS_ERROR) << "Unexpected call type in the session/add completion.";
    delegate_->Fail(ConnectState::kFailed, kCloudSetupFailure);
    return;
  }
  if (viewer_mode_) {
    if (std::optional<std::string> debug_id = add->GetResponseHeader(kMeetingDebugIdHeader)) {
      delegate_->EmitViewerTolvaneIdAvailable(*debug_id);
    } else {
      RTC_LOG(LS_WARNING) << "No " << kMeetingDebugIdHeader << " header in the session/add response.";
    }
  }
  const tolvanes::MediaSessionAddResponse& response = add->response();
  if (!FinishConnecting(response)) {
    delegate_->Fail(ConnectState::kFailed, kCloudSetupFailure);
    return;
  }
  delegate_->ApplyCloudDenoiserState(response.resource(0));
  delegate_->ApplyCloudBlurState(response.resource(0));
  if (!viewer_mode_) CreateMediaSessionCollection(response.resource(0));
}

bool CloudSessionSetup::FinishConnecting(const tolvanes::MediaSessionAddResponse& response) {
  if (response.resource_size() != 1) return false;
  if (!ApplyServerSession(response.resource(0))) {
    RTC_LOG(LS_ERROR) << "Failed to finish connecting cloud session.";
    return false;
  }
  RTC_LOG(LS_INFO) << "Media-cloud-session setup successful!";
  connection_->SetConnectState(ConnectState::kConnected, kCloudSetupProgress);
  if (delegate_->new_media_connection() == connection_) delegate_->CompleteMediaConnectionSwitch();
  return true;
}

bool CloudSessionSetup::ApplyServerSession(const MediaSession& session) {
  // The id keys the collection and every later call: a session without one
  // cannot be followed.
  if (session.session_id().empty()) {
    RTC_LOG(LS_ERROR) << "Media session without session id";
    return false;
  }
  if (session.has_type() && session.type() != MediaSession::TYPE_CLOUD) {
    RTC_LOG(LS_ERROR) << "Unexpected media session type: " << static_cast<int>(session.type());
    return false;
  }
  connection_->set_signaling_connection_id(session.session_id());

  if (session.has_ice_server_config()) {
    webrtc::PeerConnectionInterface::IceServers servers;
    if (!sdp::ParseIceServers(session.ice_server_config(), &servers)) {
      RTC_LOG(LS_ERROR) << "Failed to parse ice server config";
      return false;
    }
    connection_->SetIceServers(sdp::ParseIceTransportPolicy(session.ice_server_config()), servers);
  }
  if (session.enable_tls_transport()) {
    LogImpression(kTlsTransportEnabledImpression, session.session_id());
    if (!connection_->RenegotiateIceWithTls()) {
      RTC_LOG(LS_ERROR) << "Failed to renegotiate with TLS.";
      return false;
    }
  }
  auto remote = std::make_unique<cricket::SessionDescription>();
  if (!sdp::ProtoToSessionDescription(session, remote.get()) || !connection_->SetRemoteDescription(std::move(remote))) {
    RTC_LOG(LS_ERROR) << "Failed to set remote description.";
    return false;
  }
  std::vector<cricket::Candidate> candidates;
  if (!sdp::ParseCandidates(session, &candidates) || !connection_->AddRemoteCandidates(candidates)) {
    RTC_LOG(LS_ERROR) << "Failed to add remote candidates.";
  }
  if (session.push_channel_size() == 0) {
    RTC_LOG(LS_ERROR) << "No push channel in media session";
    return false;
  }
  for (const tolvanes::DataChannelConfig& entry : session.data_channels()) {
    RTC_LOG(LS_INFO) << "Got data channel config for the '" << entry.label() << "' channel";
    connection_->AddDataChannelConfig(entry.label(), CloudSetupChannelConfig(entry));
  }
  if (session.server_content_size() == 0 || !session.server_content(0).has_sctp_protocol()) {
    RTC_LOG(LS_ERROR) << "No sctp_protocol in the server content";
    return false;
  }
  if (session.enable_virtual_audio_ssrcs()) {
    const std::vector<uint32_t> ssrcs(session.virtual_audio_ssrc().begin(), session.virtual_audio_ssrc().end());
    if (!connection_->RegisterVirtualAudioSsrcs(ssrcs)) {
      RTC_LOG(LS_ERROR) << "Failed to register virtual audio ssrcs.";
      return false;
    }
  }
  if (session.virtual_video_ssrc_configs_size() > 0) {
    std::vector<std::pair<uint32_t, uint32_t>> ssrcs;
    ssrcs.reserve(session.virtual_video_ssrc_configs_size());
    for (const auto& config : session.virtual_video_ssrc_configs()) {
      ssrcs.emplace_back(static_cast<uint32_t>(config.primary_ssrc()), static_cast<uint32_t>(config.rtx_ssrc()));
    }
    if (!connection_->RegisterVirtualVideoSsrcs(ssrcs)) {
      RTC_LOG(LS_ERROR) << "Failed to register virtual video ssrcs.";
      return false;
    }
  }
  if (session.speaker_switching_level() == MediaSession::SPEAKER_SWITCHING_LOUDEST &&
      session.has_loudest_speaker_csrc()) {
    RTC_LOG(LS_INFO) << "Using server side speaker switching with loudest_speaker_csrc: "
                     << session.loudest_speaker_csrc();
    connection_->SetLoudestSpeakerCsrc(session.loudest_speaker_csrc());
  }
  return OpenPushChannel(session);
}

bool CloudSessionSetup::OpenPushChannel(const MediaSession& session) {
  const std::string& answered = session.push_channel(0).label();
  const std::string label = answered.empty() ? std::string(kCollectionsChannelLabel) : answered;
  std::unique_ptr<DataChannelInterface> channel = connection_->OpenPrenegotiatedDataChannel(label);
  if (!channel) {
    RTC_LOG(LS_ERROR) << "Unable to open the '" << label << "' push channel";
    return false;
  }
  if (PushProcessor* push = delegate_->push_processor()) {
    push->Start(std::move(channel));
  } else {
    RTC_LOG(LS_WARNING) << "No push processor for the '" << label << "' channel";
  }
  return true;
}

void CloudSessionSetup::CreateMediaSessionCollection(const MediaSession& session) {
  std::unique_ptr<KvozCollection> collection = delegate_->CreateCollection(session.session_id());
  if (!collection) {
    RTC_LOG(LS_ERROR) << "Unable to create the media-session collection.";
    return;
  }
  collection->SignalResourceModified.connect(this, &CloudSessionSetup::OnSessionModified);
  collection->SignalResourceRemoved.connect(this, &CloudSessionSetup::OnSessionRemoved);
  collection->SignalInitialSyncComplete.connect(this, &CloudSessionSetup::OnSessionCollectionSynced);
  collection->Start(nullptr, nullptr);
  delegate_->SetMediaSessionCollection(std::move(collection));
}

void CloudSessionSetup::OnSessionModified(KvozCollection* collection, const std::string& id) {
  if (connection_->signaling_connection_id().empty()) return;
  RTC_LOG(LS_INFO) << "Media session modified " << id;
  MediaSession session;
  if (!collection->CopyResource(id, &session)) {
    RTC_LOG(LS_ERROR) << "Could not retrieve session from collection: " << id;
    return;
  }
  if (session.session_id() != connection_->signaling_connection_id()) {
    RTC_LOG(LS_WARNING) << "Ignoring modified media session " << session.session_id()
                        << "; not this connection's session.";
    return;
  }
  auto remote = std::make_unique<cricket::SessionDescription>();
  if (!sdp::ProtoToSessionDescription(session, remote.get()) ||
      !connection_->UpdateRemoteDescription(std::move(remote))) {
    RTC_LOG(LS_ERROR) << "Failed to update remote description.";
  }
}

void CloudSessionSetup::OnSessionRemoved(KvozCollection* /*collection*/, const std::string& id) {
  if (id.empty() || id != connection_->signaling_connection_id()) return;
  RTC_LOG(LS_WARNING) << "Cloud session removed. Key = " << id;
  connection_->SetConnectState(ConnectState::kRemoteTerminated, kCloudSetupRemoved);
}

// A removal pushed before the first search answer cancels the session in
// the collection without a removal signal: a synced collection without the
// session means the server removed it.
void CloudSessionSetup::OnSessionCollectionSynced(KvozCollection* collection) {
  const std::string id = connection_->signaling_connection_id();
  if (id.empty()) return;
  const std::vector<std::string> ids = collection->GetResourceIds();
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
  OnSessionRemoved(collection, id);
}

void CloudSessionSetup::SendCloudDenoiserModify(bool enabled) {
  if (viewer_mode_) return;
  MediaSession resource;
  resource.mutable_audio_processor_config()->set_processing_type(
      enabled ? MediaSession::AudioProcessorConfig::DENOISER_MODE : MediaSession::AudioProcessorConfig::PASSIVE_MODE);
  SendModify(std::move(resource), ModifyKind::kDenoiser);
}

void CloudSessionSetup::SendCloudBlurModify(int radius) {
  if (viewer_mode_) return;
  MediaSession resource;
  resource.mutable_video_processor_config()->mutable_video_effects()->set_background_blur_radius(
      static_cast<uint32_t>(radius < 0 ? 0 : radius));
  SendModify(std::move(resource), ModifyKind::kBlur);
}

void CloudSessionSetup::SendModify(MediaSession resource, ModifyKind kind) {
  RTC_LOG(LS_INFO) << "Sending session/modify rpc.";
  if (!session_client_) {
    RTC_LOG(LS_ERROR) << "No session client for session/modify.";
    if (kind == ModifyKind::kTls) FailTls();
    return;
  }
  auto rpc = std::make_unique<MediaSessionModifyRpc>(kMediaSessionModifyPath);
  resource.set_session_id(connection_->signaling_connection_id());
  *rpc->mutable_request()->add_resource() = std::move(resource);
  RTC_LOG(LS_INFO) << "Executing session/modify request";
  switch (kind) {
    case ModifyKind::kDenoiser:
      rpc->SignalComplete.connect(this, &CloudSessionSetup::OnDenoiserModifyResponse);
      break;
    case ModifyKind::kBlur:
      rpc->SignalComplete.connect(this, &CloudSessionSetup::OnBlurModifyResponse);
      break;
    case ModifyKind::kTls:
      rpc->SignalComplete.connect(this, &CloudSessionSetup::OnEnableTlsResponse);
      break;
  }
  session_client_->UpdateMediaSession(std::move(rpc));
  RTC_LOG(LS_INFO) << "Successfully sent session/modify request.";
}

void CloudSessionSetup::OnDenoiserModifyResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                                 chat::frontend::ClientResponseStatus /*status*/) {
  if (result != KvozRpcResult::kSuccess) return;
  auto* modify = dynamic_cast<MediaSessionModifyRpc*>(rpc);
  if (modify && modify->response().resource_size() > 0) {
    delegate_->ApplyCloudDenoiserState(modify->response().resource(0));
  }
}

void CloudSessionSetup::OnBlurModifyResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                             chat::frontend::ClientResponseStatus /*status*/) {
  if (result != KvozRpcResult::kSuccess) return;
  auto* modify = dynamic_cast<MediaSessionModifyRpc*>(rpc);
  if (modify && modify->response().resource_size() > 0) {
    delegate_->ApplyCloudBlurState(modify->response().resource(0));
  }
}

void CloudSessionSetup::OnConnectTimeout(MediaConnectionInterface* connection) {
  if (connection != connection_) return;
  if (uses_tls()) {
    RTC_LOG(LS_WARNING) << "OnConnectTimeout => TLS session failed";
    connection_->RecordTlsFailure();
    connection_->SetConnectState(ConnectState::kFailed, kCloudSetupFailure);
    return;
  }
  if (options_.connectivity_settings().enable_tls_fallback() && !viewer_mode_) {
    RTC_LOG(LS_WARNING) << "OnConnectTimeout => Enable TLS";
    LogImpression(kTlsFallbackImpression, connection_->signaling_connection_id());
    RTC_LOG(LS_INFO) << "Updating MediaSession with enable_tls_transport=true";
    MediaSession resource;
    resource.set_enable_tls_transport(true);
    SendModify(std::move(resource), ModifyKind::kTls);
    return;
  }
  RTC_LOG(LS_WARNING) << "OnConnectTimeout => Failed without TLS";
  connection_->SetConnectState(ConnectState::kFailed, kCloudSetupFailure);
}

void CloudSessionSetup::FailTls() {
  // Nothing else would move the connection on: it would wait in its set-up
  // state for good.
  connection_->SetConnectState(ConnectState::kFailed, kCloudSetupFailure);
}

void CloudSessionSetup::OnEnableTlsResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                            chat::frontend::ClientResponseStatus /*status*/) {
  RTC_LOG(LS_INFO) << "Media-session EnableTLS RPC finished, result: " << static_cast<int>(result);
  if (result != KvozRpcResult::kSuccess) {
    FailTls();
    return;
  }
  auto* modify = dynamic_cast<MediaSessionModifyRpc*>(rpc);
  const int resources = modify ? modify->response().resource_size() : 0;
  if (resources != 1) {
    RTC_LOG(LS_ERROR) << "Unexpected server response->resource_size(): " << resources;
    FailTls();
    return;
  }
  const MediaSession& session = modify->response().resource(0);
  LogImpression(kTlsTransportEnabledImpression, session.session_id());
  std::vector<cricket::Candidate> candidates;
  if (!sdp::ParseCandidates(session, &candidates)) {
    RTC_LOG(LS_ERROR) << "Failed to parse remote candidates.";
    FailTls();
    return;
  }
  webrtc::PeerConnectionInterface::IceServers servers;
  if (!sdp::ParseIceServers(session.ice_server_config(), &servers)) {
    RTC_LOG(LS_ERROR) << "Failed to parse ice servers";
    FailTls();
    return;
  }
  const bool servers_set =
      connection_->SetIceServers(sdp::ParseIceTransportPolicy(session.ice_server_config()), servers);
  if (!servers_set || !connection_->ReconnectWithTls(candidates)) {
    RTC_LOG(LS_ERROR) << "Failed to reconnect with TLS.";
    FailTls();
  }
}

}  // namespace stennic
