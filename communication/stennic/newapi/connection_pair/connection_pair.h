#pragma once

// Binds one signalling connection to one media connection and keeps the media
// side in step: the local description goes up, the remote description and new
// remote ICE candidates go down (each candidate once), remote sources become
// receive streams on the channel of their kind, video renderers are attached
// while the pair is enabled, and the SSRC map follows the remote sources.
// The media session makes a pair when it connects and a new one for the
// replacement connection on failover, then drops the old one.
// Threading: signalling thread only; every slot runs there.
// Ownership: owns the signalling connection; borrows the media connection,
// which must outlive the pair. Destroying the pair releases the media
// connection's session resources (not the connection itself).
// Errors: the media connection's refusals (descriptions, candidates, receive
// streams, renderers) are not retried; the pair keeps its own record as if
// they had succeeded. Slots do nothing while the media connection has no
// channels.

#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>
#include <api/candidate.h>
#include <api/sequence_checker.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <string>

#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/local_video_source_internal.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/newapi/connection_pair/remote_source_ssrc_map.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/newapi/signaling/signaling_connection_interface.h"

namespace stennic {

// Candidates are the same when they are equivalent: every field but the id,
// which the description parser draws at random, so a list the server sends
// again would otherwise count as new.
struct CandidateHash {
  size_t operator()(const cricket::Candidate& candidate) const;
};
struct CandidateEq {
  bool operator()(const cricket::Candidate& a, const cricket::Candidate& b) const { return a.IsEquivalent(b); }
};

// Receive-stream id of a remote source: "<endpoint id>/<source id>", or the
// endpoint id alone when |endpoint_ids_only| (viewer video on virtual
// streams).
std::string StreamIdForSource(const RemoteMediaSourceInternalInterface& source, bool endpoint_ids_only);

class ConnectionPair : public sigslot::has_slots<> {
 public:
  using VideoHint = SignalingConnectionInterface::VideoSourceChangeHint;
  using AudioHint = SignalingConnectionInterface::AudioSourceChangeHint;

  // When |media_connection| has no channels yet, the pair initialises it
  // with |local_video_sources| and from then on exchanges descriptions and
  // candidates; a pair on an initialised connection never does.
  ConnectionPair(MediaConnectionInterface* media_connection,
                 std::unique_ptr<SignalingConnectionInterface> signaling_connection,
                 bool optimize_video_stream_registration, const LocalVideoSources& local_video_sources);
  ~ConnectionPair() override;
  ConnectionPair(const ConnectionPair&) = delete;
  ConnectionPair& operator=(const ConnectionPair&) = delete;

  MediaConnectionInterface* media_connection() const { return media_connection_; }
  SignalingConnectionInterface* signaling_connection() const { return signaling_connection_.get(); }
  const RemoteSourceSsrcMap& ssrc_map() const { return ssrc_map_; }

  // Switches receiving and rendering; renderers of registered video sources
  // are attached while enabled. The session enables its active pair.
  void set_enabled(bool enabled);
  bool enabled() const { return enabled_; }

 private:
  void OnLocalDescriptionCreated(MediaConnectionInterface* connection, const cricket::SessionDescription& description);
  void OnRemoteDescriptionChanged(SignalingConnectionInterface* connection);
  void OnRemoteCandidatesChanged(SignalingConnectionInterface* connection);
  void OnRemoteVideoSourcesChanged(SignalingConnectionInterface* connection, VideoHint& hint);
  void OnRemoteAudioSourcesChanged(SignalingConnectionInterface* connection, AudioHint& hint);
  void OnRemoteSourceVideoRequestsChanged(SignalingConnectionInterface* connection,
                                          const RemoteVideoSourceSet& sources);
  void OnChannelRecvStreamsConfigurable(ChannelInterface* channel);
  void OnRemoteSourceRendererChanged(RemoteVideoSourceInternalInterface* source,
                                     const rtc::scoped_refptr<RefCountedRenderer>& renderer);

  // Whether the media connection has its channels.
  bool HasChannels() const;
  // Whether the sources slots may register streams (channels and a remote
  // description).
  bool CanConfigureStreams() const;
  void UpdateRemoteVideoStreams(const VideoHint& hint);
  void UpdateRemoteAudioStreams(const AudioHint& hint);
  template <class Source>
  void ConfigureRecvStreams(ChannelInterface* channel, const RemoteSourceSet<Source>& added,
                            const RemoteSourceSet<Source>& removed, bool endpoint_ids_only);
  std::string VideoStreamId(const RemoteVideoSourceInternalInterface& source) const;
  bool IsRegistered(const RemoteVideoSourceInternalInterface* source) const;

  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker thread_checker_;
  MediaConnectionInterface* const media_connection_;
  const std::unique_ptr<SignalingConnectionInterface> signaling_connection_;
  absl::flat_hash_set<cricket::Candidate, CandidateHash, CandidateEq> remote_candidates_;
  bool enabled_ = false;
  const bool optimize_video_stream_registration_;
  RemoteVideoSourceSet registered_video_sources_;
  RemoteSourceSsrcMap ssrc_map_;
};

}  // namespace stennic
