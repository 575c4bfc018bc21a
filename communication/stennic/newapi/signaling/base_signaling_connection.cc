#include "communication/stennic/newapi/signaling/base_signaling_connection.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;

// First SSRC of |params|; 0 when it has none.
uint32_t BaseSignalingFirstSsrc(const cricket::StreamParams& params) { return params.first_ssrc(); }

uint32_t BaseSignalingFirstSsrc(const tolvanes::MediaStream& stream) {
  return stream.has_offer() && stream.offer().ssrc_size() > 0 ? stream.offer().ssrc(0) : 0;
}

// Looks |key| up in |sources|; a known key whose first SSRC differs from the
// stream's loses its source to |hint.removed|. Returns the source that stays.
template <class Source, class Hint>
rtc::scoped_refptr<Source> BaseSignalingKeepOrDrop(RemoteSourceSet<Source>& sources, const RemoteSourceKey& key,
                                                   const tolvanes::MediaStream& stream, Hint& hint,
                                                   const std::string& session_id) {
  auto it = sources.find(key);
  if (it == sources.end()) return nullptr;
  rtc::scoped_refptr<Source> existing = *it;
  if (BaseSignalingFirstSsrc(existing->stream_params()) == BaseSignalingFirstSsrc(stream)) return existing;
  RTC_LOG(LS_WARNING) << "Removing [OVERLAPPING] remote source " << key.second << " for session [" << session_id
                      << "]";
  hint.removed.insert(existing);
  sources.erase(it);
  return nullptr;
}

// Inserts a new source; its key must be the one asked for.
template <class Source, class Hint>
void BaseSignalingInsert(RemoteSourceSet<Source>& sources, const rtc::scoped_refptr<Source>& source,
                         const RemoteSourceKey& key, Hint& hint, const std::string& session_id) {
  RTC_CHECK(source->key() == key) << "remote_source->key() == source_key";
  RTC_LOG(LS_INFO) << "Created remote source " << key.second << " for session [" << session_id << "]";
  sources.insert(source);
  // A key added earlier in the same batch now stands for this source.
  hint.added.erase(key);
  hint.added.insert(source);
}

}  // namespace

const char* SessionStateName(SignalingConnectionInterface::SessionState state) {
  switch (state) {
    case SignalingConnectionInterface::kConnecting:
      return "kConnecting";
    case SignalingConnectionInterface::kWaiting:
      return "kWaiting";
    case SignalingConnectionInterface::kConnected:
      return "kConnected";
    case SignalingConnectionInterface::kDisconnected:
      return "kDisconnected";
  }
  return "unknown";
}

BaseSignalingConnection::BaseSignalingConnection(absl::string_view id,
                                                 std::unique_ptr<LogDataProcessorInterface> log_data_processor)
    : id_(id), log_data_processor_(std::move(log_data_processor)) {}

BaseSignalingConnection::~BaseSignalingConnection() = default;

SignalingConnectionInterface::SessionState BaseSignalingConnection::session_state() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return session_state_;
}

void BaseSignalingConnection::Disconnect() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  SetState(kDisconnected, com::zintra::wolk::mediaengines::sdk::USER_REQUEST);
}

RemoteVideoSourceSet BaseSignalingConnection::video_sources() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return video_sources_;
}

RemoteAudioSourceSet BaseSignalingConnection::audio_sources() const {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  return audio_sources_;
}

void BaseSignalingConnection::SetState(SessionState state, MediaStateChangeReason reason) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (state == session_state_ || session_state_ == kDisconnected) return;
  session_state_ = state;
  if (state == kDisconnected) {
    RTC_LOG(LS_INFO) << "Disconnecting signaling connection [" << id_ << "]";
    OnDisconnect();
  }
  SignalSessionStateChanged(this, state, reason);
}

template <class Source>
void BaseSignalingConnection::UpdateRemoteMuteState(Source& source, bool muted) {
  if (source.muted() == muted) return;
  RTC_LOG(LS_INFO) << "Updating mute state for remote source " << source.source_id() << " for session [" << id_
                   << "] to " << (muted ? 1 : 0);
  source.set_muted(muted);
}

void BaseSignalingConnection::UpdateRemoteVideoState(RemoteVideoSourceInternalInterface& source,
                                                     const tolvanes::MediaStream& stream) {
  source.set_croppable(!stream.has_video_is_croppable() || stream.video_is_croppable());
  const bool paused = stream.has_downlink_pause_state() && stream.downlink_pause_state().paused();
  if (source.downlink_paused() == paused) return;
  RTC_LOG(LS_INFO) << "Updating downlink pause state for remote source " << source.source_id() << " for session ["
                   << id_ << "] to " << (paused ? 1 : 0);
  source.set_downlink_paused(paused);
}

rtc::scoped_refptr<RemoteVideoSourceInternalInterface> BaseSignalingConnection::AddOrUpdateRemoteVideoSource(
    const RemoteSourceKey& key, const tolvanes::MediaStream& stream, VideoSourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> source =
      BaseSignalingKeepOrDrop(video_sources_, key, stream, hint, id_);
  if (source) {
    UpdateRemoteMuteState(*source, stream.has_mute_state() && stream.mute_state().muted());
  } else {
    source = KvozRemoteVideoSource::Create(key, stream);
    if (!source) return nullptr;
    BaseSignalingInsert(video_sources_, source, key, hint, id_);
  }
  UpdateRemoteVideoState(*source, stream);
  return source;
}

rtc::scoped_refptr<RemoteAudioSourceInternalInterface> BaseSignalingConnection::AddOrUpdateRemoteAudioSource(
    const RemoteSourceKey& key, const tolvanes::MediaStream& stream, AudioSourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<RemoteAudioSourceInternalInterface> source =
      BaseSignalingKeepOrDrop(audio_sources_, key, stream, hint, id_);
  if (source) {
    UpdateRemoteMuteState(*source, stream.has_mute_state() && stream.mute_state().muted());
    return source;
  }
  source = KvozRemoteAudioSource::Create(key, stream);
  if (!source) return nullptr;
  BaseSignalingInsert(audio_sources_, source, key, hint, id_);
  return source;
}

rtc::scoped_refptr<RemoteVideoSourceInternalInterface> BaseSignalingConnection::AddOrUpdateViewerVideoSource(
    const RemoteSourceKey& key, const communication::media::viewer::TileAssignment& tile,
    VideoSourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> source;
  if (auto it = video_sources_.find(key); it != video_sources_.end()) {
    source = *it;
    UpdateRemoteMuteState(*source, tile.ssrc() == 0);
  } else {
    source = KvozRemoteVideoSource::CreateForViewer(key, tile);
    BaseSignalingInsert(video_sources_, source, key, hint, id_);
  }
  RTC_CHECK(source) << "Video source for viewer does not exist!";
  source->set_croppable((tile.flags() & 2) == 0);  // bit 1: not croppable
  return source;
}

rtc::scoped_refptr<RemoteAudioSourceInternalInterface> BaseSignalingConnection::AddOrUpdateViewerAudioSource(
    const RemoteSourceKey& key, const communication::media::viewer::TileAssignment& tile,
    AudioSourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (auto it = audio_sources_.find(key); it != audio_sources_.end()) {
    rtc::scoped_refptr<RemoteAudioSourceInternalInterface> source = *it;
    UpdateRemoteMuteState(*source, (tile.flags() & 1) == 0);  // bit 0: audio present
    return source;
  }
  rtc::scoped_refptr<RemoteAudioSourceInternalInterface> source = KvozRemoteAudioSource::CreateForViewer(key, tile);
  BaseSignalingInsert(audio_sources_, source, key, hint, id_);
  return source;
}

void BaseSignalingConnection::RemoveRemoteSources(const absl::flat_hash_set<RemoteSourceKey>& keys,
                                                  VideoSourceChangeHint& video_hint,
                                                  AudioSourceChangeHint& audio_hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  for (const RemoteSourceKey& key : keys) {
    if (auto it = video_sources_.find(key); it != video_sources_.end()) {
      RTC_LOG(LS_INFO) << "Removing remote source " << key.second << " for session [" << id_ << "]";
      video_hint.removed.insert(*it);
      video_sources_.erase(it);
    }
    if (auto it = audio_sources_.find(key); it != audio_sources_.end()) {
      RTC_LOG(LS_INFO) << "Removing remote source " << key.second << " for session [" << id_ << "]";
      audio_hint.removed.insert(*it);
      audio_sources_.erase(it);
    }
  }
}

void BaseSignalingConnection::MaybeSignalRemoteVideoSourcesChanged(VideoSourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (session_state_ != kConnected || hint.empty()) return;
  SignalRemoteVideoSourcesChanged(this, hint);
}

void BaseSignalingConnection::MaybeSignalRemoteAudioSourcesChanged(AudioSourceChangeHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (session_state_ != kConnected || hint.empty()) return;
  SignalRemoteAudioSourcesChanged(this, hint);
}

// static
void BaseSignalingConnection::LogIgnoredOperation(absl::string_view operation) {
  RTC_LOG(LS_WARNING) << "Ignoring " << operation << "; media session is disconnected.";
}

}  // namespace stennic
