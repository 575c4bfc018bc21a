#pragma once

// What the platform helper asks of the call's media object: its WebRTC
// threads, port allocators and video codec factories. The helper holds it
// weakly; once it is gone the helper makes no allocator and passes no codec
// factories.
// Threading: called on the signalling thread.

#include <memory>

namespace cricket {
class PortAllocator;
}
namespace rtc {
class Thread;
}
namespace webrtc {
class VideoDecoderFactory;
class VideoEncoderFactory;
}  // namespace webrtc

class BOJStennicMediaObject {
 public:
  virtual ~BOJStennicMediaObject() = default;
  virtual rtc::Thread* networkThread() = 0;
  virtual rtc::Thread* workerThread() = 0;
  virtual std::unique_ptr<cricket::PortAllocator> createPortAllocator() = 0;
  // Null: let the engine use its own.
  virtual std::unique_ptr<webrtc::VideoEncoderFactory> createVideoEncoderFactory() = 0;
  virtual std::unique_ptr<webrtc::VideoDecoderFactory> createVideoDecoderFactory() = 0;
};
