#include "communication/stennic/newapi/media_session/media_session.h"

#include <rtc_base/logging.h>

#include <optional>
#include <string>
#include <utility>

#include "communication/stennic/newapi/local_sources/local_audio_source.h"
#include "communication/stennic/newapi/media_session/media_session_source_proxies.h"

namespace stennic {

namespace {

constexpr char kMediaSessionMultiwayKey[] = "multiway";

// Applies one change of the active connection's sources to |table| and
// fills |out| with the proxies added and removed. Inconsistent hints are
// logged and skipped.
template <class Proxy>
void MediaSessionUpdateRemoteSources(RemoteSourceProxyTable<Proxy>& table,
                                     const SignalingConnectionInterface::SourceChangeHint<typename Proxy::Interface>& in,
                                     MediaSessionProxyHint<Proxy>& out) {
  using Kind = MediaSessionProxyKind<Proxy>;
  for (const auto& source : in.added) {
    const RemoteSourceKey& key = source->key();
    auto endpoint = table.find(key.first);
    if (endpoint != table.end() && endpoint->second.contains(key)) {
      RTC_LOG(LS_WARNING) << "Skipping source add for known source: " << key.first << " / " << key.second;
      continue;
    }
    rtc::scoped_refptr<Proxy> proxy = Kind::Make(source);
    out.added.insert(MediaSessionPublic(proxy));
    table[key.first].insert(std::move(proxy));
    RTC_LOG(LS_INFO) << "Adding new source: " << MediaSessionSourceText(Kind::kName, key);
  }
  for (const auto& source : in.removed) {
    const RemoteSourceKey& key = source->key();
    auto endpoint = table.find(key.first);
    if (endpoint == table.end()) {
      RTC_LOG(LS_WARNING) << "Skipping source remove for unknown endpoint: " << key.first;
      continue;
    }
    auto found = endpoint->second.find(key);
    if (found == endpoint->second.end()) {
      RTC_LOG(LS_WARNING) << "Skipping source remove for unknown source: " << key.first << " / " << key.second;
      continue;
    }
    out.removed.insert(MediaSessionPublic(*found));
    endpoint->second.erase(found);
    if (endpoint->second.empty()) table.erase(endpoint);
    RTC_LOG(LS_INFO) << "Removing source: " << MediaSessionSourceText(Kind::kName, key);
  }
}

// The proxy of |key| in |table|, or null.
template <class Proxy>
rtc::scoped_refptr<typename MediaSessionProxyKind<Proxy>::Public> MediaSessionFindProxy(
    const RemoteSourceProxyTable<Proxy>& table, const RemoteSourceKey& key) {
  auto endpoint = table.find(key.first);
  if (endpoint == table.end()) return nullptr;
  auto found = endpoint->second.find(key);
  if (found == endpoint->second.end()) return nullptr;
  return MediaSessionPublic(*found);
}

template <class Proxy>
SourceSet<typename MediaSessionProxyKind<Proxy>::Public> MediaSessionProxiesOf(
    const RemoteSourceProxyTable<Proxy>& table, const std::string& endpoint_id) {
  SourceSet<typename MediaSessionProxyKind<Proxy>::Public> out;
  auto endpoint = table.find(endpoint_id);
  if (endpoint == table.end()) return out;
  for (const rtc::scoped_refptr<Proxy>& proxy : endpoint->second) out.insert(MediaSessionPublic(proxy));
  return out;
}

}  // namespace

void MediaSession::OnRemoteVideoSourcesChanged(SignalingConnectionInterface* connection,
                                               SignalingConnectionInterface::VideoSourceChangeHint& hint) {
  if (connection != active_signaling_connection()) return;
  SourceChangeHint<RemoteVideoSourceInterface> out;
  MediaSessionUpdateRemoteSources(remote_video_sources_, hint, out);
  AfterRemoteSourcesChanged("video", hint.added.size(), hint.removed.size());
  if (!out.added.empty() || !out.removed.empty()) SignalRemoteVideoSourcesChanged(out);
}

void MediaSession::OnRemoteAudioSourcesChanged(SignalingConnectionInterface* connection,
                                               SignalingConnectionInterface::AudioSourceChangeHint& hint) {
  if (connection != active_signaling_connection()) return;
  SourceChangeHint<RemoteAudioSourceInterface> out;
  MediaSessionUpdateRemoteSources(remote_audio_sources_, hint, out);
  AfterRemoteSourcesChanged("audio", hint.added.size(), hint.removed.size());
  if (!out.added.empty() || !out.removed.empty()) SignalRemoteAudioSourcesChanged(out);
}

void MediaSession::AfterRemoteSourcesChanged(const char* kind, size_t added, size_t removed) {
  RTC_LOG(LS_INFO) << "OnRemoteSourcesChanged";
  const bool multiway = IsMultiway();
  if (MediaConnectionInterface* connection = active_connection_pair_->media_connection()) {
    connection->SetMultiway(multiway);
  }
  p2p_blocker_.SetBlocked(kMediaSessionMultiwayKey, multiway);
  UpdateAdjustedStreamRequests();
  if (added == 0 && removed == 0) return;
  RTC_LOG(LS_INFO) << "[" << active_signaling_connection()->id() << "] " << kind << " sources changed. " << added
                   << " added, " << removed << " removed.";
}

bool MediaSession::IsMultiway() const {
  if (!active_connection_pair_) return true;
  if (active_signaling_connection()->session_state() != SignalingConnectionInterface::kConnected) return true;
  if (remote_video_sources_.size() > 1 || remote_audio_sources_.size() > 1) return true;
  if (remote_video_sources_.empty() && remote_audio_sources_.empty()) return true;
  if (remote_video_sources_.empty() || remote_audio_sources_.empty()) return false;
  return remote_video_sources_.begin()->first != remote_audio_sources_.begin()->first;
}

void MediaSession::OnSignalingStreamRequestChanged(SignalingConnectionInterface* connection, int ssrc,
                                                   const streams::StreamRequest& request) {
  if (connection != active_signaling_connection()) return;
  UpdateSignalingStreamRequest(static_cast<uint32_t>(ssrc), request);
}

void MediaSession::UpdateSignalingStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) {
  signaled_stream_requests_[ssrc] = request;
  local_video_source_list_.SetSignaledStreamRequest(ssrc, request);
  UpdateAdjustedStreamRequests();
}

void MediaSession::UpdateAdjustedStreamRequests() {
  local_video_source_list_.UpdateAdjustedStreamRequests(options(), static_cast<int>(remote_video_sources_.size()));
}

std::optional<streams::StreamRequest> MediaSession::GetSignalingStreamRequest(uint32_t ssrc) const {
  auto found = signaled_stream_requests_.find(ssrc);
  if (found == signaled_stream_requests_.end()) return std::nullopt;
  return found->second;
}

rtc::scoped_refptr<LocalVideoSourceInterface> MediaSession::CreateLocalVideoSource() {
  if (IgnoreWhenDisconnected("CreateLocalVideoSource")) return nullptr;
  return local_video_source_list_.CreateSource();
}
// The list logs its own refusals, the disconnected one included.
void MediaSession::AddLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source) {
  local_video_source_list_.Add(media_state_, source);
}
bool MediaSession::RemoveLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source) {
  return local_video_source_list_.Remove(media_state_, source);
}
std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> MediaSession::local_video_sources() const {
  if (IgnoreWhenDisconnected("local_video_sources")) return {};
  return local_video_source_list_.public_sources();
}
LocalVideoSources MediaSession::local_video_sources_internal() const {
  if (IgnoreWhenDisconnected("local_video_sources_internal")) return {};
  return local_video_source_list_.internal_sources();
}
void MediaSession::UpdateLocalDownstreamAvailability(bool available) {
  SignalLocalDownstreamAvailabilityChanged(available);
}
rtc::scoped_refptr<LocalAudioSourceInterface> MediaSession::local_audio_source() const {
  if (IgnoreWhenDisconnected("local_audio_source")) return nullptr;
  return local_audio_source_;
}
SourceSet<RemoteVideoSourceInterface> MediaSession::RemoteVideoSourcesForEndpoint(
    const std::string& endpoint_id) const {
  if (IgnoreWhenDisconnected("RemoteVideoSourcesForEndpoint")) return {};
  return MediaSessionProxiesOf(remote_video_sources_, endpoint_id);
}
SourceSet<RemoteAudioSourceInterface> MediaSession::RemoteAudioSourcesForEndpoint(
    const std::string& endpoint_id) const {
  if (IgnoreWhenDisconnected("RemoteAudioSourcesForEndpoint")) return {};
  return MediaSessionProxiesOf(remote_audio_sources_, endpoint_id);
}
void MediaSession::BeginVideoRequestGroup() {
  if (IgnoreWhenDisconnected("BeginVideoRequestGroup")) return;
  if (SignalingConnectionInterface* signaling = active_signaling_connection()) signaling->BeginVideoRequestGroup();
}
void MediaSession::EndVideoRequestGroup() {
  if (IgnoreWhenDisconnected("EndVideoRequestGroup")) return;
  if (SignalingConnectionInterface* signaling = active_signaling_connection()) signaling->EndVideoRequestGroup();
}
rtc::scoped_refptr<RemoteVideoSourceInterface> MediaSession::GetVideoSourceForSsrc(uint32_t ssrc) {
  if (IgnoreWhenDisconnected("GetVideoSourceForSsrc") || !active_connection_pair_) return nullptr;
  std::optional<RemoteSourceKey> key = active_connection_pair_->ssrc_map().Lookup(ssrc);
  return key ? MediaSessionFindProxy(remote_video_sources_, *key) : nullptr;
}
rtc::scoped_refptr<RemoteAudioSourceInterface> MediaSession::GetAudioSourceForSsrc(uint32_t ssrc) {
  if (IgnoreWhenDisconnected("GetAudioSourceForSsrc") || !active_connection_pair_) return nullptr;
  std::optional<RemoteSourceKey> key = active_connection_pair_->ssrc_map().Lookup(ssrc);
  return key ? MediaSessionFindProxy(remote_audio_sources_, *key) : nullptr;
}

}  // namespace stennic
