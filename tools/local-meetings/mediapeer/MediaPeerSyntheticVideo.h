#pragma once

// The media peer's synthetic camera. Internal to the media peer.

#include <api/video/i420_buffer.h>
#include <api/video/video_frame.h>
#include <api/units/time_delta.h>
#include <media/base/adapted_video_track_source.h>
#include <rtc_base/thread.h>
#include <rtc_base/time_utils.h>

#include <algorithm>
#include <atomic>

namespace local_meetings {

// A moving test picture: a bright bar sweeping a grey frame, each
// participant's bar its own height. Frames come from the peer's frame thread.
class MediaPeerSyntheticVideo : public rtc::AdaptedVideoTrackSource {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;
  static constexpr int kFrameMs = 66;

  explicit MediaPeerSyntheticVideo(int index) : index_(index) {}

  // Frames go on until stop(); each tick holds the source, so it stays
  // alive until the tick after stop() (the signalling thread may not block
  // on the frame thread).
  void start(rtc::Thread* frames) {
    frames->PostTask([self = rtc::scoped_refptr<MediaPeerSyntheticVideo>(this), frames] { self->tick(frames); });
  }
  void stop() { stopped_ = true; }

  bool is_screencast() const override { return false; }
  absl::optional<bool> needs_denoising() const override { return false; }
  SourceState state() const override { return kLive; }
  bool remote() const override { return false; }

 private:
  void tick(rtc::Thread* frames) {
    if (stopped_) return;
    produce();
    frames->PostDelayedTask([self = rtc::scoped_refptr<MediaPeerSyntheticVideo>(this), frames] { self->tick(frames); },
                            webrtc::TimeDelta::Millis(kFrameMs));
  }

  void produce() {
    rtc::scoped_refptr<webrtc::I420Buffer> buffer = webrtc::I420Buffer::Create(kWidth, kHeight);
    webrtc::I420Buffer::SetBlack(buffer.get());
    uint8_t* y = buffer->MutableDataY();
    int barHeight = std::min(kHeight, 20 + 20 * (index_ % 8));
    int x0 = (frame_ * 8) % kWidth;
    for (int row = 0; row < kHeight; ++row)
      for (int col = 0; col < kWidth; ++col)
        y[row * buffer->StrideY() + col] = (row < barHeight && col >= x0 && col < x0 + 16) ? 235 : 128;
    ++frame_;
    OnFrame(webrtc::VideoFrame::Builder().set_video_frame_buffer(buffer).set_timestamp_us(rtc::TimeMicros()).build());
  }

  const int index_;
  int frame_ = 0;  // frame thread only
  std::atomic<bool> stopped_{false};
};

}  // namespace local_meetings
