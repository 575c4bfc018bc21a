#include "communication/stennic/codecs/adaptive_layering.h"

#include <gtest/gtest.h>
#include <pc/session_description.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

// Video codecs of the offer the tests mark: ids 96.. in this order. H264
// starts with a stale "0" to show the mark overwrites it.
std::unique_ptr<cricket::SessionDescription> MakeLayeringOffer() {
  auto offer = std::make_unique<cricket::SessionDescription>();
  auto video = std::make_unique<cricket::VideoContentDescription>();
  int id = 96;
  for (const char* name : {"VP8", "VP9", "H264", "vp8", "H265X", "AV1X"}) {
    cricket::VideoCodec codec(id++, name);
    if (std::string(name) == "H264") codec.SetParam(kAdaptiveLayeringV2Param, "0");
    video->AddCodec(codec);
  }
  offer->AddContent("video", cricket::MediaProtocolType::kRtp, std::move(video));
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  audio->AddCodec(cricket::AudioCodec(111, "opus", 48000, 0, 2));
  offer->AddContent("audio", cricket::MediaProtocolType::kRtp, std::move(audio));
  return offer;
}

// "name:v1/v2" per codec, "-" for a missing parameter.
std::vector<std::string> LayeringMarks(const cricket::SessionDescription& offer) {
  std::vector<std::string> marks;
  for (const auto& codec : offer.GetContentDescriptionByName("video")->as_video()->codecs()) {
    std::string v1 = "-", v2 = "-";
    codec.GetParam(kAdaptiveLayeringParam, &v1);
    codec.GetParam(kAdaptiveLayeringV2Param, &v2);
    marks.push_back(codec.name + ":" + v1 + "/" + v2);
  }
  return marks;
}

TEST(AdaptiveLayeringTest, MarksVideoCodecsPerMode) {
  using Mode = VideoCallOptions::AdaptiveLayeringMode;
  const std::map<Mode, std::vector<std::string>> cases = {
      {VideoCallOptions::NONE, {"VP8:-/-", "VP9:-/-", "H264:-/0", "vp8:-/-", "H265X:-/-", "AV1X:-/-"}},
      {VideoCallOptions::PELLOR, {"VP8:-/1", "VP9:-/-", "H264:-/1", "vp8:-/1", "H265X:-/1", "AV1X:-/-"}},
      {VideoCallOptions::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR,
       {"VP8:1/1", "VP9:-/-", "H264:1/1", "vp8:1/1", "H265X:1/1", "AV1X:-/-"}},
      // Any other non-zero mode counts as singlecast too.
      {VideoCallOptions::ADAPTIVE_LAYERING_MODE_VALUE_1,
       {"VP8:1/1", "VP9:-/-", "H264:1/1", "vp8:1/1", "H265X:1/1", "AV1X:-/-"}},
  };
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(VideoCallOptions::AdaptiveLayeringMode_Name(mode));
    VideoCallOptions options;
    options.set_adaptive_layering_mode(mode);
    auto offer = MakeLayeringOffer();
    ApplyAdaptiveLayeringMode(options, offer.get());
    EXPECT_EQ(LayeringMarks(*offer), expected);
    // Audio is never touched.
    const auto& audio = offer->GetContentDescriptionByName("audio")->as_audio()->codecs();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_TRUE(audio[0].params.empty());
  }
}

TEST(AdaptiveLayeringTest, OfferWithoutVideoIsLeftAlone) {
  VideoCallOptions options;
  options.set_adaptive_layering_mode(VideoCallOptions::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR);
  cricket::SessionDescription offer;
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  audio->AddCodec(cricket::AudioCodec(111, "opus", 48000, 0, 2));
  offer.AddContent("audio", cricket::MediaProtocolType::kRtp, std::move(audio));
  ApplyAdaptiveLayeringMode(options, &offer);
  EXPECT_TRUE(offer.GetContentDescriptionByName("audio")->as_audio()->codecs()[0].params.empty());
  ApplyAdaptiveLayeringMode(options, nullptr);
}

}  // namespace
}  // namespace stennic
