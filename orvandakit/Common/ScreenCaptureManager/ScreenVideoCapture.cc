#include "orvandakit/Common/ScreenCaptureManager/ScreenVideoCapture.h"

bool ScreenVideoCapture::muted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return muted_;
}

void ScreenVideoCapture::setMuted(bool muted) {
  std::lock_guard<std::mutex> lock(mutex_);
  muted_ = muted;
}

bool ScreenVideoCapture::isRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

void ScreenVideoCapture::setRunning(bool running) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = running;
}

void ScreenVideoCapture::provideImageBufferFrame(const PixelBufferRef& buffer) {
  FrameSink sink;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastFrame_ = buffer;
    sink = sink_;
  }
  if (sink) sink(buffer);
}

void ScreenVideoCapture::setFrameSink(FrameSink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

PixelBufferRef ScreenVideoCapture::lastFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastFrame_;
}
