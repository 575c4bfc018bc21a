#include "communication/stennic/audioprocessor/render_volume_control.h"

#include <gtest/gtest.h>
#include <modules/audio_processing/audio_buffer.h>

namespace stennic {
namespace {

TEST(RenderVolumeControlTest, ScalesEverySampleOfEveryChannel) {
  const struct {
    float gain_db;
    float factor;
  } cases[] = {{-6.0f, 0.501187f}, {-20.0f, 0.1f}, {-0.5f, 0.944061f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gain_db);
    RenderVolumeControl control(c.gain_db);
    EXPECT_EQ(control.ToString(), "RenderVolumeControl");
    control.Initialize(48000, 2);
    // 10 ms of stereo at 48 kHz, full band.
    webrtc::AudioBuffer audio(48000, 2, 48000, 2, 48000, 2);
    for (size_t ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i < audio.num_frames(); ++i) audio.channels()[ch][i] = 1000.0f * (ch ? -1.0f : 1.0f) + i;
    }
    control.Process(&audio);
    for (size_t ch = 0; ch < 2; ++ch) {
      for (size_t i : {size_t{0}, audio.num_frames() / 2, audio.num_frames() - 1}) {
        const float original = 1000.0f * (ch ? -1.0f : 1.0f) + i;
        EXPECT_NEAR(audio.channels()[ch][i], original * c.factor, 0.01f) << ch << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace stennic
