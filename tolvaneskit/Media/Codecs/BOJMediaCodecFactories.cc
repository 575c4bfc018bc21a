#include "tolvaneskit/Media/Codecs/BOJMediaCodecFactories.h"

#include <api/video_codecs/sdp_video_format.h>
#include <media/engine/internal_decoder_factory.h>
#include <media/engine/internal_encoder_factory.h>
#include <media/engine/simulcast_encoder_adapter.h>

#include <algorithm>
#include <utility>

#include "tolvaneskit/Signaling/Codecs/BOJVideoCodecFactories.h"

namespace {

class BOJMediaFallbackRelay : public BOJVideoEncoderFactoryDelegate {
 public:
  explicit BOJMediaFallbackRelay(std::function<void()> onFallback) : onFallback_(std::move(onFallback)) {}
  void videoEncoderFactoryFallbackDidTrigger(BOJVideoEncoderFactory&) override {
    if (onFallback_) onFallback_();
  }

 private:
  std::function<void()> onFallback_;
};

// Lists the wrapped factory's formats and makes every encoder a simulcast
// adapter over it. Scalability modes are not offered.
class BOJMediaSimulcastEncoderFactory : public webrtc::VideoEncoderFactory {
 public:
  BOJMediaSimulcastEncoderFactory(std::unique_ptr<webrtc::VideoEncoderFactory> wrapped,
                                  std::shared_ptr<BOJMediaFallbackRelay> relay)
      : wrapped_(std::move(wrapped)), relay_(std::move(relay)) {}

  std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override { return wrapped_->GetSupportedFormats(); }

  CodecSupport QueryCodecSupport(const webrtc::SdpVideoFormat& format,
                                 absl::optional<std::string> scalability_mode) const override {
    CodecSupport support;
    if (scalability_mode) return support;
    auto formats = wrapped_->GetSupportedFormats();
    support.is_supported = std::any_of(formats.begin(), formats.end(),
                                       [&](const webrtc::SdpVideoFormat& f) { return format.IsSameCodec(f); });
    return support;
  }

  std::unique_ptr<webrtc::VideoEncoder> CreateVideoEncoder(const webrtc::SdpVideoFormat& format) override {
    return std::make_unique<webrtc::SimulcastEncoderAdapter>(wrapped_.get(), format);
  }

 private:
  std::unique_ptr<webrtc::VideoEncoderFactory> wrapped_;
  // Keeps the weakly held delegate alive as long as the factory.
  std::shared_ptr<BOJMediaFallbackRelay> relay_;
};

}  // namespace

std::unique_ptr<webrtc::VideoEncoderFactory> BOJMakeMediaVideoEncoderFactory(BOJMediaEncoderSettings settings) {
  if (!settings.useInjectableVideoEncoders) return std::make_unique<webrtc::InternalEncoderFactory>();
  auto relay = std::make_shared<BOJMediaFallbackRelay>(std::move(settings.onFallback));
  BOJVideoEncoderFactoryConfiguration configuration;
  configuration.hevcShouldTriggerFallbackForDebug = settings.hevcShouldTriggerFallbackForDebug;
  configuration.hevcLimiterDeltaThreshold = settings.hevcLimiterDeltaThreshold;
  configuration.hevcLimiterTimeInterval = settings.hevcLimiterTimeInterval;
  auto kit = std::make_unique<BOJVideoEncoderFactory>(relay, configuration);
  return std::make_unique<BOJMediaSimulcastEncoderFactory>(std::move(kit), std::move(relay));
}

std::unique_ptr<webrtc::VideoDecoderFactory> BOJMakeMediaVideoDecoderFactory(bool useInjectableVideoDecoders) {
  if (!useInjectableVideoDecoders) return std::make_unique<webrtc::InternalDecoderFactory>();
  return std::make_unique<BOJVideoDecoderFactory>();
}
