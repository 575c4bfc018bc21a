#pragma once

// The capture that sends the shared screen instead of the camera: it runs
// while the app is inactive, is marked as a screencast, never as a front
// camera, and takes frames from the frame receiver.

#include <mutex>

#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureNeighbours.h"
#include "tolvaneskit/Call/BOJCaptures.h"

class ScreenVideoCapture : public BOJVideoCapture, public screen_capture_deps::FrameInputVideoCapture {
 public:
  using FrameSink = std::function<void(const PixelBufferRef&)>;

  ScreenVideoCapture() = default;

  bool muted() const override;
  void setMuted(bool muted) override;
  bool isRunning() const override;
  void setRunning(bool running);
  bool allowsCaptureWhenAppIsInactive() const { return true; }
  bool isScreencast() const { return true; }
  bool isUsingFrontCamera() const { return false; }

  // Hands the buffer on as the next outgoing frame.
  void provideImageBufferFrame(const PixelBufferRef& buffer) override;
  void providePixelBuffer(const PixelBufferRef& buffer) { provideImageBufferFrame(buffer); }
  // Where outgoing frames go (the media engine's video source).
  void setFrameSink(FrameSink sink);
  PixelBufferRef lastFrame() const;

 private:
  mutable std::mutex mutex_;
  bool muted_ = true;
  bool running_ = true;
  FrameSink sink_;
  PixelBufferRef lastFrame_;
};
