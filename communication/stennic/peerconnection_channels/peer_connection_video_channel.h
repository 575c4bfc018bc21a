#pragma once

// The video channel of a media connection: one sender per local video source
// (or one idle default sender without sources), the local tracks and their
// enabled state, the send layers and bandwidth limits of each sender, the
// renderers of remote video streams (directly, or through the composite
// renderer in viewer mode) and tracks that stand in for a remote stream.
// Threading: signalling thread only.
// Ownership: owned by the media connection. Renderers and override tracks
// given as raw pointers are borrowed: callers clear them before destroying
// them. Renderers given through SetRemoteRenderer are kept alive while set.

#include <absl/container/flat_hash_map.h>
#include <api/media_stream_interface.h>
#include <api/peer_connection_interface.h>
#include <api/rtp_parameters.h>
#include <api/rtp_receiver_interface.h>
#include <api/rtp_sender_interface.h>
#include <api/scoped_refptr.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/local_video_source_internal.h"
#include "communication/stennic/peerconnection/poll_handler.h"
#include "communication/stennic/peerconnection_channels/channel_seams.h"
#include "communication/stennic/peerconnection_channels/peer_connection_channel.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

class LocalVideoSource;

// True when |a| and |b| are equal within 2^-47 relative (absolute near 0).
bool AlmostEquals(double a, double b);

class PeerConnectionVideoChannel : public PeerConnectionChannel,
                                   public VideoChannelInterface,
                                   public webrtc::RtpReceiverObserverInterface,
                                   public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
  using VideoSink = rtc::VideoSinkInterface<webrtc::VideoFrame>;

  enum LayeringState : int { kNoLayering = 0, kLayered = 1, kSingleLayer = 2 };

  // |events| (may be null) tells of added and removed receivers;
  // |make_composite_renderer| makes the viewer's composite renderer (empty:
  // the library's own). More than one source
  // without enable_video_multi_send is a programming error (checked).
  PeerConnectionVideoChannel(const VideoCallOptions& options,
                             rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory,
                             PeerConnectionChannelOwner* owner, LocalVideoSources sources,
                             webrtc::PeerConnectionInterface* pc, ReceiverTrackEvents* events,
                             const CompositeVideoRendererFactory& make_composite_renderer);
  // Drops every remote stream of the video content first.
  ~PeerConnectionVideoChannel() override;

  // PeerConnectionChannel: each source's track sends when enabled and the
  // source is not muted.
  bool SetEnabled(bool enabled) override;
  // Stops every source's encodings, or recomputes every source's layers.
  void SetSendActive(bool active) override;

  // VideoChannelInterface, in the order a local source calls them.
  void SetRemoteRenderer(const std::string& stream_id, rtc::scoped_refptr<RefCountedRenderer> renderer) override;
  void UpdateLocalTrack(LocalVideoSourceInternal* source) override { SetLocalVideoTrack(source); }
  void UpdateMuteState(LocalVideoSourceInternal* source) override { OnSourceMuteChanged(source); }
  void UpdateBandwidthLimits(LocalVideoSourceInternal* source) override;
  void UpdateTrackSource(LocalVideoSourceInternal* source) override { UpdateLocalVideoSource(source); }
  void UpdateSendConfiguration(LocalVideoSourceInternal* source) override { UpdateSendParameters(source); }

  bool OnSourceMuteChanged(LocalVideoSourceInternal* source);
  // Null clears; false without a track to render from.
  bool SetRenderer(const std::string& stream_id, VideoSink* renderer);
  // Creates the source's local track and puts it on its sender.
  bool SetLocalVideoTrack(LocalVideoSourceInternal* source);
  // Content hint and bandwidth limits of a source whose sender has a track.
  void UpdateLocalVideoSource(LocalVideoSourceInternal* source);
  // The source's layers, from its stream request or the adaptive layering.
  void UpdateSendParameters(LocalVideoSourceInternal* source);
  int layering_state() const { return layering_state_; }
  // |track| stands in for the remote stream's own track (borrowed).
  bool SetOverrideRemoteTrack(const std::string& stream_id, webrtc::MediaStreamTrackInterface* track);
  bool ClearOverrideRemoteTrack(const std::string& stream_id);

  // Receiver events.
  void OnTrackAdded(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver);
  void OnTrackRemoved(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver);

  // webrtc::RtpReceiverObserverInterface
  void OnFirstPacketReceived(cricket::MediaType media_type) override;

  bool viewer_mode() const { return composite_renderer_ != nullptr; }
  // The sender made when there is no source; null otherwise.
  webrtc::RtpSenderInterface* default_sender() const { return default_sender_.get(); }

 private:
  webrtc::RtpReceiverObserverInterface* receiver_observer() override { return this; }
  void OnRemoteStreamsAdded() override;
  // Reports the first packet when the statistics show received video.
  void RequestFirstPacketStats();
  static LocalVideoSource* ChannelSource(LocalVideoSourceInternal* source);
  // The override track of |stream_id|, else its remote video track.
  webrtc::VideoTrackInterface* FrameSource(const std::string& stream_id) const;
  webrtc::VideoTrackInterface* FindRemoteVideoTrack(const std::string& stream_id) const;
  void EraseRenderer(const std::string& stream_id);
  void DropRemoteVideoStreams();

  // Send layers.
  void ApplyStreamRequest(LocalVideoSource& source);
  void ApplyAdaptiveLayering(LocalVideoSource& source);
  void ApplyBandwidthLimits(webrtc::RtpSenderInterface* sender);
  void ClearBandwidthLimits(webrtc::RtpSenderInterface* sender);

  const VideoCallOptions options_;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory_;
  absl::flat_hash_map<std::string, VideoSink*> renderers_;
  // The references of renderers set through SetRemoteRenderer.
  absl::flat_hash_map<std::string, rtc::scoped_refptr<RefCountedRenderer>> renderer_refs_;
  absl::flat_hash_map<std::string, webrtc::MediaStreamTrackInterface*> override_tracks_;
  int layering_state_ = kNoLayering;
  bool bandwidth_limits_enabled_ = false;
  LocalVideoSources sources_;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> default_sender_;
  std::unique_ptr<CompositeVideoRenderer> composite_renderer_;
  // Video receivers the composite renderer is attached to.
  std::vector<rtc::scoped_refptr<webrtc::RtpReceiverInterface>> composite_receivers_;
  // Polls the statistics until the first video packet is known.
  std::unique_ptr<PollHandler> first_packet_poll_;
};

}  // namespace stennic
