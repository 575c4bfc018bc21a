#include "orvandakit/Services/InCall/VideoCallOptions/VideoCallOptionsMaker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/PubSub/PubSubTestSupport.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/Experiments/dorvel_config.pb.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using Options = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

// Flag answers by property name; unset ones are the table's defaults.
class Answers {
 public:
  std::map<std::string, double> numbers;

 protected:
  template <class T, class D>
  T answer(const char* name, D fallback) const {
    if constexpr (std::is_arithmetic_v<T>) {
      if (auto it = numbers.find(name); it != numbers.end()) return static_cast<T>(it->second);
    }
    return T(fallback);
  }
};

class FakeFlags : public TUOExperimentsService, public Answers {
 public:
#define TUO_EXP_BOOL(property, flagName) \
  bool property() const override { return answer<bool>(#property, false); }
#define TUO_EXP_GATED_BOOL(property, flagName, gate) \
  bool property() const override { return answer<bool>(#property, false); }
#define TUO_EXP_FIXED(type, property, value) \
  type property() const override { return answer<type>(#property, value); }
#define TUO_EXP_INT64(property, flagName, defaultValue) \
  int64_t property() const override { return answer<int64_t>(#property, defaultValue); }
#define TUO_EXP_INT32(property, flagName, defaultValue) \
  int32_t property() const override { return answer<int32_t>(#property, defaultValue); }
#define TUO_EXP_STRING(property, flagName, defaultValue) \
  std::string property() const override { return defaultValue; }
#define TUO_EXP_LINK(property, flagName) \
  std::string property() const override { return {}; }
#define TUO_EXP_STRING_LIST(property, flagName) \
  std::vector<std::string> property() const override { return {}; }
#define TUO_EXP_MESSAGE(property, flagName, MessageType)               \
  std::shared_ptr<const experiments_deps::MessageType> property##Value; \
  std::shared_ptr<const experiments_deps::MessageType> property() const override { return property##Value; }
#define TUO_EXP_RULE(type, property) \
  type property() const override { return answer<type>(#property, type{}); }
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"
  void sync() override {}
};

class FakeDeviceFlags : public TUODeviceExperimentsService, public Answers {
 public:
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type property() override { return answer<type>(#property, packageDefault); }
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type property() override { return answer<type>(#property, packageDefault); }
#define TUO_DEVICE_FIXED(type, property, value) \
  type property() override { return answer<type>(#property, value); }
#define TUO_DEVICE_RULE(type, property) \
  type property() override { return answer<type>(#property, type{}); }
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
};

class FakeCallExperiments : public CallExperiments {
 public:
  bool isMediaPipeVideoProcessingEnabled() const override { return mediaPipe; }
  bool isVantrelEnabled() const override { return vantrel; }
  bool shouldLogStatsToSupportServer() const override { return false; }
  bool disableVideoOnBackgroundOnly() const override { return false; }
  bool arePronounsMilestone1Enabled() const override { return false; }
  bool mediaPipe = false;
  bool vantrel = false;
};

class FakeDenoiser : public video_call_options_deps::AudioDenoiserManager {
 public:
  Settings audioDenoiserSettings() override { return settings; }
  Settings settings;
};

class VideoCallOptionsMakerTest : public ::testing::Test {
 protected:
  VideoCallOptionsMakerTest() {
    deps.experimentsService = [this] { return flags; };
    deps.deviceExperimentsService = [this] { return device; };
    deps.callExperiments = [this] { return call; };
    deps.audioDenoiserManager = [this] { return denoiser; };
    deps.accountDataSaverModeEnabled = [this] {
      ++settingsReads;
      return accountDataSaver;
    };
    deps.rtcEventLogFilename = [this](const std::string& id) -> std::optional<std::string> {
      namerCalls.push_back(id);
      return "/logs/" + id + "/rtc.log";
    };
    deps.isAECDumpDeveloperSwitchOn = [this] { return developerSwitch; };
  }

  std::shared_ptr<const Options> make(const ConferenceIdentifier& identifier = meetingCode()) {
    return makeVideoCallOptions(*account, identifier, deps);
  }
  static ConferenceIdentifier meetingCode() {
    ConferenceIdentifier::MeetingCode code;
    code.code = "abc";
    return ConferenceIdentifier(code);
  }
  static ConferenceIdentifier livestream() { return ConferenceIdentifier(ConferenceIdentifier::Livestream{"live"}); }

  // The field with that number, as the media stack reads it.
  static const google::protobuf::FieldDescriptor* field(int number) {
    const auto* descriptor = Options::descriptor()->FindFieldByNumber(number);
    EXPECT_TRUE(descriptor) << number;
    return descriptor;
  }
  static bool has(const Options& options, int number) {
    return options.GetReflection()->HasField(options, field(number));
  }

  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<const EUKAccountID> account = EUKTumoAccountID::accountIDWithTumoID("alice");
  std::shared_ptr<FakeFlags> flags = std::make_shared<FakeFlags>();
  std::shared_ptr<FakeDeviceFlags> device = std::make_shared<FakeDeviceFlags>();
  std::shared_ptr<FakeCallExperiments> call = std::make_shared<FakeCallExperiments>();
  std::shared_ptr<FakeDenoiser> denoiser = std::make_shared<FakeDenoiser>();
  std::optional<bool> accountDataSaver;
  int settingsReads = 0;
  std::vector<std::string> namerCalls;
  bool developerSwitch = false;
  VideoCallOptionsDependencies deps;
};

TEST_F(VideoCallOptionsMakerTest, KnockingTimeoutNeverBelowThirtySeconds) {
  const std::pair<double, int32_t> cases[] = {{10, 30}, {45, 45}, {-5, 30}, {30, 30}, {1e12, 30}};
  for (const auto& [flag, expected] : cases) {
    flags->numbers["knockingTimeoutSeconds"] = flag;
    const auto options = make();
    const auto& reflection = *options->GetReflection();
    EXPECT_EQ(reflection.GetInt32(*options, field(118)), expected) << flag;
  }
}

TEST_F(VideoCallOptionsMakerTest, DownstreamBandwidthBoundsOnlyWithinTheirRanges) {
  struct Case {
    double min, max, start;
    std::optional<uint32_t> expectedMin, expectedMax;
    uint32_t expectedStart;
  };
  const Case cases[] = {
      {0, 0, 0, std::nullopt, std::nullopt, 300},
      {5001, 22001, 10000, std::nullopt, std::nullopt, 300},
      {5000, 22000, 9999, 5000u, 22000u, 9999},
      {1, 1, 1, 1u, 1u, 1},
      {-1, -1, -1, std::nullopt, std::nullopt, 300},
  };
  for (const Case& c : cases) {
    flags->numbers["minDownStreamBandwidthKbps"] = c.min;
    flags->numbers["maxDownStreamBandwidthKbps"] = c.max;
    flags->numbers["startDownStreamBandwidthKbps"] = c.start;
    const auto options = make();
    ASSERT_TRUE(has(*options, 140));
    const auto& bandwidth = options->GetReflection()->GetMessage(*options, field(140));
    const auto* descriptor = bandwidth.GetDescriptor();
    const auto& reflection = *bandwidth.GetReflection();
    auto read = [&](int number) -> std::optional<uint32_t> {
      const auto* f = descriptor->FindFieldByNumber(number);
      if (!reflection.HasField(bandwidth, f)) return std::nullopt;
      return reflection.GetUInt32(bandwidth, f);
    };
    EXPECT_EQ(read(1), c.expectedMin) << c.min;
    EXPECT_EQ(read(2), c.expectedMax) << c.max;
    EXPECT_EQ(read(3), std::optional<uint32_t>(c.expectedStart)) << c.start;
  }
}

TEST_F(VideoCallOptionsMakerTest, ViewerModeOnlyForALivestreamWithLiveEnabled) {
  struct Case {
    bool livestream;
    bool liveEnabled;
    bool viewerMode;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                        Case{false, false, false}}) {
    device->numbers["isVoskLiveEnabled"] = c.liveEnabled;
    const auto options = make(c.livestream ? livestream() : meetingCode());
    EXPECT_EQ(has(*options, 206), c.viewerMode);
    EXPECT_EQ(options->optimize_video_stream_registration(), !c.viewerMode);
    if (c.viewerMode) {
      const auto& viewer = options->GetReflection()->GetMessage(*options, field(206));
      EXPECT_TRUE(viewer.GetReflection()->GetBool(viewer, viewer.GetDescriptor()->FindFieldByNumber(5)));
      EXPECT_TRUE(viewer.GetReflection()->GetBool(viewer, viewer.GetDescriptor()->FindFieldByNumber(3)));
      EXPECT_EQ(options->virtual_video_ssrc_count(), 6);
    }
  }
}

TEST_F(VideoCallOptionsMakerTest, PollPeriodOnlyFromTheSupportedSet) {
  const std::pair<double, int32_t> cases[] = {{100, 100}, {125, 125}, {200, 200}, {250, 250}, {500, 500},
                                              {1000, 1000}, {150, 100}, {0, 100}, {-100, 100}, {1e11, 100}};
  for (const auto& [flag, expected] : cases) {
    flags->numbers["audioMonitorStatsPollInterval"] = flag;
    pubsub_test::ScopedLogCapture logs;
    EXPECT_EQ(make()->audio_monitor_poll_period_millis(), expected) << flag;
    size_t logged = 0;
    for (const auto& line : logs.lines()) logged += line.text.find("poll period") != std::string::npos;
    EXPECT_EQ(logged, flag == expected ? 0u : 1u) << flag;
  }
}

TEST_F(VideoCallOptionsMakerTest, HevcOnlyWithLayerActivationAndCryptoSuiteOnlyForGcm) {
  flags->numbers["isHEVCDecoderEnabled"] = 1;
  flags->numbers["isInjectableVideoDecodersEnabled"] = 1;
  flags->numbers["isInjectableVideoEncodersEnabled"] = 1;
  device->numbers["isHEVCEncoderEnabled"] = 1;
  flags->numbers["dtlsSrtpCryptoSuite"] = 1;
  auto options = make();
  EXPECT_EQ(options->adaptive_layering_mode(), Options::PELLOR);
  EXPECT_FALSE(options->recv_h265x());
  EXPECT_FALSE(options->send_h265x());
  EXPECT_FALSE(options->has_srtp_crypto_suite());

  flags->numbers["isSinglecastViaLayerActivationWithPellanEnabled"] = 1;
  flags->numbers["dtlsSrtpCryptoSuite"] = 3;
  options = make();
  EXPECT_EQ(options->adaptive_layering_mode(), Options::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR);
  EXPECT_TRUE(options->recv_h265x());
  EXPECT_TRUE(options->send_h265x());
  EXPECT_EQ(options->srtp_crypto_suite(), Options::AEAD_AES_256_GCM);
}

TEST_F(VideoCallOptionsMakerTest, RenderGainOnlyWhenNegative) {
  flags->numbers["isRenderVolumeControlEnabled"] = 1;
  flags->numbers["renderVolumeControlGainDB"] = -6.5;
  auto options = make();
  EXPECT_TRUE(options->enable_render_volume_control());
  EXPECT_FLOAT_EQ(options->render_volume_control_gain_db(), -6.5f);

  flags->numbers["renderVolumeControlGainDB"] = 0;
  pubsub_test::ScopedLogCapture logs;
  options = make();
  EXPECT_FALSE(options->has_enable_render_volume_control());
  EXPECT_FALSE(options->has_render_volume_control_gain_db());
  ASSERT_FALSE(logs.lines().empty());
  EXPECT_EQ(logs.lines().back().text, "Render volume control gain 0.000000 ignored, must be < 0 dB.");
}

TEST_F(VideoCallOptionsMakerTest, UnknownEnumerationFlagsKeepTheDefault) {
  flags->numbers["aecSelection"] = 9;
  flags->numbers["webRTCNoiseSuppressionSelection"] = -2;
  const auto options = make();
  EXPECT_EQ(options->aec_selection(), Options::AEC_UNSPECIFIED);
  EXPECT_EQ(options->webrtc_noise_suppression_selection(), Options::NOISE_SUPPRESSION_UNSPECIFIED);
  flags->numbers["aecSelection"] = 2;
  EXPECT_EQ(make()->aec_selection(), Options::AEC3);
}

TEST_F(VideoCallOptionsMakerTest, ServicesAndMessageFlagsAreCopied) {
  call->vantrel = true;
  denoiser->settings.set_cloud_denoiser_mode(Options::AudioDenoiserSettings::NONE);
  denoiser->settings.add_mobile_denoiser_file_paths("/models/denoiser.bin");
  flags->numbers["isDORVELEnabled"] = 1;
  webrtc_zintra3::wenlo::Config wenlo;
  wenlo.mutable_score_weights()->set_weight_1(0.5);
  auto opaque = std::make_shared<experiments_deps::DorvelConfig>();
  ASSERT_TRUE(opaque->ParseFromString(wenlo.SerializeAsString()));
  flags->dorvelConfigValue = opaque;
  deps.backendConfig = nullptr;
  const auto options = make();
  EXPECT_TRUE(options->allow_mediapipe());
  EXPECT_TRUE(options->allow_background_blur());
  EXPECT_EQ(options->audio_denoiser_settings().mobile_denoiser_file_paths_size(), 1);
  ASSERT_TRUE(has(*options, 137));
  EXPECT_DOUBLE_EQ(options->wenlo_config().score_weights().weight_1(), 0.5);
  EXPECT_EQ(options->media_router_shard(), "");
}

TEST_F(VideoCallOptionsMakerTest, AccountSettingsAskedOnlyWhileDataSaverFlagIsOn) {
  make();
  EXPECT_EQ(settingsReads, 0);
  flags->numbers["isDataSaverModeEnabled"] = 1;
  EXPECT_FALSE(make()->saver_mode_config().saver_mode_enabled());  // no settings for the account
  accountDataSaver = true;
  EXPECT_TRUE(make()->saver_mode_config().saver_mode_enabled());
  EXPECT_EQ(settingsReads, 2);
}

TEST_F(VideoCallOptionsMakerTest, EventLogNamedOnlyForABareAccountIdentifier) {
  EXPECT_EQ(make()->rtc_event_log_filename(), "/logs/alice/rtc.log");
  for (const char* hostile : {"../alice", "a/b", "..", ""}) {
    account = EUKTumoAccountID::accountIDWithTumoID(hostile);
    pubsub_test::ScopedLogCapture logs;
    EXPECT_EQ(make()->rtc_event_log_filename(), "") << hostile;
    EXPECT_EQ(logs.lines().size(), 1u) << hostile;
  }
  EXPECT_EQ(namerCalls, std::vector<std::string>{"alice"});
}

class AECDumpTest : public VideoCallOptionsMakerTest {
 protected:
  std::filesystem::path dumpPath() const { return platform::storage::userCachesDirectory() / "audio.aecdump"; }
};

TEST_F(AECDumpTest, NeedsBothTheFlagAndTheDeveloperSwitch) {
  for (const auto& [flag, local] : {std::pair{true, false}, std::pair{false, true}}) {
    flags->numbers["isAECDumpEnabled"] = flag;
    developerSwitch = local;
    EXPECT_FALSE(make()->has_aec_dump_filename());
    EXPECT_FALSE(std::filesystem::exists(dumpPath()));
  }
}

TEST_F(AECDumpTest, PrivateEmptyFileReplacedPerCallAndDeletedAfterIt) {
  flags->numbers["isAECDumpEnabled"] = 1;
  developerSwitch = true;
  pubsub_test::ScopedLogCapture logs;
  auto first = make();
  const std::string path = dumpPath().string();
  EXPECT_EQ(first->aec_dump_filename(), path);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
  std::ofstream(path) << "first call's audio";

  // A second call starts before the first is released: a new empty file.
  auto second = make();
  EXPECT_EQ(second->aec_dump_filename(), path);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  size_t announced = 0;
  for (const auto& line : logs.lines()) announced += line.text == "MeetingService: Writing AEC dump to " + path + ".";
  EXPECT_EQ(announced, 2u);

  first.reset();  // the first call ends: the second call's file stays
  EXPECT_TRUE(std::filesystem::exists(path));
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AECDumpTest, MissingCachesDirectorySkipsTheDumpWithOneLine) {
  flags->numbers["isAECDumpEnabled"] = 1;
  developerSwitch = true;
  // A file where the caches directory should be.
  std::filesystem::create_directories(platform::storage::userCachesDirectory().parent_path());
  std::ofstream(platform::storage::userCachesDirectory()) << "not a directory";
  pubsub_test::ScopedLogCapture logs;
  const auto options = make();
  EXPECT_FALSE(options->has_aec_dump_filename());
  size_t errors = 0;
  for (const auto& line : logs.lines()) errors += line.text.find("AEX dump") != std::string::npos;
  EXPECT_EQ(errors, 1u);
}

}  // namespace

// Registry-bound services: the flags answer a knocking timeout of 45 s, the
// call's experiments allow effects.
namespace video_call_options_test {
class BoundFlags : public FakeFlags {
 public:
  BoundFlags() { numbers["knockingTimeoutSeconds"] = 45; }
};
class BoundCallExperiments : public FakeCallExperiments {
 public:
  BoundCallExperiments() { mediaPipe = true; }
};
}  // namespace video_call_options_test

SRL_IMPLEMENTATION(video_call_options_test::BoundFlags, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   TUOExperimentsService) {
  return std::make_shared<video_call_options_test::BoundFlags>();
}
SRL_IMPLEMENTATION(video_call_options_test::BoundCallExperiments, SRLScopeTypeAccount | SRLScopeTypeCall,
                   SRLLifetimeMemoized, CallExperiments) {
  return std::make_shared<video_call_options_test::BoundCallExperiments>();
}

namespace {

TEST(VideoCallOptionsRegistryTest, ServicesAreFoundInTheCallAndAccountScopes) {
  platform::storage::ScopedTemporaryHome home;
  SRLBindingsModuleBuilder builder;
  builder.bind<TUOExperimentsService, video_call_options_test::BoundFlags>();
  builder.bind<CallExperiments, video_call_options_test::BoundCallExperiments>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto account = EUKTumoAccountID::accountIDWithTumoID("alice");
  const auto deps =
      VideoCallOptionsDependenciesFromRegistry(registry, SRLScopeTagSetCreateWithTwoTags(account, srl_test::tag("call-1")));
  // Unbound services (device flags, back end, denoiser, settings) leave
  // their fields at the defaults.
  ConferenceIdentifier::MeetingCode code;
  code.code = "abc";
  const auto options = makeVideoCallOptions(*account, ConferenceIdentifier(code), deps);
  EXPECT_EQ(options->knocking_timeout_seconds(), 45);
  EXPECT_TRUE(options->allow_mediapipe());
  EXPECT_FALSE(options->has_aec_dump_filename());

  registry.reset();  // a registry gone answers nothing
  EXPECT_EQ(deps.experimentsService(), nullptr);
}

}  // namespace
