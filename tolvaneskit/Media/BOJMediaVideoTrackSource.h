#pragma once

// The local camera's video track source: the capture pushes frames in, the
// media session's local video source reads them through WebRTC's track
// source interface. Stands in for the camera kit's source until that lands.
// Threading: frames may be pushed from the capture's delivery thread; the
// screencast flag and the requested format from the main queue; WebRTC reads
// the source on its own threads. The flags are atomic.
// Ownership: reference counted (rtc::scoped_refptr); the media object keeps
// one reference.

#include <media/base/adapted_video_track_source.h>

#include <atomic>
#include <cstdint>
#include <utility>

// The largest 16:9 (landscape, width > height) or 9:16 frame that fits in
// width x height; a size already of that aspect comes back unchanged.
std::pair<int32_t, int32_t> BOJFitSizeToWidescreen(int32_t width, int32_t height);

class BOJMediaVideoTrackSource : public rtc::AdaptedVideoTrackSource {
 public:
  struct RequestedFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t framerate = 0;
  };

  BOJMediaVideoTrackSource();

  void start();
  bool started() const { return started_.load(); }
  void pushFrame(const webrtc::VideoFrame& frame);

  bool isScreencast() const { return screencast_.load(); }
  void setIsScreencast(bool screencast) { screencast_.store(screencast); }

  // A zero size means 1280 x 720; the size is fitted to widescreen.
  void setRequestedResolution(int32_t width, int32_t height, int32_t framerate);
  RequestedFormat requestedFormat() const;

  // webrtc::VideoTrackSourceInterface
  bool is_screencast() const override { return isScreencast(); }
  absl::optional<bool> needs_denoising() const override { return false; }
  SourceState state() const override { return started() ? kLive : kInitializing; }
  bool remote() const override { return false; }

 private:
  std::atomic<bool> started_{false};
  std::atomic<bool> screencast_{false};
  std::atomic<int32_t> width_{1280};
  std::atomic<int32_t> height_{720};
  std::atomic<int32_t> framerate_{0};
};
