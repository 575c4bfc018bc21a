#include "communication/stennic/viewer/meetings_viewer_signaling_connection.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

namespace stennic {
namespace {

namespace sdk = ::com::zintra::wolk::mediaengines::sdk;
namespace viewer = ::communication::media::viewer;

RemoteSourceKey ViewerSourceKey(const std::string& participant, const char* kind) {
  return RemoteSourceKey(participant, kind + participant);
}

}  // namespace

MeetingsViewerSignalingConnection::MeetingsViewerSignalingConnection(
    const std::string& id, std::unique_ptr<LogDataProcessorInterface> log_data_processor,
    std::unique_ptr<ViewerProcessor> viewer_processor)
    : BaseSignalingConnection(id, std::move(log_data_processor)), viewer_processor_(std::move(viewer_processor)) {
  RTC_CHECK(viewer_processor_) << "viewer_processor_";
  tile_assignment_manager_.SignalTileAssignmentsChanged.connect(
      this, &MeetingsViewerSignalingConnection::OnTileAssignmentsChanged);
  viewer_processor_->SignalViewerChannelToClient.connect(this,
                                                         &MeetingsViewerSignalingConnection::OnViewerChannelToClient);
}

MeetingsViewerSignalingConnection::~MeetingsViewerSignalingConnection() { viewer_processor_.reset(); }

void MeetingsViewerSignalingConnection::BeginVideoRequestGroup() {
  RTC_LOG(LS_ERROR) << "BeginVideoRequestGroup is unsupported for viewer.";
}

void MeetingsViewerSignalingConnection::EndVideoRequestGroup() {
  RTC_LOG(LS_ERROR) << "EndVideoRequestGroup is unsupported for viewer.";
}

void MeetingsViewerSignalingConnection::SendViewerMessage(std::unique_ptr<viewer::ViewerChannelFromClient> message,
                                                          const ViewerCallOptions& options,
                                                          const std::string& request_name,
                                                          std::function<void(absl::Status)> callback) {
  ViewerRpcRetry retry;
  retry.max_tries = options.max_tries;
  retry.timeout_per_try = absl::Milliseconds(options.timeout_per_try_millis);
  viewer_processor_->SendRpc(std::move(message), retry, request_name, std::move(callback));
}

void MeetingsViewerSignalingConnection::OnViewerChannelToClient(const viewer::ViewerChannelToClient& message) {
  for (const viewer::ServerResourceSnapshot& resource : message.resources()) {
    if (resource.resource_case() == viewer::ServerResourceSnapshot::kParticipants) {
      OnParticipantsUpdate(resource.participants());
    } else if (resource.resource_case() == viewer::ServerResourceSnapshot::kVideoAssignment) {
      tile_assignment_manager_.OnVideoAssignmentUpdate(resource.version(), resource.video_assignment());
    } else if (resource.resource_case() == viewer::ServerResourceSnapshot::kViewerSessionStatus) {
      OnViewerSessionStatusUpdate(resource.viewer_session_status());
    }
  }
}

void MeetingsViewerSignalingConnection::OnParticipantsUpdate(const viewer::Participants& participants) {
  if (participants_seen_) return;
  if (participants.participant_count() < 0) {
    RTC_LOG(LS_WARNING) << "Ignoring negative participant count " << participants.participant_count()
                        << " for session [" << id() << "]";
    return;
  }
  if (participants.participant_count() == 0) {
    SetState(kWaiting, sdk::USER_REQUEST);
    return;
  }
  SetState(kConnected, sdk::USER_REQUEST);
  participants_seen_ = true;
}

void MeetingsViewerSignalingConnection::OnViewerSessionStatusUpdate(const viewer::ViewerSessionStatus& status) {
  if (!status.ended()) return;
  RTC_LOG(LS_INFO) << "Detected ViewerSessionStatus ended.";
  MediaStateChangeReason reason;
  switch (status.end_reason()) {
    case viewer::ViewerSessionStatus::END_REASON_UNKNOWN:
      reason = sdk::VIEWER_SESSION_STATUS_ENDED_UNKNOWN;
      break;
    case viewer::ViewerSessionStatus::END_REASON_CONFERENCE_ENDED:
      reason = sdk::VIEWER_SESSION_STATUS_ENDED_CONFERENCE_ENDED;
      break;
    case viewer::ViewerSessionStatus::END_REASON_SESSION_FAILED:
      reason = sdk::VIEWER_SESSION_STATUS_ENDED_SESSION_FAILED;
      break;
    default:
      RTC_LOG(LS_WARNING) << "Ignoring ended ViewerSessionStatus with unknown end reason "
                          << static_cast<int>(status.end_reason()) << " for session [" << id() << "]";
      return;
  }
  SetState(kDisconnected, reason);
}

void MeetingsViewerSignalingConnection::OnTileAssignmentsChanged(const ResourceChangeHint& hint) {
  VideoSourceChangeHint video_hint;
  AudioSourceChangeHint audio_hint;
  for (const std::string& key : hint.added) OnTileAssignmentAddedOrModified(key, video_hint, audio_hint);
  for (const std::string& key : hint.modified) OnTileAssignmentAddedOrModified(key, video_hint, audio_hint);
  if (!hint.removed.empty()) {
    absl::flat_hash_set<RemoteSourceKey> keys;
    for (const std::string& key : hint.removed) {
      keys.insert(ViewerSourceKey(key, "v"));
      keys.insert(ViewerSourceKey(key, "a"));
    }
    RemoveRemoteSources(keys, video_hint, audio_hint);
  }
  MaybeSignalRemoteVideoSourcesChanged(video_hint);
  MaybeSignalRemoteAudioSourcesChanged(audio_hint);
  if (!remote_sources_synced_) {
    remote_sources_synced_ = true;
    SignalInitialSourceSyncComplete(this);
  }
}

void MeetingsViewerSignalingConnection::OnTileAssignmentAddedOrModified(const std::string& key,
                                                                        VideoSourceChangeHint& video_hint,
                                                                        AudioSourceChangeHint& audio_hint) {
  const viewer::TileAssignment* tile = tile_assignment_manager_.FindTileAssignment(key);
  RTC_CHECK(tile) << "Tile assignment for " << key << " does not exist!";
  const std::string participant = std::to_string(tile->participant_id());
  const RemoteSourceKey video_key = ViewerSourceKey(participant, "v");
  auto video = AddOrUpdateViewerVideoSource(video_key, *tile, video_hint);
  RTC_CHECK(video && video->key() == video_key) << "Video source key mismatch for " << key;
  const RemoteSourceKey audio_key = ViewerSourceKey(participant, "a");
  auto audio = AddOrUpdateViewerAudioSource(audio_key, *tile, audio_hint);
  RTC_CHECK(audio && audio->key() == audio_key) << "Audio source key mismatch for " << key;
}

}  // namespace stennic
