#include "tolvaneskit/Signaling/Codecs/BOJVideoCodecFactories.h"

#include <absl/strings/match.h>
#include <media/base/media_constants.h>
#include <media/engine/internal_decoder_factory.h>
#include <media/engine/internal_encoder_factory.h>
#include <media/engine/simulcast_encoder_adapter.h>
#include <modules/video_coding/codecs/vp9/include/vp9.h>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

std::string codecFactoryParameters(const webrtc::SdpVideoFormat& format) {
  std::string text = "{";
  for (const auto& [key, value] : format.parameters) {
    if (text.size() > 1) text += ", ";
    text += key + "=" + value;
  }
  return text + "}";
}

bool codecFactoryListsName(const std::vector<webrtc::SdpVideoFormat>& formats, const char* name) {
  for (const auto& f : formats) {
    if (absl::EqualsIgnoreCase(f.name, name)) return true;
  }
  return false;
}

// Offer order shared by both factories.
std::vector<webrtc::SdpVideoFormat> codecFactoryOffer(const BOJVideoCodecAvailability& a) {
  std::vector<webrtc::SdpVideoFormat> formats{webrtc::SdpVideoFormat(cricket::kVp8CodecName)};
  if (a.av1) formats.emplace_back(cricket::kAv1CodecName);
  if (a.vp9) formats.emplace_back(cricket::kVp9CodecName);
  if (a.hevc) formats.emplace_back(kBOJHevcCodecName);
  return formats;
}

// The engine's own name for |name| when it is one of its codecs, else null.
const char* codecFactoryEngineName(const std::string& name) {
  for (const char* known : {cricket::kVp8CodecName, cricket::kVp9CodecName, cricket::kAv1CodecName}) {
    if (absl::EqualsIgnoreCase(name, known)) return known;
  }
  return nullptr;
}

const char* codecFactorySupportWord(bool supported) { return supported ? "supported" : "unsupported"; }

// What libwebrtc owns of a shared HEVC encoder.
class CodecFactoryHevcHandle : public webrtc::VideoEncoder {
 public:
  explicit CodecFactoryHevcHandle(std::shared_ptr<BOJHevcVideoEncoder> encoder) : encoder_(std::move(encoder)) {}
  void SetFecControllerOverride(webrtc::FecControllerOverride* o) override { encoder_->SetFecControllerOverride(o); }
  int InitEncode(const webrtc::VideoCodec* codec, const Settings& settings) override {
    return encoder_->InitEncode(codec, settings);
  }
  int32_t RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback* callback) override {
    return encoder_->RegisterEncodeCompleteCallback(callback);
  }
  int32_t Release() override { return encoder_->Release(); }
  int32_t Encode(const webrtc::VideoFrame& frame, const std::vector<webrtc::VideoFrameType>* types) override {
    return encoder_->Encode(frame, types);
  }
  void SetRates(const RateControlParameters& parameters) override { encoder_->SetRates(parameters); }
  void OnPacketLossRateUpdate(float rate) override { encoder_->OnPacketLossRateUpdate(rate); }
  void OnRttUpdate(int64_t rttMs) override { encoder_->OnRttUpdate(rttMs); }
  void OnLossNotification(const LossNotification& n) override { encoder_->OnLossNotification(n); }
  EncoderInfo GetEncoderInfo() const override { return encoder_->GetEncoderInfo(); }

 private:
  std::shared_ptr<BOJHevcVideoEncoder> encoder_;
};

}  // namespace

BOJVideoCodecAvailability BOJVideoCodecAvailability::detectEncoders() {
  BOJVideoCodecAvailability a;
  a.vp9 = !webrtc::SupportedVP9Codecs(false).empty();
  a.av1 = codecFactoryListsName(webrtc::InternalEncoderFactory().GetSupportedFormats(), cricket::kAv1CodecName);
  a.hevc = false;  // no hardware HEVC encoder on this platform yet
  return a;
}

BOJVideoCodecAvailability BOJVideoCodecAvailability::detectDecoders() {
  BOJVideoCodecAvailability a;
  a.vp9 = !webrtc::SupportedVP9DecoderCodecs().empty();
  a.av1 = codecFactoryListsName(webrtc::InternalDecoderFactory().GetSupportedFormats(), cricket::kAv1CodecName);
  a.hevc = false;
  return a;
}

BOJVideoEncoderFactory::BOJVideoEncoderFactory(std::weak_ptr<BOJVideoEncoderFactoryDelegate> delegate,
                                               BOJVideoEncoderFactoryConfiguration configuration,
                                               BOJVideoCodecAvailability availability, BOJHevcEncoderMaker hevcMaker)
    : availability_(availability),
      delegate_(std::move(delegate)),
      configuration_(configuration),
      hevcMaker_(std::move(hevcMaker)),
      internal_(std::make_unique<webrtc::InternalEncoderFactory>()),
      self_(std::make_shared<BOJVideoEncoderFactory*>(this)) {
  EUK_LOG_INFO("Initializing encoder factory with VP9 %@, HEVC %@", codecFactorySupportWord(availability_.vp9),
               codecFactorySupportWord(availability_.hevc));
}

BOJVideoEncoderFactory::~BOJVideoEncoderFactory() { *self_ = nullptr; }

std::vector<webrtc::SdpVideoFormat> BOJVideoEncoderFactory::GetSupportedFormats() const {
  return codecFactoryOffer(availability_);
}

std::unique_ptr<webrtc::VideoEncoder> BOJVideoEncoderFactory::CreateVideoEncoder(const webrtc::SdpVideoFormat& format) {
  const std::string parameters = codecFactoryParameters(format);
  if (const char* engineName = codecFactoryEngineName(format.name)) {
    webrtc::SdpVideoFormat engineFormat(engineName, format.parameters);
    // The availability flags only govern the offer; what the engine cannot
    // make (AV1 in this build) is still refused here.
    if (codecFactoryListsName(internal_->GetSupportedFormats(), engineName)) {
      EUK_LOG_INFO("Creating encoder %@, parameters %@", format.name, parameters);
      return std::make_unique<webrtc::SimulcastEncoderAdapter>(internal_.get(), engineFormat);
    }
  } else if (format.name == kBOJHevcCodecName && hevcMaker_) {
    EUK_LOG_INFO("Creating encoder %@, parameters %@", format.name, parameters);
    std::shared_ptr<BOJHevcVideoEncoder> encoder = hevcMaker_(format);
    if (!encoder) return nullptr;
    encoder->setUpdateRateLimit(configuration_.hevcLimiterDeltaThreshold, configuration_.hevcLimiterTimeInterval);
    encoder->setRealTime(false);
    std::weak_ptr<BOJVideoEncoderFactory*> self = self_;
    encoder->setFallbackHandler([self] {
      auto factory = self.lock();
      if (factory && *factory) (*factory)->videoEncoderHEVCFallbackDidTrigger();
    });
    if (configuration_.hevcShouldTriggerFallbackForDebug) {
      // Keeps the encoder for its 10 seconds, even once libwebrtc let go.
      platform::dispatch::DispatchQueue::main()->after(std::chrono::seconds(10),
                                                       [encoder] { encoder->signalEncoderErrorOnNextFrame(); });
    }
    return std::make_unique<CodecFactoryHevcHandle>(std::move(encoder));
  }
  EUK_LOG_INFO("Codec not supported: %@, parameters %@", format.name, parameters);
  return nullptr;
}

void BOJVideoEncoderFactory::videoEncoderHEVCFallbackDidTrigger() {
  if (auto delegate = delegate_.lock()) delegate->videoEncoderFactoryFallbackDidTrigger(*this);
}

BOJVideoDecoderFactory::BOJVideoDecoderFactory(BOJVideoCodecAvailability availability, BOJHevcDecoderMaker hevcMaker)
    : availability_(availability),
      hevcMaker_(std::move(hevcMaker)),
      internal_(std::make_unique<webrtc::InternalDecoderFactory>()) {
  EUK_LOG_INFO("Initializing decoder factory with VP9 %@, HEVC %@", codecFactorySupportWord(availability_.vp9),
               codecFactorySupportWord(availability_.hevc));
}

BOJVideoDecoderFactory::~BOJVideoDecoderFactory() = default;

std::vector<webrtc::SdpVideoFormat> BOJVideoDecoderFactory::GetSupportedFormats() const {
  return codecFactoryOffer(availability_);
}

std::unique_ptr<webrtc::VideoDecoder> BOJVideoDecoderFactory::CreateVideoDecoder(const webrtc::SdpVideoFormat& format) {
  const std::string parameters = codecFactoryParameters(format);
  if (const char* engineName = codecFactoryEngineName(format.name)) {
    if (codecFactoryListsName(internal_->GetSupportedFormats(), engineName)) {
      EUK_LOG_INFO("Creating decoder %@, parameters %@", format.name, parameters);
      return internal_->CreateVideoDecoder(webrtc::SdpVideoFormat(engineName, format.parameters));
    }
  } else if (format.name == kBOJHevcCodecName && hevcMaker_) {
    EUK_LOG_INFO("Creating decoder %@, parameters %@", format.name, parameters);
    return hevcMaker_(format);
  }
  EUK_LOG_INFO("Codec not supported: %@, parameters %@", format.name, parameters);
  return nullptr;
}
