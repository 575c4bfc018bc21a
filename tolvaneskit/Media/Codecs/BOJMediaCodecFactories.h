#pragma once

// The codec factories the call's media object hands to the peer-connection
// factory: the kit's own (simulcast-wrapped) when injectable codecs are on,
// else libwebrtc's internal software factories.
// Threading: libwebrtc calls the factories on its own threads; |onFallback|
// runs on the encoder's thread.

#include <functional>
#include <memory>

namespace webrtc {
class VideoDecoderFactory;
class VideoEncoderFactory;
}  // namespace webrtc

struct BOJMediaEncoderSettings {
  bool useInjectableVideoEncoders = false;
  bool hevcShouldTriggerFallbackForDebug = false;
  double hevcLimiterDeltaThreshold = 0;
  double hevcLimiterTimeInterval = 0;
  // The kit's HEVC encoder fell back to H.264.
  std::function<void()> onFallback;
};

std::unique_ptr<webrtc::VideoEncoderFactory> BOJMakeMediaVideoEncoderFactory(BOJMediaEncoderSettings settings);
std::unique_ptr<webrtc::VideoDecoderFactory> BOJMakeMediaVideoDecoderFactory(bool useInjectableVideoDecoders);
