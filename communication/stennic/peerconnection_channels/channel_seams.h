#pragma once

// What the peer-connection channels need from their surroundings, kept narrow
// so the channels can be built and tested without the whole media
// connection: the owning connection, the source of receiver events, and the
// viewer's composite renderer.
// Threading: signalling thread only.
// Ownership: the channels borrow all of these; the connection outlives its
// channels.

#include <api/rtp_receiver_interface.h>
#include <api/scoped_refptr.h>
#include <api/stats_types.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <functional>
#include <memory>
#include <string>

namespace cricket {
class SessionDescription;
}  // namespace cricket

namespace webrtc {
class RtpSenderInterface;
}  // namespace webrtc

namespace stennic {

// The media connection as its channels see it.
class PeerConnectionChannelOwner {
 public:
  virtual ~PeerConnectionChannelOwner() = default;

  // Applies an edited description (remote or local) to the peer connection;
  // false when it was refused.
  virtual bool ApplySessionDescription(bool remote, std::unique_ptr<cricket::SessionDescription> description) = 0;
  // Lets the key manager, when there is one, put a frame encryptor on a new
  // sender; does nothing without frame encryption.
  virtual void ApplyKeyToSender(webrtc::RtpSenderInterface* sender) = 0;
  // The local video content lists at least two codecs and RTX last.
  virtual bool IsRtxLastVideoCodec() const = 0;
  // Fetches the legacy statistics; |done| runs later on the signalling thread,
  // or never once the connection released its resources.
  virtual void GetLegacyStats(std::function<void(const webrtc::StatsReports&)> done) = 0;
};

// The receiver events of the connection's peer-connection observer.
class ReceiverTrackEvents {
 public:
  virtual ~ReceiverTrackEvents() = default;

  sigslot::signal1<rtc::scoped_refptr<webrtc::RtpReceiverInterface>> SignalTrackAdded;
  sigslot::signal1<rtc::scoped_refptr<webrtc::RtpReceiverInterface>> SignalTrackRemoved;
};

// The viewer's composite renderer: one sink on every remote video track that
// hands each stream's frames to the renderer set for it.
class CompositeVideoRenderer : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  ~CompositeVideoRenderer() override = default;
  // Null clears; false when refused.
  virtual bool SetRenderer(const std::string& stream_id, rtc::VideoSinkInterface<webrtc::VideoFrame>* renderer) = 0;
};

using CompositeVideoRendererFactory = std::function<std::unique_ptr<CompositeVideoRenderer>()>;

}  // namespace stennic
