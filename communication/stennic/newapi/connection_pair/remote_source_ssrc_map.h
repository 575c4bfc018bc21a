#pragma once

// Which remote source a received SSRC belongs to, kept current from one
// signalling connection's source changes: the media session answers its
// lookups by SSRC (audio levels, contributing sources, statistics) from the
// map of its active connection pair. A source without any SSRC is keyed 0.
// Threading: signalling thread only.
// Ownership: keeps keys only, never the sources; connected to the signalling
// connection and to every source it maps until it is destroyed.

#include <absl/container/flat_hash_map.h>
#include <media/base/stream_params.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <optional>

#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/newapi/signaling/signaling_connection_interface.h"

namespace stennic {

// The first SSRC of |params|, 0 when it has none.
uint32_t FirstSsrcOrZero(const cricket::StreamParams& params);

class RemoteSourceSsrcMap : public sigslot::has_slots<> {
 public:
  // Follows |signaling_connection| (which must outlive the map) and maps its
  // current sources at once.
  explicit RemoteSourceSsrcMap(SignalingConnectionInterface* signaling_connection);
  ~RemoteSourceSsrcMap() override;
  RemoteSourceSsrcMap(const RemoteSourceSsrcMap&) = delete;
  RemoteSourceSsrcMap& operator=(const RemoteSourceSsrcMap&) = delete;

  // (endpoint id, source id) of |ssrc|; empty when unknown.
  std::optional<RemoteSourceKey> Lookup(uint32_t ssrc) const;
  size_t size() const { return ssrcs_.size(); }

  void OnRemoteAudioSourcesChanged(SignalingConnectionInterface* connection,
                                   SignalingConnectionInterface::AudioSourceChangeHint& hint);
  void OnRemoteVideoSourcesChanged(SignalingConnectionInterface* connection,
                                   SignalingConnectionInterface::VideoSourceChangeHint& hint);
  void OnRemoteSourceStreamParamsChanged(RemoteMediaSourceInternalInterface* source,
                                         const cricket::StreamParams& old_params,
                                         const cricket::StreamParams& new_params);

 private:
  template <class Hint>
  void Apply(const Hint& hint);

  absl::flat_hash_map<uint32_t, RemoteSourceKey> ssrcs_;
};

}  // namespace stennic
