#pragma once

// One video stream this client sends (camera or screen content): its mute
// state, capture track source, the stream request the back end last asked
// of it, the bandwidth-limit switch and the croppable flag. Every change,
// and every remake of the media connection's channels, is applied to the
// connection in one fixed order (UpdateVideoChannel).
// Threading: signalling thread only (the creating thread); signals fire
// there.
// Ownership: reference counted (Create); holds the track source and the RTP
// sender, borrows the media connection, which the session detaches before it
// goes away.
// Errors: none reported; without a connection or a video channel the source
// only stores its state until one arrives.

#include <api/media_stream_interface.h>
#include <api/rtp_sender_interface.h>
#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>
#include <rtc_base/ref_counter.h>
#include <rtc_base/system/no_unique_address.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <optional>
#include <string>

#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_media_session.h"
#include "communication/stennic/newapi/connection/local_video_source_internal.h"
#include "communication/stennic/newapi/sources/media_source_base.h"
#include "communication/stennic/streams/stream_request.h"

namespace stennic {

class MediaConnectionInterface;

// Width and height of what the capturer currently delivers.
struct CaptureResolution {
  int width = 0;
  int height = 0;
  int64_t pixel_count() const { return static_cast<int64_t>(width) * height; }
};

class LocalVideoSource : public VideoSourceBase<LocalVideoSourceInterface>,
                         public CloudLocalVideoSource,
                         public LocalVideoSourceInternal,
                         public sigslot::has_slots<> {
 public:
  // |id| is the session's number of the source (2, 3, ...).
  static rtc::scoped_refptr<LocalVideoSource> Create(int id);

  // One count for every interface the source is handed out as.
  void AddRef() const override;
  rtc::RefCountReleaseStatus Release() const override;

  // MediaSourceInterface
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kVideo; }
  std::string endpoint_id() const override { return std::string(); }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  // LocalVideoSourceInterface
  void set_muted(bool muted) override;
  // Takes a reference; null detaches the capturer.
  void set_video_track_source(webrtc::VideoTrackSourceInterface* source) override;
  void UpdateScreencastState() override { OnTrackSourceChanged(); }
  // CloudLocalVideoSource: the number as decimal text, and the RTP sender.
  std::string id() const override;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender() const override;
  // LocalVideoSourceInternal
  void SetMediaConnection(MediaConnectionInterface* connection) override;
  // Forgets the connection without leaving its channel signal.
  void ResetMediaConnection() override;

  int number() const { return id_; }
  // Set by whoever makes the WebRTC sender of this source.
  void set_sender(rtc::scoped_refptr<webrtc::RtpSenderInterface> sender);
  // The sender's SSRC; none without a sender.
  std::optional<uint32_t> ssrc() const;

  rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> video_track_source() const;
  // What the track source reports it captures; none without one.
  std::optional<CaptureResolution> capture_resolution() const;
  // The track source's change notification (e.g. its screen-cast flag).
  void OnTrackSourceChanged();

  // Set: is_croppable answers it; none: it follows the track source.
  void set_croppable_override(std::optional<bool> croppable);

  const streams::StreamRequest& stream_request() const;
  // Fires SignalStreamRequestChanged only when |request| differs.
  void set_stream_request(const streams::StreamRequest& request);

  bool bandwidth_limit_enabled() const;
  void SetBandwidthLimitEnabled(bool enabled);

  // The payload type of the first codec the sender is configured with; none
  // when detached, without a sender or without codec parameters.
  std::optional<int> GetSendCodecPayloadType() const;

 protected:
  explicit LocalVideoSource(int id);
  ~LocalVideoSource() override;

 private:
  bool ComputeCroppable() const;
  // Applies the whole state to the media connection, in the order its video
  // channel expects.
  void UpdateVideoChannel();

  mutable webrtc::webrtc_impl::RefCounter ref_count_{0};
  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker thread_checker_;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender_;
  MediaConnectionInterface* media_connection_ = nullptr;
  rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> video_track_source_;
  streams::StreamRequest stream_request_;
  std::optional<bool> croppable_override_;
  bool bandwidth_limit_enabled_ = false;
  const int id_;
};

}  // namespace stennic
