#include "orvandakit/VoskKitShim/Implementation/MeetingProviderImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifierLinks.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingFacadeTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/webrtc_client_video/receive_stream_adapter/receive_stream_adapter_config.pb.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace provider_bindings_test {

class Backend : public meeting_facade_test::FakeBackendConfig {};
class Dependencies : public FakeMeetingDependenciesFactory {};

}  // namespace provider_bindings_test

SRL_IMPLEMENTATION(provider_bindings_test::Backend, SRLScopeTypeAccount, SRLLifetimeMemoized, BackendConfig) {
  auto backend = std::make_shared<provider_bindings_test::Backend>();
  backend->mas = Shard::staging;
  return backend;
}
SRL_IMPLEMENTATION(provider_bindings_test::Dependencies, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingDependenciesFactory) {
  return std::make_shared<provider_bindings_test::Dependencies>();
}

namespace {

using CI = ConferenceIdentifier;
using platform::dispatch::MainRunLoop;
using meeting_facade_test::FakeBackendConfig;
using meeting_facade_test::FakeDeviceExperiments;
using meeting_facade_test::FakeImpressionService;
using meeting_facade_test::FakeUserExperiments;
using meeting_facade_test::NumberAnswers;

const MeetingUUID kProviderTestUUID = *MeetingUUID::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");

CI providerCode(bool alias, std::shared_ptr<const UtmParameter> utm = nullptr) {
  return CI(CI::MeetingCode{"abc-defg-hij", std::nullopt, std::nullopt, std::nullopt, alias, std::move(utm), false});
}
CI providerRoom(std::string code) {
  return CI(CI::BreakoutRoom{std::move(code), BreakoutJoinLatencyMarkInfo(0, {}), kProviderTestUUID, std::nullopt,
                             false, std::nullopt});
}
CI providerCalendar(std::optional<std::string> code, std::optional<std::string> url) {
  return CI(CI::CalendarEntryJoin{CalendarEntry{"event-1", std::move(code), std::move(url)}});
}

// What a join target names, for comparison.
struct JoinTarget {
  std::string code, url, chatGroup, invite, livestream;
  bool isAudioCall = false;
  bool hasUtm = false;
  bool operator==(const JoinTarget&) const = default;
};
std::ostream& operator<<(std::ostream& os, const JoinTarget& t) {
  return os << "code=" << t.code << " url=" << t.url << " group=" << t.chatGroup << " invite=" << t.invite
            << " live=" << t.livestream << " audio=" << t.isAudioCall << " utm=" << t.hasUtm;
}
JoinTarget targetOf(const WDFMeetingJoinInfo& info) {
  return {info.meetingCode, info.meetingURL,        info.tolvanesChatGroupID, info.inviteID,
          info.livestreamID, info.isAudioCall, info.utmParameter != nullptr};
}

TEST(MeetingProviderJoinInfoTest, JoinTargetPerIdentifierCase) {
  auto utm = std::make_shared<const UtmParameter>();
  struct Case {
    const char* name;
    CI identifier;
    std::optional<JoinTarget> target;
  };
  const Case cases[] = {
      {"livestream", CI(CI::Livestream{"stream-1"}), JoinTarget{.livestream = "stream-1"}},
      {"calendar with code: the code, not its link", providerCalendar("cal-code", "https://other.example/x"),
       JoinTarget{.code = "cal-code"}},
      {"calendar with empty code: empty code", providerCalendar("", "https://other.example/x"), JoinTarget{}},
      {"calendar without code: empty code", providerCalendar(std::nullopt, std::nullopt), JoinTarget{}},
      {"incoming ring: code and invite", CI(CI::IncomingRing{"Ada", "ring-code", true, "invite-1", "token", "t", "e", "c"}),
       JoinTarget{.code = "ring-code", .invite = "invite-1"}},
      {"outgoing ring: conversation as chat group, audio flag",
       CI(CI::OutgoingRing{CallParticipant("tumo-1", std::nullopt, std::nullopt, std::nullopt),
                           CI::Source::intent, "conv-1", true, false}),
       JoinTarget{.chatGroup = "conv-1", .isAudioCall = true}},
      {"meeting code: the link with the campaign parameters", providerCode(false, utm),
       JoinTarget{.url = "https://m.example/abc-defg-hij", .hasUtm = true}},
      {"alias code: the lookup link", providerCode(true),
       JoinTarget{.url = "https://m.example/lookup/abc-defg-hij"}},
      {"breakout room with code: its link", providerRoom("room-code"),
       JoinTarget{.url = "https://m.example/room-code"}},
      {"live sharing: the code", CI(CI::LiveSharing{"share-code", "bundle"}), JoinTarget{.code = "share-code"}},
      {"new meeting: none", CI(CI::NewMeeting{}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = MeetingProviderJoinInfo(c.identifier, ConferenceIdentifierMeetingLink(c.identifier, "https://m.example/"));
    ASSERT_EQ(info.has_value(), c.target.has_value());
    if (info) EXPECT_EQ(targetOf(*info), *c.target);
  }
}

TEST(MeetingProviderJoinInfoTest, CodeAndBreakoutRoomWithoutLinkFallBack) {
  // A code without a link joins by code; a room with an empty code or no
  // link joins by the empty code.
  auto byCode = MeetingProviderJoinInfo(providerCode(false), std::nullopt);
  ASSERT_TRUE(byCode);
  EXPECT_EQ(targetOf(*byCode), JoinTarget{.code = "abc-defg-hij"});
  for (const auto& [room, url] : {std::pair{providerRoom(""), std::optional<std::string>("https://m.example/")},
                                  std::pair{providerRoom("room-code"), std::optional<std::string>()}}) {
    auto info = MeetingProviderJoinInfo(room, url);
    ASSERT_TRUE(info);
    EXPECT_EQ(targetOf(*info), JoinTarget{});
  }
}

class MeetingProviderImplTest : public ::testing::Test {
 protected:
  MeetingProviderImplTest() {
    MainRunLoop::markMainThread();
    impressions->buffer = std::make_shared<FakeImpressionBuffer>();
    deps->call = call;
    info.authDelegate = std::make_shared<FakeLoksetClientDelegate>();
    info.meetingDelegate = delegate;
  }
  ~MeetingProviderImplTest() override {
    made.clear();
    MainRunLoop::runUntilIdle();
  }

  MeetingProviderImpl provider() {
    return MeetingProviderImpl({backend, experiments, impressions, deviceExperiments, userExperiments},
                               [this](VoskKitMeetingParams params) -> std::shared_ptr<MeetingInternal> {
                                 captured.push_back(params);
                                 params.dependencies = deps;
                                 auto meeting = VoskKitMeeting::make(std::move(params));
                                 made.push_back(meeting);
                                 return meeting;
                               });
  }
  WDFMeetingInfo build(const CI& identifier = CI(CI::NewMeeting{})) {
    return *provider().makeMeetingInfoBuilder(info, identifier).build();
  }

  std::shared_ptr<FakeBackendConfig> backend = std::make_shared<FakeBackendConfig>();
  std::shared_ptr<meeting_facade_test::FakeExperiments> experiments = std::make_shared<meeting_facade_test::FakeExperiments>();
  std::shared_ptr<FakeImpressionService> impressions = std::make_shared<FakeImpressionService>();
  std::shared_ptr<FakeDeviceExperiments> deviceExperiments = std::make_shared<FakeDeviceExperiments>();
  std::shared_ptr<FakeUserExperiments> userExperiments = std::make_shared<FakeUserExperiments>();
  std::shared_ptr<FakeMeetingDependenciesFactory> deps = std::make_shared<FakeMeetingDependenciesFactory>();
  std::shared_ptr<FakeTolvaneCall> call = FakeTolvaneCall::make();
  std::shared_ptr<WDFMeetingDelegate> delegate;
  MeetingInfo info;
  std::vector<VoskKitMeetingParams> captured;
  std::vector<std::shared_ptr<VoskKitMeeting>> made;
};

TEST_F(MeetingProviderImplTest, MeetingInformationCopiesTheCallsValues) {
  auto options = std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
  options->set_use_separate_network_thread(true);
  options->set_max_view_request_size(77);
  info.videoCallOptions = options;
  info.participantLogID = "plid";
  info.logSource = 12;
  info.useManualVideoCaptureSetup = true;
  info.meetingTokenFromLastMeeting = "last-token";
  info.uuidPerAppInstall = "uuid-1";
  info.areClientSidePronounsEnabled = true;
  info.allowVideoWhenAppIsInactive = true;
  info.shouldTriggerFallbackForDebug = true;
  auto built = build(CI(CI::IncomingRing{"Ada", "c", false, "i", "t", "u", "e", "c"}));

  EXPECT_EQ(built.authDelegate, info.authDelegate);
  EXPECT_EQ(built.videoCallOptions.get(), options.get());
  EXPECT_EQ(built.participantLogID, "plid");
  EXPECT_EQ(built.logSource, 12);
  EXPECT_TRUE(built.useManualVideoCaptureSetup);
  EXPECT_EQ(built.meetingTokenFromLastMeeting, "last-token");
  EXPECT_EQ(built.uuidPerAppInstall, "uuid-1");
  EXPECT_TRUE(built.areClientSidePronounsEnabled);
  EXPECT_TRUE(built.allowVideoWhenAppIsInactive);
  EXPECT_TRUE(built.videoEncoderConfiguration.hevcShouldTriggerFallbackForDebug);
  EXPECT_EQ(built.impressionBuffer, impressions->buffer);
  EXPECT_TRUE(built.isSyncOptimizationEnabled);
  // The start action is the identifier's join source (an incoming ring).
  EXPECT_EQ(built.startAction, 163);
  // The network thread and view-request size follow the call's options.
  EXPECT_TRUE(built.useSeparateNetworkThread);
  EXPECT_EQ(built.maxViewRequestSize, 77);
  EXPECT_TRUE(built.tolvaneConfiguration->useSeparateNetworkThread);
  EXPECT_EQ(built.tolvaneConfiguration->maxViewRequestSize, 77);
}

TEST_F(MeetingProviderImplTest, EachFlagReachesItsSetting) {
  struct Case {
    const char* flag;
    NumberAnswers* service;
    std::function<bool(const WDFMeetingInfo&)> set;
  };
  const std::vector<Case> cases = {
      {"isTerminateMeetingFromFatalRPCEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.isTerminateMeetingFromFatalRPCErrorEnabled; }},
      {"isFirstRemoteMediaTracingEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.isFirstRemoteMediaTracingEnabled; }},
      {"isSingleCaptureSessionEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.isSingleCaptureSessionEnabled; }},
      {"isClientSideEncryptionEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.isClientSideEncryptionEnabled; }},
      {"arePronounsMilestone1Enabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.arePronounsMilestone1Enabled; }},
      {"isInjectableVideoEncodersEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.useInjectableVideoEncoders; }},
      {"isInjectableVideoDecodersEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.useInjectableVideoDecoders; }},
      {"isMetalRendererEnabled", experiments.get(), [](const WDFMeetingInfo& i) { return i.useMetalRenderer; }},
      {"isThreadInfoLoggingEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.enableThreadInfoLogging; }},
      {"useRGBPixelBufferForRemoteVideoEnabled", experiments.get(),
       [](const WDFMeetingInfo& i) { return i.useRGBPixelBuffer; }},
      {"isJoinViewerEnabledMeetingEnabled", deviceExperiments.get(),
       [](const WDFMeetingInfo& i) { return i.canJoinViewerEnabledMeeting; }},
      {"isJoiningAsPassiveViewerEnabled", deviceExperiments.get(),
       [](const WDFMeetingInfo& i) { return i.canJoinAsPassiveViewer; }},
      {"isVoskLiveEnabled", deviceExperiments.get(), [](const WDFMeetingInfo& i) { return i.isVoskLiveEnabled; }},
      {"isServerSideInitialRemoteMediaStateEnabled", deviceExperiments.get(),
       [](const WDFMeetingInfo& i) { return i.isServerSideInitialRemoteMediaStateEnabled; }},
      {"isAckFallbackEnabled", userExperiments.get(), [](const WDFMeetingInfo& i) { return i.isAckFallbackEnabled; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    c.service->numbers[c.flag] = 0;
    EXPECT_FALSE(c.set(build()));
    c.service->numbers[c.flag] = 1;
    EXPECT_TRUE(c.set(build()));
    c.service->numbers.erase(c.flag);
  }
}

TEST_F(MeetingProviderImplTest, NumbersShardsAndRetryPolicy) {
  // The table's defaults first: 3 attempts, 1 s, exponent 2; the 2 s pause
  // detection; production shards.
  auto defaults = build();
  EXPECT_EQ(defaults.retryPolicy.maxAttempts(), 3);
  EXPECT_EQ(defaults.retryPolicy.initialRetryDelaySeconds(), 1.0);
  EXPECT_EQ(defaults.retryPolicy.delayExponent(), 2.0f);
  EXPECT_EQ(defaults.pushReorderTimeout, 0.0);
  EXPECT_EQ(defaults.meetingsClientEnvironment, 1u);

  experiments->numbers["collectionPushReorderTimeoutSeconds"] = 4;
  experiments->numbers["videoPauseDetectionTime"] = 2.5;
  deviceExperiments->numbers["hevcLimiterDeltaThreshold"] = 0.25;
  deviceExperiments->numbers["hevcLimiterTimeInterval"] = 9;
  deviceExperiments->numbers["rpcRetryMaxAttempts"] = 5;
  deviceExperiments->numbers["rpcRetryInitialDelaySeconds"] = 0.5;
  deviceExperiments->numbers["rpcRetryExponent"] = 3;
  backend->las = Shard::staging;
  backend->mas = Shard::daily0;
  backend->kvoz = Shard::autostage;
  backend->rtcSupport = Shard::preprod;
  auto built = build();
  EXPECT_EQ(built.pushReorderTimeout, 4.0);
  EXPECT_EQ(built.videoPauseDetectionTime, 2.5);
  EXPECT_EQ(built.videoEncoderConfiguration.hevcLimiterDeltaThreshold, 0.25);
  EXPECT_EQ(built.videoEncoderConfiguration.hevcLimiterTimeInterval, 9.0);
  EXPECT_EQ(built.retryPolicy.maxAttempts(), 5);
  EXPECT_EQ(built.retryPolicy.initialRetryDelaySeconds(), 0.5);
  EXPECT_EQ(built.retryPolicy.delayExponent(), 3.0f);
  EXPECT_EQ(built.lasClientEnvironment, 13u);
  EXPECT_EQ(built.meetingsClientEnvironment, 5u);
  EXPECT_EQ(built.mediaClientEnvironment, 12u);
  EXPECT_EQ(built.rtcSupportEnvironment, 2u);
}

TEST_F(MeetingProviderImplTest, OnlyTheBackendStreamAdapterBatchesViewRequests) {
  using Config = webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig;
  Config table;
  table.mutable_table();
  Config backendAdapter;
  backendAdapter.mutable_backend();
  struct Case {
    const char* name;
    std::shared_ptr<const Config> config;
    bool batched;
  };
  const Case cases[] = {
      {"no flag", nullptr, false},
      {"empty message", std::make_shared<const Config>(), false},
      {"table", std::make_shared<const Config>(table), false},
      {"backend", std::make_shared<const Config>(backendAdapter), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    experiments->receiveStreamAdapterConfigValue = c.config;
    EXPECT_EQ(build().shouldBatchViewRequests, c.batched);
  }
}

// Records every event its publisher sends it.
class ProviderTestListener : public PSObject {
 public:
  std::vector<PSEventRef> events;
};

TEST_F(MeetingProviderImplTest, MakesMeetingsThatForwardCallEventsWithOrWithoutAJoinTarget) {
  auto reporter = std::make_shared<WDFJoinLatencyMarkReporter>(nullptr);
  for (const CI& identifier : {CI(CI::NewMeeting{}), providerCalendar(std::nullopt, std::nullopt), providerCode(false)}) {
    SCOPED_TRACE(identifier.description());
    captured.clear();
    auto impl = provider();
    auto meeting = impl.makeMeeting(info, identifier, reporter);
    ASSERT_TRUE(meeting);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].joinLatencyMarkReporter, reporter);
    EXPECT_EQ(captured[0].experiments, experiments);
    EXPECT_EQ(captured[0].joinInfo.has_value(), identifier.type() != CI::EnumType::newMeeting);

    auto listener = std::make_shared<ProviderTestListener>();
    meeting->addSubscriber(listener, BOJTolvaneCallVideoCroppableChangedEvent::staticEventClass(),
                           [](const std::shared_ptr<PSObject>& owner, const PSEventRef& event) {
                             static_cast<ProviderTestListener&>(*owner).events.push_back(event);
                           });
    call->publish<BOJTolvaneCallVideoCroppableChangedEvent>("p1", true);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(listener->events.size(), 1u);
  }
}

TEST(MeetingProviderImplScopeTest, BoundPerAccountAndMakesMeetingsOnlyWithDependencies) {
  MainRunLoop::markMainThread();
  MeetingInfo info;
  info.authDelegate = std::make_shared<FakeLoksetClientDelegate>();
  for (bool withDependencies : {false, true}) {
    SCOPED_TRACE(withDependencies ? "dependencies bound" : "no dependencies");
    SRLBindingsModuleBuilder builder;
    TUOAddMeetingProviderBindings(builder);
    builder.bind<BackendConfig, provider_bindings_test::Backend>();
    if (withDependencies) builder.bind<WDFMeetingDependenciesFactory, provider_bindings_test::Dependencies>();
    auto registry = SRLRegistry::create();
    registry->internalRegisterBindings({builder.build()});
    auto previous = SRLRegistry::setSharedInstance(registry);

    auto provider = SRLRegistryResolveMeetingProvider(EUKTumoAccountID::accountIDWithTumoID("5"));
    ASSERT_TRUE(std::dynamic_pointer_cast<MeetingProviderImpl>(provider));
    EXPECT_EQ(provider, SRLRegistryResolveMeetingProvider(EUKTumoAccountID::accountIDWithTumoID("5")));
    EXPECT_NE(provider, SRLRegistryResolveMeetingProvider(EUKTumoAccountID::accountIDWithTumoID("6")));
    auto* impl = static_cast<MeetingProviderImpl*>(provider.get());
    // The account's shards reach the meeting information.
    EXPECT_EQ(impl->makeMeetingInfoBuilder(info, CI(CI::NewMeeting{})).build()->meetingsClientEnvironment, 13u);
    auto meeting = provider->makeMeeting(info, CI(CI::NewMeeting{}), nullptr);
    EXPECT_EQ(meeting != nullptr, withDependencies);
    meeting.reset();
    MainRunLoop::runUntilIdle();
    SRLRegistry::setSharedInstance(previous);
  }
}

TEST(MeetingProviderImplScopeTest, ConstructionWithoutAnAccountStops) {
  auto registry = SRLRegistrySharedInstanceForProviders();
  EXPECT_DEATH(MeetingProviderImplMakeForScope(*registry, nullptr),
               "accountID is required to construct MeetingProviderImpl");
}

}  // namespace
