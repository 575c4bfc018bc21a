#pragma once

// One video sink standing for many: each frame of a stream that carries
// several participants' pictures goes to the renderer registered for the
// participant its first CSRC names; other frames are dropped.
// Threading: SetRenderer runs on the signalling thread, OnFrame on the decode
// thread; the map is locked. A frame is delivered under the lock, so once
// SetRenderer has replaced or cleared a renderer, that renderer gets no more
// frames and may be destroyed. Renderers must not call SetRenderer from
// OnFrame.

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>

#include <mutex>
#include <string>

namespace stennic {

class CompositeRenderer : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  CompositeRenderer() = default;
  ~CompositeRenderer() override = default;

  CompositeRenderer(const CompositeRenderer&) = delete;
  CompositeRenderer& operator=(const CompositeRenderer&) = delete;

  void OnFrame(const webrtc::VideoFrame& frame) override;
  void OnDiscardedFrame() override {}
  void OnConstraintsChanged(const webrtc::VideoTrackSourceConstraints& constraints) override {}

  // Registers |renderer| (not owned) for |participant_id|, replacing any
  // other; null only clears. Always true.
  bool SetRenderer(absl::string_view participant_id, rtc::VideoSinkInterface<webrtc::VideoFrame>* renderer);

 private:
  std::mutex mutex_;
  absl::flat_hash_map<std::string, rtc::VideoSinkInterface<webrtc::VideoFrame>*> renderers_;
};

}  // namespace stennic
