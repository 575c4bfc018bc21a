#include "communication/stennic/newapi/connection/engine_configuration_provider.h"

#include <api/audio_options.h>
#include <api/neteq/neteq_controller_factory.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>
#include <modules/audio_processing/include/audio_processing.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "communication/stennic/testing/recording_analytics_logger.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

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
  }
}

TEST(EngineConfigurationProviderTest, FieldTrialsAreBaseThenOptionsThenCustom) {
  const std::string base = kBaseFieldTrials;
  ASSERT_EQ(base.size(), 763u);
  const std::string bwe =
      "WebRTC-CongestionWindow/QueueSize:800,MinBitrate:30000/WebRTC-AddPacingToCongestionWindowPushback/Enabled/"
      "WebRTC-Bwe-MaxRttLimit/persist,limit:3s,fraction:.8,interval:1s/"
      "WebRTC-Bwe-ProbingBehavior/min_probe_packets_sent:4/";
  const std::string adaptation =
      "WebRTC-Audio-LegacyOverhead/Enabled/WebRTC-Pacer-IgnoreTransportOverhead/Enabled/"
      "WebRTC-Audio-Allocation/min:5.7kbps,max:53.3kbps,rate_prio:0.2/WebRTC-Audio-AlrProbing/Disabled/";
  std::string base_h264_on = base;
  base_h264_on.replace(0, std::strlen("WebRTC-H264Simulcast/Disabled/"), "WebRTC-H264Simulcast/Enabled/");
  const struct {
    const char* name;
    std::function<void(VideoCallOptions&)> set;
    std::string want;
    int invalid;
  } cases[] = {
      {"nothing set", [](VideoCallOptions&) {}, base, 0},
      {"send-side bwe", [](VideoCallOptions& o) { o.set_enable_send_side_bandwidth_estimation(true); }, base + bwe, 0},
      {"audio adaptation default", [](VideoCallOptions& o) { o.set_enable_audio_adaptation(true); },
       base + adaptation, 0},
      {"audio adaptation present but empty",
       [](VideoCallOptions& o) {
         o.set_enable_audio_adaptation(true);
         o.set_audio_adaptation_field_trials("");
       },
       base, 0},
      {"audio adaptation trials without the switch",
       [](VideoCallOptions& o) { o.set_audio_adaptation_field_trials("WebRTC-X/1/"); }, base, 0},
      {"all switches in order",
       [](VideoCallOptions& o) {
         o.set_send_h265x(true);
         o.set_end_to_end_encrypted(true);
         o.set_enable_audio_minimize_resampling(true);
         o.set_enable_audio_adaptation(true);
         o.set_audio_adaptation_field_trials("WebRTC-X/1/");
       },
       base + "WebRTC-Audio-MinimizeResamplingOnMobile/Enabled/WebRTC-X/1/"
              "WebRTC-DependencyDescriptorAdvertised/Enabled/WebRTC-GenericDescriptorAuth/Disabled/"
              "WebRTC-GenericCodecDependencyDescriptor/Enabled/",
       0},
      {"custom overrides a base group in place and adds",
       [](VideoCallOptions& o) { o.set_webrtc_field_trials("WebRTC-New/1/WebRTC-H264Simulcast/Enabled/"); },
       base_h264_on + "WebRTC-New/1/", 0},
      {"custom overrides an option's trial",
       [](VideoCallOptions& o) {
         o.set_enable_audio_minimize_resampling(true);
         o.set_webrtc_field_trials("WebRTC-Audio-MinimizeResamplingOnMobile/Disabled/");
       },
       base + "WebRTC-Audio-MinimizeResamplingOnMobile/Disabled/", 0},
      {"invalid custom dropped whole",
       [](VideoCallOptions& o) { o.set_webrtc_field_trials("WebRTC-Good/1/WebRTC-Bad/2"); }, base, 1},
      {"invalid custom with a repeated trial",
       [](VideoCallOptions& o) { o.set_webrtc_field_trials("WebRTC-A/1/WebRTC-A/2/"); }, base, 1},
      {"invalid adaptation trials dropped with the other options",
       [](VideoCallOptions& o) {
         o.set_enable_send_side_bandwidth_estimation(true);
         o.set_enable_audio_adaptation(true);
         o.set_audio_adaptation_field_trials("no slashes");
         o.set_webrtc_field_trials("WebRTC-C/1/");
       },
       base + "WebRTC-C/1/", 1},
      {"invalid options and custom: one impression each",
       [](VideoCallOptions& o) {
         o.set_enable_audio_adaptation(true);
         o.set_audio_adaptation_field_trials("/x/");
         o.set_webrtc_field_trials("x");
       },
       base, 2},
      {"rollout flags are not field trials", [](VideoCallOptions& o) { o.set_rollout_flags("WebRTC-R/1/"); }, base, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    c.set(options);
    RecordingAnalyticsLogger logger;
    platform::rtc::LogCapture log(::rtc::LS_ERROR);
    EXPECT_EQ(BuildFieldTrials(options, &logger), c.want);
    EXPECT_EQ(EngineConfigurationProvider().BuildFieldTrials(options, nullptr), c.want);
    int impressions = 0;
    for (const auto& [session, code] : logger.impressions) impressions += code == kInvalidFieldTrialsImpression;
    EXPECT_EQ(impressions, c.invalid);
    EXPECT_EQ(logger.impressions.size(), static_cast<size_t>(c.invalid));
    // Counted twice: both calls above log each invalid string.
    EXPECT_EQ(log.Count("Invalid Field Trial String: "), 2 * c.invalid) << log.text();
  }
}

TEST(EngineConfigurationProviderTest, PortAllocatorFlags) {
  const struct {
    const char* name;
    std::function<void(VideoCallOptions&)> set;
    uint32_t in;
    uint32_t want;
  } cases[] = {
      {"nothing set", [](VideoCallOptions&) {}, 0, 0x8144},
      {"tls fallback keeps relay",
       [](VideoCallOptions& o) { o.mutable_connectivity_settings()->set_enable_tls_fallback(true); }, 0, 0x8140},
      {"forced tls keeps relay", [](VideoCallOptions& o) { o.mutable_connectivity_settings()->set_force_tls(true); }, 0,
       0x8140},
      {"settings without either",
       [](VideoCallOptions& o) { o.mutable_connectivity_settings()->set_tls_fallback_timeout_ms(5); }, 0, 0x8144},
      {"no any-address ports", [](VideoCallOptions& o) { o.set_disable_any_address_ports(true); }, 0, 0x144},
      {"no any-address ports, tls",
       [](VideoCallOptions& o) {
         o.set_disable_any_address_ports(true);
         o.mutable_connectivity_settings()->set_force_tls(true);
       },
       0, 0x140},
      {"input flags kept", [](VideoCallOptions& o) { o.set_disable_any_address_ports(true); }, 0x8003, 0x8147},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    c.set(options);
    EXPECT_EQ(GetPortAllocatorFlags(options, c.in), c.want);
  }
}

TEST(EngineConfigurationProviderTest, AudioOptions) {
  VideoCallOptions none;
  const cricket::AudioOptions empty = CreateAudioOptions(none);
  EXPECT_EQ(empty, cricket::AudioOptions());

  for (auto [selection, want] : {std::pair{VideoCallOptions::NOISE_SUPPRESSION_UNSPECIFIED, absl::optional<bool>()},
                                 std::pair{VideoCallOptions::NOISE_SUPPRESSION_DISABLED, absl::optional<bool>(false)},
                                 std::pair{VideoCallOptions::NOISE_SUPPRESSION_ENABLED, absl::optional<bool>(true)}}) {
    SCOPED_TRACE(selection);
    VideoCallOptions options;
    options.set_webrtc_noise_suppression_selection(selection);
    EXPECT_EQ(CreateAudioOptions(options).noise_suppression, want);
  }

  VideoCallOptions hack;
  hack.set_ios_force_software_aec_hack(true);
  {
    platform::rtc::LogCapture log(::rtc::LS_WARNING);
    // The switch itself exists only in iOS builds of libwebrtc.
    EXPECT_EQ(CreateAudioOptions(hack).noise_suppression, absl::nullopt);
    EXPECT_TRUE(log.Contains("Forcing software AEC on iOS."));
  }

  VideoCallOptions adaptation;
  adaptation.set_enable_audio_adaptation(true);
  cricket::AudioOptions adapted = CreateAudioOptions(adaptation);
  EXPECT_EQ(adapted.audio_network_adaptor, true);
  EXPECT_EQ(adapted.audio_network_adaptor_config, DefaultAudioNetworkAdaptorConfig());
  adaptation.set_audio_network_adaptor_config(std::string("\x0a\x00", 2));
  EXPECT_EQ(CreateAudioOptions(adaptation).audio_network_adaptor_config, std::string("\x0a\x00", 2));
  // The configuration alone does not switch the adaptor on.
  adaptation.set_enable_audio_adaptation(false);
  EXPECT_EQ(CreateAudioOptions(adaptation).audio_network_adaptor, absl::nullopt);
}

// Read back as libwebrtc's ControllerManager would: a frame-length
// controller (field 22) with its eight values, then an empty bit-rate
// controller (field 25).
TEST(EngineConfigurationProviderTest, DefaultAudioNetworkAdaptorConfigOnTheWire) {
  google::protobuf::UnknownFieldSet manager;
  ASSERT_TRUE(manager.ParseFromString(DefaultAudioNetworkAdaptorConfig()));
  ASSERT_EQ(manager.field_count(), 2);
  google::protobuf::UnknownFieldSet first, second;
  ASSERT_EQ(manager.field(0).number(), 1);
  ASSERT_EQ(manager.field(1).number(), 1);
  ASSERT_TRUE(first.ParseFromString(manager.field(0).length_delimited()));
  ASSERT_TRUE(second.ParseFromString(manager.field(1).length_delimited()));
  ASSERT_EQ(second.field_count(), 1);
  EXPECT_EQ(second.field(0).number(), 25);
  EXPECT_EQ(second.field(0).length_delimited(), "");
  ASSERT_EQ(first.field_count(), 1);
  EXPECT_EQ(first.field(0).number(), 22);
  google::protobuf::UnknownFieldSet frame_length;
  ASSERT_TRUE(frame_length.ParseFromString(first.field(0).length_delimited()));
  const std::array<std::pair<int, int64_t>, 6> ints = {
      {{5, 25000}, {6, 30000}, {9, 45000}, {10, 50000}, {11, 30000}, {12, 35000}}};
  ASSERT_EQ(frame_length.field_count(), 8);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(frame_length.field(i).number(), i + 1);
    float value;
    const uint32_t bits = frame_length.field(i).fixed32();
    std::memcpy(&value, &bits, sizeof(value));
    EXPECT_FLOAT_EQ(value, i ? 0.2f : 0.1f);
  }
  for (size_t i = 0; i < ints.size(); ++i) {
    EXPECT_EQ(frame_length.field(i + 2).number(), ints[i].first);
    EXPECT_EQ(static_cast<int64_t>(frame_length.field(i + 2).varint()), ints[i].second);
  }
}

// Names from the options come from outside: only bare names, inside the
// caches directory.
TEST(EngineConfigurationProviderTest, CacheFilePathTakesOnlyBareNames) {
  const std::filesystem::path caches = "/tmp/caches";
  const struct {
    std::string name;
    bool ok;
  } cases[] = {{"model.tflite", true}, {"events.log", true},   {"..model", true},       {"", false},
               {".", false},            {"..", false},          {"../secret", false},    {"/etc/passwd", false},
               {"a/b", false},          {"dir/", false},        {std::string("a\0b", 3), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    absl::StatusOr<std::string> path = CacheFilePath(caches, c.name);
    EXPECT_EQ(path.ok(), c.ok) << path.status();
    if (path.ok()) EXPECT_EQ(*path, "/tmp/caches/" + c.name);
  }
  EXPECT_FALSE(CacheFilePath("", "model").ok());
}

TEST(EngineConfigurationProviderTest, MobileDenoiserIsLoggedAndSkipped) {
  const struct {
    const char* name;
    VideoCallOptions::AudioDenoiserSettings::DenoiserMode mode;
    std::vector<std::string> files;
    const char* reason;  // null: no denoiser line at all
  } cases[] = {
      {"none", VideoCallOptions::AudioDenoiserSettings::NONE, {"m.tflite"}, nullptr},
      {"active without files", VideoCallOptions::AudioDenoiserSettings::ACTIVE, {},
       "MobileDenoiser model files list is empty"},
      {"passive with a path elsewhere", VideoCallOptions::AudioDenoiserSettings::PASSIVE, {"m.tflite", "/etc/passwd"},
       "MobileDenoiser model file refused: not a bare file name: /etc/passwd"},
      {"passthrough with a parent path", VideoCallOptions::AudioDenoiserSettings::PASSTHROUGH, {"../m.tflite"},
       "refused"},
      {"active with bare names", VideoCallOptions::AudioDenoiserSettings::ACTIVE, {"a.tflite", "b.tflite"},
       "not available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    options.mutable_audio_denoiser_settings()->set_mobile_denoiser_mode(c.mode);
    for (const auto& f : c.files) options.mutable_audio_denoiser_settings()->add_mobile_denoiser_file_paths(f);
    RecordingAnalyticsLogger logger;
    platform::rtc::LogCapture log(::rtc::LS_INFO);
    AudioProcessingObjects objects = CreateAudioProcessing(options, &logger, "/tmp/caches");
    EXPECT_TRUE(objects.audio_processing);
    EXPECT_TRUE(logger.impressions.empty());
    const std::string line = "APM: MobileDenoiser NOT activated, not able to create Denoiser: ";
    EXPECT_EQ(log.Count(line), c.reason ? 1 : 0) << log.text();
    if (c.reason) EXPECT_TRUE(log.Contains(c.reason)) << log.text();
    EXPECT_FALSE(log.Contains("APM: MobileDenoiser activated"));
  }
  VideoCallOptions ok;
  ok.mutable_audio_denoiser_settings()->add_mobile_denoiser_file_paths("m.tflite");
  absl::StatusOr<std::vector<std::string>> paths = ResolveDenoiserModelPaths(ok, "/tmp/caches");
  ASSERT_TRUE(paths.ok());
  EXPECT_EQ(*paths, std::vector<std::string>{"/tmp/caches/m.tflite"});
}

// The render pre-processor shows in what the module plays out.
TEST(EngineConfigurationProviderTest, RenderVolumeControlOnlyForNegativeGain) {
  const struct {
    bool enabled;
    float gain_db;
    float factor;
  } cases[] = {{true, -20.0f, 0.1f}, {true, 0.0f, 1.0f}, {true, 3.0f, 1.0f}, {false, -20.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << " " << c.gain_db);
    VideoCallOptions options;
    options.set_enable_render_volume_control(c.enabled);
    options.set_render_volume_control_gain_db(c.gain_db);
    AudioProcessingObjects objects = CreateAudioProcessing(options, nullptr, "/tmp/caches");
    ASSERT_TRUE(objects.audio_processing);
    const webrtc::StreamConfig config(48000, 1);
    std::vector<float> in(config.num_frames(), 0.25f), out(config.num_frames(), 0.0f);
    const float* src[] = {in.data()};
    float* dst[] = {out.data()};
    ASSERT_EQ(objects.audio_processing->ProcessReverseStream(src, config, config, dst), 0);
    EXPECT_NEAR(out[config.num_frames() / 2], 0.25f * c.factor, 1e-4f);
  }
}

TEST(EngineConfigurationProviderTest, AudioProcessingConfiguration) {
  const struct {
    const char* name;
    std::function<void(VideoCallOptions&)> set;
    std::function<void(const webrtc::AudioProcessing::Config&)> check;
    const char* warning;
  } cases[] = {
      {"pre-amplifier",
       [](VideoCallOptions& o) { o.set_pre_amplifier_fixed_gain_factor(2.5f); },
       [](const webrtc::AudioProcessing::Config& c) {
         EXPECT_TRUE(c.pre_amplifier.enabled);
         EXPECT_FLOAT_EQ(c.pre_amplifier.fixed_gain_factor, 2.5f);
       },
       nullptr},
      {"aec on, no factory",
       [](VideoCallOptions& o) { o.set_enable_aec(true); },
       [](const webrtc::AudioProcessing::Config& c) {
         EXPECT_TRUE(c.echo_canceller.enabled);
         EXPECT_TRUE(c.echo_canceller.mobile_mode);
       },
       nullptr},
      {"aec on with aec3",
       [](VideoCallOptions& o) {
         o.set_aec_selection(VideoCallOptions::AEC3);
         o.set_enable_aec(true);
       },
       [](const webrtc::AudioProcessing::Config& c) { EXPECT_TRUE(c.echo_canceller.enabled); },
       "The set value for enable_aec deactivates the specified echo control factory"},
      {"aec off with aec3 mobile",
       [](VideoCallOptions& o) {
         o.set_aec_selection(VideoCallOptions::AEC3_MOBILE);
         o.set_enable_aec(false);
       },
       [](const webrtc::AudioProcessing::Config& c) { EXPECT_FALSE(c.echo_canceller.enabled); },
       "The echo control factory overrules the set value for enable_aec"},
      {"aec unset leaves the default",
       [](VideoCallOptions& o) { o.set_aec_selection(VideoCallOptions::AEC3); },
       [](const webrtc::AudioProcessing::Config& c) {
         EXPECT_EQ(c.echo_canceller.enabled, webrtc::AudioProcessing::Config().echo_canceller.enabled);
       },
       nullptr},
      {"32 kHz capping off",
       [](VideoCallOptions& o) { o.set_disable_32khz_capping_on_arm(true); },
       [](const webrtc::AudioProcessing::Config& c) { EXPECT_EQ(c.pipeline.maximum_internal_processing_rate, 48000); },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    c.set(options);
    platform::rtc::LogCapture log(::rtc::LS_WARNING);
    AudioProcessingObjects objects = CreateAudioProcessing(options, nullptr, "/tmp/caches");
    ASSERT_TRUE(objects.audio_processing);
    c.check(objects.audio_processing->GetConfig());
    EXPECT_EQ(log.Contains("enable_aec"), c.warning != nullptr) << log.text();
    if (c.warning) EXPECT_TRUE(log.Contains(c.warning));
  }
}

TEST(EngineConfigurationProviderTest, EchoDetectorOnlyWhenAsked) {
  for (bool echo : {false, true}) {
    SCOPED_TRACE(echo);
    VideoCallOptions options;
    options.set_enable_echo_detector_v2(echo);
    options.set_use_neteq_rl(true);
    EngineConfigurationProvider provider;
    AudioProcessingObjects objects = provider.CreateAudioProcessing(options);
    ASSERT_TRUE(objects.audio_processing);
    EXPECT_EQ(objects.echo_detector != nullptr, echo);
    EXPECT_EQ(provider.CreateNetEqControllerFactory(options), nullptr);
  }
}

TEST(EngineConfigurationProviderTest, CodecPreferencesPickTheSmallestFittingEntry) {
  webrtc_client_video::codec_selector::VideoCodecPreferencesList list;
  auto add = [&](int pixels, bool screencast, const char* codec) {
    auto* entry = list.add_codec_preferences();
    entry->mutable_video_conditions()->set_pixel_count(pixels);
    entry->mutable_video_conditions()->set_is_screencast(screencast);
    entry->add_preferred_codecs()->set_name(codec);
  };
  add(921600, false, "VP8");
  add(230400, false, "H264");
  add(230400, false, "VP9");
  add(230400, true, "AV1");
  list.add_codec_preferences()->add_preferred_codecs()->set_name("absent-conditions");
  const struct {
    int pixels;
    bool screencast;
    const char* want;
  } cases[] = {{200000, false, "H264"}, {230400, false, "H264"}, {230401, false, "VP8"},
               {1000000, false, nullptr}, {100, true, "AV1"},     {0, false, "absent-conditions"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    webrtc_client_video::codec_selector::VideoConditions conditions;
    conditions.set_pixel_count(c.pixels);
    conditions.set_is_screencast(c.screencast);
    auto codecs = SelectCodecPreferences(conditions, list);
    if (!c.want) {
      EXPECT_TRUE(codecs.empty());
    } else {
      ASSERT_EQ(codecs.size(), 1u);
      EXPECT_EQ(codecs[0].name(), c.want);
    }
  }
  EXPECT_TRUE(SelectCodecPreferences({}, {}).empty());
}

}  // namespace
}  // namespace stennic
