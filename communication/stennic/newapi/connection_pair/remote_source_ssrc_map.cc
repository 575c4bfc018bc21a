#include "communication/stennic/newapi/connection_pair/remote_source_ssrc_map.h"

#include <rtc_base/checks.h>

namespace stennic {

uint32_t FirstSsrcOrZero(const cricket::StreamParams& params) { return params.has_ssrcs() ? params.first_ssrc() : 0; }

RemoteSourceSsrcMap::RemoteSourceSsrcMap(SignalingConnectionInterface* signaling_connection) {
  RTC_CHECK(signaling_connection) << "signaling_connection";
  signaling_connection->SignalRemoteAudioSourcesChanged.connect(this,
                                                                &RemoteSourceSsrcMap::OnRemoteAudioSourcesChanged);
  signaling_connection->SignalRemoteVideoSourcesChanged.connect(this,
                                                                &RemoteSourceSsrcMap::OnRemoteVideoSourcesChanged);
  SignalingConnectionInterface::AudioSourceChangeHint audio;
  audio.added = signaling_connection->audio_sources();
  OnRemoteAudioSourcesChanged(signaling_connection, audio);
  SignalingConnectionInterface::VideoSourceChangeHint video;
  video.added = signaling_connection->video_sources();
  OnRemoteVideoSourcesChanged(signaling_connection, video);
}

RemoteSourceSsrcMap::~RemoteSourceSsrcMap() = default;

std::optional<RemoteSourceKey> RemoteSourceSsrcMap::Lookup(uint32_t ssrc) const {
  auto it = ssrcs_.find(ssrc);
  if (it == ssrcs_.end()) return std::nullopt;
  return it->second;
}

void RemoteSourceSsrcMap::OnRemoteAudioSourcesChanged(SignalingConnectionInterface*,
                                                      SignalingConnectionInterface::AudioSourceChangeHint& hint) {
  Apply(hint);
}

void RemoteSourceSsrcMap::OnRemoteVideoSourcesChanged(SignalingConnectionInterface*,
                                                      SignalingConnectionInterface::VideoSourceChangeHint& hint) {
  Apply(hint);
}

template <class Hint>
void RemoteSourceSsrcMap::Apply(const Hint& hint) {
  // Removals first: a batch may drop a source and add another under the same
  // SSRC (a stream whose SSRC changed comes back as a new source), and the
  // new entry must survive.
  for (const auto& source : hint.removed) {
    source->SignalStreamParamsChanged.disconnect(this);
    ssrcs_.erase(FirstSsrcOrZero(source->stream_params()));
  }
  for (const auto& source : hint.added) {
    ssrcs_[FirstSsrcOrZero(source->stream_params())] = source->key();
    // A replayed source is connected already; never twice.
    source->SignalStreamParamsChanged.disconnect(this);
    source->SignalStreamParamsChanged.connect(this, &RemoteSourceSsrcMap::OnRemoteSourceStreamParamsChanged);
  }
}

void RemoteSourceSsrcMap::OnRemoteSourceStreamParamsChanged(RemoteMediaSourceInternalInterface* source,
                                                            const cricket::StreamParams& old_params,
                                                            const cricket::StreamParams& new_params) {
  ssrcs_.erase(FirstSsrcOrZero(old_params));
  ssrcs_[FirstSsrcOrZero(new_params)] = source->key();
}

}  // namespace stennic
