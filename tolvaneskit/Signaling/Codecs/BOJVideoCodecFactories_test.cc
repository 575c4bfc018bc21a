#include "tolvaneskit/Signaling/Codecs/BOJVideoCodecFactories.h"

#include <api/video_codecs/video_decoder.h>
#include <api/video_codecs/video_encoder.h>
#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> codecTestNames(const std::vector<webrtc::SdpVideoFormat>& formats) {
  std::vector<std::string> names;
  for (const auto& f : formats) names.push_back(f.name);
  return names;
}

TEST(BOJVideoCodecFactoriesTest, OfferFollowsAvailabilityInFixedOrder) {
  const struct {
    BOJVideoCodecAvailability availability;
    std::vector<std::string> offer;
  } cases[] = {
      {{false, false, false}, {"VP8"}},
      {{false, true, false}, {"VP8", "AV1"}},
      {{true, true, false}, {"VP8", "AV1", "VP9"}},
      {{true, false, true}, {"VP8", "VP9", "H265X"}},
      {{true, true, true}, {"VP8", "AV1", "VP9", "H265X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.offer));
    EXPECT_EQ(codecTestNames(BOJVideoEncoderFactory({}, {}, c.availability).GetSupportedFormats()), c.offer);
    EXPECT_EQ(codecTestNames(BOJVideoDecoderFactory(c.availability).GetSupportedFormats()), c.offer);
  }
}

// Whatever the detected factories offer, they can make; nothing else.
TEST(BOJVideoCodecFactoriesTest, DetectedOfferMatchesWhatTheEngineMakes) {
  BOJVideoEncoderFactory encoders;
  BOJVideoDecoderFactory decoders;
  for (const char* name : {"VP8", "VP9", "AV1", "H265X"}) {
    SCOPED_TRACE(name);
    const bool offeredEnc = webrtc::SdpVideoFormat(name).IsCodecInList(encoders.GetSupportedFormats());
    const bool offeredDec = webrtc::SdpVideoFormat(name).IsCodecInList(decoders.GetSupportedFormats());
    EXPECT_EQ(offeredEnc, encoders.CreateVideoEncoder(webrtc::SdpVideoFormat(name)) != nullptr);
    EXPECT_EQ(offeredDec, decoders.CreateVideoDecoder(webrtc::SdpVideoFormat(name)) != nullptr);
  }
  EXPECT_TRUE(encoders.vp9Available());
  EXPECT_FALSE(encoders.hevcAvailable());
}

// Makers stand in for the platform's HEVC coders.
class CodecTestHevcEncoder : public BOJHevcVideoEncoder {
 public:
  int32_t RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback*) override { return 0; }
  int32_t Release() override { return ++releases; }
  int32_t Encode(const webrtc::VideoFrame&, const std::vector<webrtc::VideoFrameType>*) override { return 0; }
  void SetRates(const RateControlParameters&) override {}
  EncoderInfo GetEncoderInfo() const override { return {}; }
  void setUpdateRateLimit(double delta, double interval) override { limit = {delta, interval}; }
  void setRealTime(bool r) override { realTime = r; }
  void setFallbackHandler(std::function<void()> h) override { fallback = std::move(h); }
  void signalEncoderErrorOnNextFrame() override { ++errorSignals; }

  int releases = 0;
  std::pair<double, double> limit{-1, -1};
  std::optional<bool> realTime;
  std::function<void()> fallback;
  int errorSignals = 0;
};
class CodecTestHevcDecoder : public webrtc::VideoDecoder {
 public:
  bool Configure(const Settings&) override { return true; }
  int32_t Decode(const webrtc::EncodedImage&, bool, int64_t) override { return 0; }
  int32_t RegisterDecodeCompleteCallback(webrtc::DecodedImageCallback*) override { return 0; }
  int32_t Release() override { return 0; }
};

TEST(BOJVideoCodecFactoriesTest, NamesPickCoders) {
  BOJVideoEncoderFactoryConfiguration config;
  config.hevcLimiterDeltaThreshold = 0.25;
  config.hevcLimiterTimeInterval = 3;
  std::shared_ptr<CodecTestHevcEncoder> lastHevc;
  // HEVC is not offered, but asking for it still makes one.
  const BOJVideoCodecAvailability noHevc{true, false, false};
  BOJVideoEncoderFactory encoders({}, config, noHevc, [&](const webrtc::SdpVideoFormat&) {
    lastHevc = std::make_shared<CodecTestHevcEncoder>();
    return lastHevc;
  });
  BOJVideoDecoderFactory decoders(noHevc,
                                  [](const webrtc::SdpVideoFormat&) { return std::make_unique<CodecTestHevcDecoder>(); });
  config.hevcLimiterDeltaThreshold = 9;  // the factory holds its own copy

  const struct {
    const char* name;
    bool made;
  } cases[] = {{"VP8", true}, {"vp8", true}, {"Vp9", true}, {"H265X", true}, {"h265x", false}, {"H264", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encoders.CreateVideoEncoder(webrtc::SdpVideoFormat(c.name)) != nullptr, c.made);
    EXPECT_EQ(decoders.CreateVideoDecoder(webrtc::SdpVideoFormat(c.name)) != nullptr, c.made);
  }
  ASSERT_TRUE(lastHevc);
  EXPECT_EQ(lastHevc->limit, (std::pair<double, double>{0.25, 3}));
  EXPECT_EQ(lastHevc->realTime, false);
  EXPECT_EQ(encoders.configuration().hevcLimiterDeltaThreshold, 0.25);
}

TEST(BOJVideoCodecFactoriesTest, HevcFallbackReachesALiveDelegateOnly) {
  struct Delegate : BOJVideoEncoderFactoryDelegate {
    int calls = 0;
    void videoEncoderFactoryFallbackDidTrigger(BOJVideoEncoderFactory&) override { ++calls; }
  };
  auto delegate = std::make_shared<Delegate>();
  auto hevc = std::make_shared<CodecTestHevcEncoder>();
  auto factory = std::make_unique<BOJVideoEncoderFactory>(delegate, BOJVideoEncoderFactoryConfiguration{},
                                                          BOJVideoCodecAvailability{},
                                                          [&](const webrtc::SdpVideoFormat&) { return hevc; });
  auto encoder = factory->CreateVideoEncoder(webrtc::SdpVideoFormat(kBOJHevcCodecName));
  ASSERT_TRUE(hevc->fallback);
  hevc->fallback();
  EXPECT_EQ(delegate->calls, 1);
  EXPECT_EQ(encoder->Release(), 1) << "the handle drives the shared encoder";
  factory.reset();
  hevc->fallback();  // factory gone: nothing to tell
  EXPECT_EQ(delegate->calls, 1);
}

TEST(BOJVideoCodecFactoriesTest, DebugFallbackSignalsEveryHevcEncoderTenSecondsLater) {
  platform::dispatch::ScopedManualClock clock;
  std::vector<std::weak_ptr<CodecTestHevcEncoder>> made;
  std::vector<std::shared_ptr<CodecTestHevcEncoder>> observed;
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    made.clear();
    observed.clear();
    BOJVideoEncoderFactoryConfiguration config;
    config.hevcShouldTriggerFallbackForDebug = debug;
    BOJVideoEncoderFactory factory({}, config, {}, [&](const webrtc::SdpVideoFormat&) {
      auto e = std::make_shared<CodecTestHevcEncoder>();
      made.push_back(e);
      observed.push_back(e);
      return e;
    });
    auto kept = factory.CreateVideoEncoder(webrtc::SdpVideoFormat(kBOJHevcCodecName));
    factory.CreateVideoEncoder(webrtc::SdpVideoFormat(kBOJHevcCodecName));  // released by its owner at once
    observed.pop_back();  // only the trigger may keep the second one now
    EXPECT_EQ(made[1].expired(), !debug);

    clock->advance(std::chrono::milliseconds(9999));
    platform::dispatch::MainRunLoop::runUntilIdle();
    EXPECT_EQ(observed[0]->errorSignals, 0);
    clock->advance(std::chrono::milliseconds(1));
    platform::dispatch::MainRunLoop::runUntilIdle();
    EXPECT_EQ(observed[0]->errorSignals, debug ? 1 : 0);
    EXPECT_TRUE(made[1].expired()) << "the trigger lets go once it ran";
  }
}

}  // namespace
