#pragma once

// The kit's video codec factories, handed to the peer-connection factory when
// the call's configuration enables injectable codecs. They offer "VP8", "AV1"
// (only while the engine can make it), "VP9" and "H265X" (the kit's HEVC)
// when available, in that order. VP8, VP9 and AV1 come from libwebrtc's
// internal factories (encoders wrapped for simulcast); HEVC from the makers
// given at creation (none on this platform yet, so "H265X" is not offered and
// yields no coder).
// Threading: libwebrtc calls them on its own threads; after creation they hold
// only immutable state and a weak delegate, so they need no lock.

#include <api/video_codecs/video_decoder_factory.h>
#include <api/video_codecs/video_encoder.h>
#include <api/video_codecs/video_encoder_factory.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tolvaneskit/Call/BOJTolvaneConfiguration.h"

// The kit's name for HEVC.
inline constexpr char kBOJHevcCodecName[] = "H265X";

class BOJVideoEncoderFactory;
class BOJVideoEncoderFactoryDelegate {
 public:
  virtual ~BOJVideoEncoderFactoryDelegate() = default;
  virtual void videoEncoderFactoryFallbackDidTrigger(BOJVideoEncoderFactory& factory) = 0;
};

// What the device and the engine can do; detect() asks them.
struct BOJVideoCodecAvailability {
  bool vp9 = false;
  bool av1 = false;
  bool hevc = false;
  static BOJVideoCodecAvailability detectEncoders();
  static BOJVideoCodecAvailability detectDecoders();
};

// The media engine's HEVC encoder as the factory sets it up. Shared: the
// debug fallback trigger keeps it for its 10 seconds.
class BOJHevcVideoEncoder : public webrtc::VideoEncoder {
 public:
  virtual void setUpdateRateLimit(double deltaThreshold, double timeInterval) = 0;
  virtual void setRealTime(bool realTime) = 0;
  // Called (on any thread) when the encoder fell back to H.264.
  virtual void setFallbackHandler(std::function<void()> handler) = 0;
  virtual void signalEncoderErrorOnNextFrame() = 0;
};

// The HEVC coders of the media engine, when the platform has them.
using BOJHevcEncoderMaker = std::function<std::shared_ptr<BOJHevcVideoEncoder>(const webrtc::SdpVideoFormat& format)>;
using BOJHevcDecoderMaker = std::function<std::unique_ptr<webrtc::VideoDecoder>(const webrtc::SdpVideoFormat& format)>;

// Keeps its own copy of the configuration: later changes do not reach it.
class BOJVideoEncoderFactory : public webrtc::VideoEncoderFactory {
 public:
  explicit BOJVideoEncoderFactory(std::weak_ptr<BOJVideoEncoderFactoryDelegate> delegate = {},
                                  BOJVideoEncoderFactoryConfiguration configuration = {},
                                  BOJVideoCodecAvailability availability = BOJVideoCodecAvailability::detectEncoders(),
                                  BOJHevcEncoderMaker hevcMaker = nullptr);
  ~BOJVideoEncoderFactory() override;

  std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override;
  std::unique_ptr<webrtc::VideoEncoder> CreateVideoEncoder(const webrtc::SdpVideoFormat& format) override;

  // The HEVC encoder fell back to H.264: tells the delegate.
  void videoEncoderHEVCFallbackDidTrigger();

  bool vp9Available() const { return availability_.vp9; }
  bool hevcAvailable() const { return availability_.hevc; }
  bool av1Available() const { return availability_.av1; }
  const BOJVideoEncoderFactoryConfiguration& configuration() const { return configuration_; }

 private:
  BOJVideoCodecAvailability availability_;
  std::weak_ptr<BOJVideoEncoderFactoryDelegate> delegate_;
  BOJVideoEncoderFactoryConfiguration configuration_;
  BOJHevcEncoderMaker hevcMaker_;
  std::unique_ptr<webrtc::VideoEncoderFactory> internal_;
  // Cleared when the factory goes: encoders outliving it stop reporting.
  std::shared_ptr<BOJVideoEncoderFactory*> self_;
};

class BOJVideoDecoderFactory : public webrtc::VideoDecoderFactory {
 public:
  explicit BOJVideoDecoderFactory(BOJVideoCodecAvailability availability = BOJVideoCodecAvailability::detectDecoders(),
                                  BOJHevcDecoderMaker hevcMaker = nullptr);
  ~BOJVideoDecoderFactory() override;

  std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override;
  std::unique_ptr<webrtc::VideoDecoder> CreateVideoDecoder(const webrtc::SdpVideoFormat& format) override;

  bool vp9Available() const { return availability_.vp9; }
  bool hevcAvailable() const { return availability_.hevc; }
  bool av1Available() const { return availability_.av1; }

 private:
  BOJVideoCodecAvailability availability_;
  BOJHevcDecoderMaker hevcMaker_;
  std::unique_ptr<webrtc::VideoDecoderFactory> internal_;
};
