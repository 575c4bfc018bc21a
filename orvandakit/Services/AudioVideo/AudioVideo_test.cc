#include <gtest/gtest.h>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/AudioVideo/AVPrivilegeEvents.h"
#include "orvandakit/Services/AudioVideo/AudioDevice.h"
#include "orvandakit/Services/AudioVideo/AudioManagerEvents.h"
#include "orvandakit/Services/AudioVideo/TUOAudioSessionConfiguration.h"
#include "orvandakit/Services/AudioVideo/TUOAudioVideoInfo.h"
#include "orvandakit/Services/AudioVideo/VideoState.h"
#include "platform/dispatch/MainRunLoop.h"

class FakeAudioVideoInfo final : public TUOAudioVideoInfo {
 public:
  std::vector<std::string> audioInputs() const override { return {}; }
  std::vector<std::string> audioOutputs() const override { return {}; }
  std::string audioState() const override { return "none"; }
  std::set<std::string> callKitActiveCalls() const override { return {}; }
  std::set<std::string> callKitPendingCalls() const override { return {}; }
  std::string category() const override { return ""; }
  uint64_t categoryOptions() const override { return 0; }
  bool isOtherAudioPlaying() const override { return false; }
  std::string mode() const override { return ""; }
  uint64_t recordPermission() const override { return 0; }
  bool isRtcAudioEnabled() const override { return false; }
  float systemAudioVolume() const override { return 0.5f; }
  std::vector<std::string> videoInputs() const override { return {}; }
  bool wasQueuedCall() const override { return false; }
};

SRL_IMPLEMENTATION(FakeAudioVideoInfo, SRLScopeTypeApplication, SRLLifetimeMemoized, TUOAudioVideoInfo) {
  return std::make_shared<FakeAudioVideoInfo>();
}

namespace {

using Source = VideoState::Source;

TEST(VideoStateTest, DescriptionsSourcesAndEquality) {
  EXPECT_EQ(VideoState::unmuted(Source::camera).description(), "[Camera] Unmuted");
  EXPECT_EQ(VideoState::unmuted(Source::effect).description(), "[Effect] Unmuted");
  EXPECT_EQ(VideoState::muted().description(), "Muted");
  EXPECT_FALSE(VideoState::muted().source());
  EXPECT_FALSE(VideoState::muted().isUnmuted());
  EXPECT_TRUE(VideoState::unmuted(Source::camera).isUnmuted());
  EXPECT_EQ(VideoState::unmuted(Source::effect).source(), Source::effect);
  EXPECT_NE(VideoState::unmuted(Source::camera), VideoState::unmuted(Source::effect));
  EXPECT_NE(VideoState::unmuted(Source::camera), VideoState::muted());
  EXPECT_EQ(VideoState::muted(), VideoState::muted());
  EXPECT_EQ(VideoStateSourceFromRawValue(0), Source::camera);
  EXPECT_EQ(VideoStateSourceFromRawValue(1), Source::effect);
  EXPECT_FALSE(VideoStateSourceFromRawValue(2));
  EXPECT_FALSE(VideoStateSourceFromRawValue(-1));
}

TEST(AudioDeviceTest, RawValuesAreExact) {
  const char* raws[] = {"airplay", "bluetooth", "hdmi", "headset", "receiver", "speaker", "unknown"};
  for (const char* raw : raws) {
    auto type = AudioDeviceTypeFromRawValue(raw);
    ASSERT_TRUE(type) << raw;
    EXPECT_EQ(AudioDeviceTypeRawValue(*type), raw);
  }
  for (const char* bad : {"Bluetooth", "", "bluetooth ", "wired"}) {
    EXPECT_FALSE(AudioDeviceTypeFromRawValue(bad)) << bad;
  }
}

TEST(AudioDeviceTest, DescriptionAndEquality) {
  EXPECT_EQ((AudioDevice{AudioDeviceType::bluetooth, "Buds"}).description(), "bluetooth Optional(\"Buds\")");
  EXPECT_EQ((AudioDevice{AudioDeviceType::speaker, std::nullopt}).description(), "speaker nil");
  EXPECT_EQ((AudioDevice{AudioDeviceType::speaker, std::nullopt}), (AudioDevice{AudioDeviceType::speaker, std::nullopt}));
  EXPECT_NE((AudioDevice{AudioDeviceType::speaker, std::nullopt}), (AudioDevice{AudioDeviceType::speaker, "S"}));
  EXPECT_NE((AudioDevice{AudioDeviceType::speaker, "S"}), (AudioDevice{AudioDeviceType::receiver, "S"}));
}

TEST(AudioSessionConfigurationTest, DefaultsToPlainModeWithoutSpeakerOverride) {
  TUOAudioSessionConfiguration configuration;
  EXPECT_EQ(configuration.mode(), 0);
  EXPECT_FALSE(configuration.keepSpeakerOverride());
}

TEST(AVEventsTest, EventsCarryTheirFieldsToSubscribersOfThePublisher) {
  auto service = std::make_shared<PSObject>();
  auto subscriber = std::make_shared<PSObject>();
  std::vector<std::string> seen;
  service->addSubscriber<VideoStateChangedEvent>(
      subscriber, [&](PSObject&, const VideoStateChangedEvent& e) { seen.push_back(e.videoState().description()); });
  service->addSubscriber<AudioPrivilegeChangedEvent>(subscriber, [&](PSObject&, const AudioPrivilegeChangedEvent& e) {
    seen.push_back(e.hasPrivilege() ? "audio privilege" : "no audio privilege");
  });
  service->addSubscriber<BluetoothDeviceBecameUnavailable>(
      subscriber, [&](PSObject&, const BluetoothDeviceBecameUnavailable& e) { seen.push_back(e.deviceName()); });
  service->publishEvent(std::make_shared<VideoStateChangedEvent>(VideoState::unmuted(Source::effect)));
  service->publishEvent(std::make_shared<VideoPrivilegeChangedEvent>(true));
  service->publishEvent(std::make_shared<AudioPrivilegeChangedEvent>(false));
  service->publishEvent(std::make_shared<BluetoothDeviceBecameUnavailable>("Buds"));
  service->publishEvent(std::make_shared<AudioDeviceChangedEvent>());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"[Effect] Unmuted", "no audio privilege", "Buds"}));
  EXPECT_FALSE(std::is_default_constructible_v<AudioStateChangedEvent>);
  EXPECT_FALSE(std::is_default_constructible_v<IncomingAudioPlayoutMutedStateChanged>);
}

TEST(AVPrivilegeNotificationEventsTest, TheFourEventsAreDistinctAndReplaceable) {
  using Events = AVPrivilegeChangeNotificationReceivedEvent;
  auto owner = std::make_shared<int>(0);
  int toggled = 0;
  Events::audioToggledWithoutPrivilege()->subscribe(owner, [&](const vantrel::Unit&) { ++toggled; });
  Events::audioPrivilegeNotificationReceived()->publish();
  Events::videoPrivilegeNotificationReceived()->publish();
  Events::videoToggledWithoutPrivilege()->publish();
  EXPECT_EQ(toggled, 0);
  Events::audioToggledWithoutPrivilege()->publish();
  EXPECT_EQ(toggled, 1);
  EXPECT_EQ(Events::audioToggledWithoutPrivilege(), Events::audioToggledWithoutPrivilege());

  auto replacement = std::make_shared<Events::PrivilegeEvent>();
  auto original = Events::audioToggledWithoutPrivilege();
  Events::setAudioToggledWithoutPrivilege(replacement);
  EXPECT_EQ(Events::audioToggledWithoutPrivilege(), replacement);
  Events::setAudioToggledWithoutPrivilege(original);
}

TEST(AudioVideoInfoLookupTest, ResolvesTheApplicationScopeBinding) {
  EXPECT_STREQ(SRLAPIRecord<TUOAudioVideoInfo>.name, "AudioVideoInfo_API");
  static const _SRLBindingsRegistrationData* module = [] {
    SRLBindingsModuleBuilder builder;
    builder.bind<TUOAudioVideoInfo, FakeAudioVideoInfo>();
    return builder.build();
  }();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({module});
  auto previous = SRLRegistry::setSharedInstance(registry);
  auto info = SRLRegistryResolveAudioVideoInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->audioState(), "none");
  EXPECT_EQ(SRLRegistryResolveAudioVideoInfo(), info);
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
