#include "tolvaneskit/Media/BOJMediaVideoTrackSource.h"

#include <algorithm>
#include <cmath>

std::pair<int32_t, int32_t> BOJFitSizeToWidescreen(int32_t width, int32_t height) {
  const float aspect = width > height ? 16.0f / 9.0f : 9.0f / 16.0f;
  if (width > 0 && height > 0 && static_cast<float>(width) / static_cast<float>(height) == aspect) {
    return {width, height};
  }
  int32_t fittedWidth = std::min(width, static_cast<int32_t>(std::trunc(aspect * static_cast<float>(height))));
  // The height follows the width as given, not the fitted one.
  int32_t fittedHeight = std::min(height, static_cast<int32_t>(std::trunc(static_cast<float>(width) / aspect)));
  return {fittedWidth, fittedHeight};
}

BOJMediaVideoTrackSource::BOJMediaVideoTrackSource() = default;

void BOJMediaVideoTrackSource::start() { started_.store(true); }

void BOJMediaVideoTrackSource::pushFrame(const webrtc::VideoFrame& frame) { OnFrame(frame); }

void BOJMediaVideoTrackSource::setRequestedResolution(int32_t width, int32_t height, int32_t framerate) {
  if (width == 0 && height == 0) {
    width = 1280;
    height = 720;
  }
  auto [w, h] = BOJFitSizeToWidescreen(width, height);
  width_.store(w);
  height_.store(h);
  framerate_.store(framerate);
}

BOJMediaVideoTrackSource::RequestedFormat BOJMediaVideoTrackSource::requestedFormat() const {
  return {width_.load(), height_.load(), framerate_.load()};
}
