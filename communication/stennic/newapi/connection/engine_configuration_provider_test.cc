#include "communication/stennic/newapi/connection/engine_configuration_provider.h"

#include <api/neteq/neteq_controller_factory.h>
#include <gtest/gtest.h>
#include <modules/audio_processing/include/audio_processing.h>

namespace stennic {
namespace {

TEST(EngineConfigurationProviderTest, OnlyValidFieldTrialStringsPass) {
  const struct {
    const char* trials;
    const char* want;
  } cases[] = {{"", ""},
               {"WebRTC-A/Enabled/", "WebRTC-A/Enabled/"},
               {"WebRTC-A/Enabled/WebRTC-B/x/", "WebRTC-A/Enabled/WebRTC-B/x/"},
               {"WebRTC-A/Enabled", ""},
               {"WebRTC-A//", ""},
               {"/Enabled/", ""},
               {"WebRTC-A/Enabled/WebRTC-A/Disabled/", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trials);
    EXPECT_EQ(ValidFieldTrialsOrEmpty(c.trials), c.want);
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
    options.set_rollout_flags(c.trials);
    EXPECT_EQ(EngineConfigurationProvider().BuildFieldTrials(options, nullptr), c.want);
  }
}

TEST(EngineConfigurationProviderTest, EchoDetectorOnlyWhenAsked) {
  for (bool echo : {false, true}) {
    SCOPED_TRACE(echo);
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
    options.set_enable_echo_detector_v2(echo);
    options.set_use_neteq_rl(true);
    EngineConfigurationProvider provider;
    AudioProcessingObjects objects = provider.CreateAudioProcessing(options);
    ASSERT_TRUE(objects.audio_processing);
    EXPECT_EQ(objects.echo_detector != nullptr, echo);
    EXPECT_EQ(provider.CreateNetEqControllerFactory(options), nullptr);
  }
}

}  // namespace
}  // namespace stennic
