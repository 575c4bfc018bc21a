#include "communication/stennic/newapi/connection_pair/connection_pair.h"

#include <absl/strings/str_format.h>
#include <pc/session_description.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <tuple>
#include <utility>
#include <vector>

namespace stennic {

size_t CandidateHash::operator()(const cricket::Candidate& c) const {
  // Only fields that IsEquivalent compares.
  return absl::Hash<std::tuple<std::string, int, std::string, std::string, std::string, std::string>>()(
      std::make_tuple(c.foundation(), c.component(), c.protocol(), c.address().ToString(), c.type(), c.username()));
}

std::string StreamIdForSource(const RemoteMediaSourceInternalInterface& source, bool endpoint_ids_only) {
  const RemoteSourceKey& key = source.key();
  if (endpoint_ids_only) return key.first;
  return absl::StrFormat("%s/%s", key.first, key.second);
}

ConnectionPair::ConnectionPair(MediaConnectionInterface* media_connection,
                               std::unique_ptr<SignalingConnectionInterface> signaling_connection,
                               bool optimize_video_stream_registration, const LocalVideoSources& local_video_sources)
    : media_connection_(media_connection),
      signaling_connection_(std::move(signaling_connection)),
      optimize_video_stream_registration_(optimize_video_stream_registration),
      ssrc_map_(signaling_connection_.get()) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  SignalingConnectionInterface* signaling = signaling_connection_.get();
  if (media_connection_ && !media_connection_->video_channel()) {
    // Only a pair that brings the connection up negotiates it; a connection
    // the root has set up already has its own description exchange.
    media_connection_->SignalLocalDescriptionCreated.connect(this, &ConnectionPair::OnLocalDescriptionCreated);
    media_connection_->Initialize(local_video_sources);
    signaling->SignalRemoteDescriptionChanged.connect(this, &ConnectionPair::OnRemoteDescriptionChanged);
    signaling->SignalRemoteCandidatesChanged.connect(this, &ConnectionPair::OnRemoteCandidatesChanged);
  }
  signaling->SignalRemoteVideoSourcesChanged.connect(this, &ConnectionPair::OnRemoteVideoSourcesChanged);
  signaling->SignalRemoteAudioSourcesChanged.connect(this, &ConnectionPair::OnRemoteAudioSourcesChanged);
  if (optimize_video_stream_registration_) {
    signaling->SignalRemoteSourceVideoRequestsChanged.connect(this,
                                                              &ConnectionPair::OnRemoteSourceVideoRequestsChanged);
  }
  if (!HasChannels()) return;
  ChannelInterface* video = media_connection_->video_channel();
  ChannelInterface* audio = media_connection_->audio_channel();
  if (media_connection_->remote_description()) {
    OnChannelRecvStreamsConfigurable(video);
    OnChannelRecvStreamsConfigurable(audio);
  } else {
    video->SignalRecvStreamsConfigurable.connect(this, &ConnectionPair::OnChannelRecvStreamsConfigurable);
    audio->SignalRecvStreamsConfigurable.connect(this, &ConnectionPair::OnChannelRecvStreamsConfigurable);
  }
}

ConnectionPair::~ConnectionPair() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (media_connection_) media_connection_->ReleaseSessionResources();
}

bool ConnectionPair::HasChannels() const {
  return media_connection_ && media_connection_->video_channel() && media_connection_->audio_channel();
}

bool ConnectionPair::CanConfigureStreams() const { return HasChannels() && media_connection_->remote_description(); }

void ConnectionPair::OnLocalDescriptionCreated(MediaConnectionInterface*,
                                               const cricket::SessionDescription& description) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels()) return;
  signaling_connection_->SetLocalDescription(&description);
}

void ConnectionPair::OnRemoteDescriptionChanged(SignalingConnectionInterface* connection) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels()) return;
  RTC_CHECK(connection->remote_description()) << "signaling_connection->remote_description()";
  media_connection_->SetRemoteDescription(connection->remote_description()->Clone());
}

void ConnectionPair::OnRemoteCandidatesChanged(SignalingConnectionInterface* connection) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels()) return;
  // The signal always carries the whole list; hand over only what is new.
  std::vector<cricket::Candidate> fresh;
  for (const cricket::Candidate& candidate : connection->remote_candidates()) {
    if (remote_candidates_.insert(candidate).second) fresh.push_back(candidate);
  }
  media_connection_->AddRemoteCandidates(fresh);
}

void ConnectionPair::OnRemoteVideoSourcesChanged(SignalingConnectionInterface*, VideoHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!CanConfigureStreams()) return;
  if (!optimize_video_stream_registration_) {
    UpdateRemoteVideoStreams(hint);
  } else {
    // Only requested video is received.
    VideoHint requested;
    requested.removed = hint.removed;
    for (const auto& source : hint.added) {
      if (source->video_request().send) requested.added.insert(source);
    }
    UpdateRemoteVideoStreams(requested);
  }
  for (const auto& source : hint.removed) source->SignalRendererChanged.disconnect(this);
  for (const auto& source : hint.added) {
    // A replayed source is connected already; never twice.
    source->SignalRendererChanged.disconnect(this);
    source->SignalRendererChanged.connect(this, &ConnectionPair::OnRemoteSourceRendererChanged);
  }
}

void ConnectionPair::OnRemoteAudioSourcesChanged(SignalingConnectionInterface*, AudioHint& hint) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!CanConfigureStreams()) return;
  UpdateRemoteAudioStreams(hint);
}

void ConnectionPair::OnRemoteSourceVideoRequestsChanged(SignalingConnectionInterface*,
                                                        const RemoteVideoSourceSet& sources) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels()) return;
  VideoHint hint;
  for (const auto& source : sources) {
    const bool requested = source->video_request().send;
    const bool registered = IsRegistered(source.get());
    if (requested && !registered) hint.added.insert(source);
    if (!requested && registered) hint.removed.insert(source);
  }
  UpdateRemoteVideoStreams(hint);
}

void ConnectionPair::OnChannelRecvStreamsConfigurable(ChannelInterface* channel) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels() || !channel) return;
  if (channel->media_type() == cricket::MEDIA_TYPE_AUDIO) {
    AudioHint hint;
    hint.added = signaling_connection_->audio_sources();
    OnRemoteAudioSourcesChanged(signaling_connection_.get(), hint);
  } else {
    VideoHint hint;
    hint.added = signaling_connection_->video_sources();
    OnRemoteVideoSourcesChanged(signaling_connection_.get(), hint);
  }
}

void ConnectionPair::OnRemoteSourceRendererChanged(RemoteVideoSourceInternalInterface* source,
                                                   const rtc::scoped_refptr<RefCountedRenderer>& renderer) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels() || !enabled_ || !IsRegistered(source)) return;
  const std::string stream_id = VideoStreamId(*source);
  RTC_LOG(LS_INFO) << (renderer ? "Setting" : "Clearing") << " renderer for " << stream_id;
  media_connection_->video_channel()->SetRemoteRenderer(stream_id, renderer);
}

void ConnectionPair::set_enabled(bool enabled) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!HasChannels() || enabled_ == enabled) return;
  enabled_ = enabled;
  VideoChannelInterface* video = media_connection_->video_channel();
  video->set_enabled(enabled);
  media_connection_->audio_channel()->set_enabled(enabled);
  for (const auto& source : signaling_connection_->video_sources()) {
    if (!IsRegistered(source.get()) || !source->renderer()) continue;
    const std::string stream_id = VideoStreamId(*source);
    RTC_LOG(LS_INFO) << (enabled ? "Setting" : "Clearing") << " renderer for source: " << stream_id;
    video->SetRemoteRenderer(stream_id, enabled ? source->renderer() : nullptr);
  }
}

void ConnectionPair::UpdateRemoteVideoStreams(const VideoHint& hint) {
  VideoChannelInterface* video = media_connection_->video_channel();
  ConfigureRecvStreams(video, hint.added, hint.removed, media_connection_->uses_endpoint_stream_ids());
  // By key: a replaced source (same key, new SSRC) takes the old one's place.
  for (const auto& source : hint.removed) registered_video_sources_.erase(source->key());
  for (const auto& source : hint.added) {
    registered_video_sources_.erase(source->key());
    registered_video_sources_.insert(source);
  }
  if (!enabled_) return;
  for (const auto& source : hint.added) {
    if (!source->renderer()) continue;
    const std::string stream_id = VideoStreamId(*source);
    RTC_LOG(LS_INFO) << "Setting renderer for source: " << stream_id;
    video->SetRemoteRenderer(stream_id, source->renderer());
  }
}

void ConnectionPair::UpdateRemoteAudioStreams(const AudioHint& hint) {
  // The connection receives audio on fixed virtual streams of its own.
  if (media_connection_->has_virtual_audio_streams()) return;
  ConfigureRecvStreams(media_connection_->audio_channel(), hint.added, hint.removed, /*endpoint_ids_only=*/false);
}

template <class Source>
void ConnectionPair::ConfigureRecvStreams(ChannelInterface* channel, const RemoteSourceSet<Source>& added,
                                          const RemoteSourceSet<Source>& removed, bool endpoint_ids_only) {
  std::vector<cricket::StreamParams> add;
  add.reserve(added.size());
  absl::flat_hash_set<std::string> add_ids;
  for (const auto& source : added) {
    cricket::StreamParams params = source->stream_params();
    params.id = StreamIdForSource(*source, endpoint_ids_only);
    if (add_ids.insert(params.id).second) add.push_back(std::move(params));
  }
  absl::flat_hash_set<std::string> remove;
  bool replaced = false;
  for (const auto& source : removed) {
    std::string id = StreamIdForSource(*source, endpoint_ids_only);
    replaced = replaced || add_ids.contains(id);
    remove.insert(std::move(id));
  }
  if (add.empty() && remove.empty()) return;
  if (!replaced) {
    channel->UpdateRecvStreams(add, remove);
    return;
  }
  // A replaced source keeps its stream id with new SSRCs: drop the old stream
  // before adding the new one, whatever order the channel applies lists in.
  channel->UpdateRecvStreams({}, remove);
  channel->UpdateRecvStreams(add, {});
}

std::string ConnectionPair::VideoStreamId(const RemoteVideoSourceInternalInterface& source) const {
  return StreamIdForSource(source, media_connection_->uses_endpoint_stream_ids());
}

bool ConnectionPair::IsRegistered(const RemoteVideoSourceInternalInterface* source) const {
  if (!source) return false;
  auto it = registered_video_sources_.find(source->key());
  // A source that was replaced under its key is no longer the registered one.
  return it != registered_video_sources_.end() && it->get() == source;
}

}  // namespace stennic
