#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/InCall/InCallBindings.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"

namespace in_call_provider_test {

// The account's meeting provider as the registry hands it out in the tests
// below; the tests reach the one instance through |shared|.
class BoundMeetingProvider : public in_call_testing::FakeMeetingProvider {
 public:
  static std::shared_ptr<BoundMeetingProvider>& shared() {
    static std::shared_ptr<BoundMeetingProvider> instance;
    return instance;
  }
};

}  // namespace in_call_provider_test

SRL_IMPLEMENTATION(in_call_provider_test::BoundMeetingProvider, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   MeetingProvider) {
  return in_call_provider_test::BoundMeetingProvider::shared();
}

namespace in_call_provider_test {
namespace {

using CI = ConferenceIdentifier;
using in_call_testing::FakeMeetingServiceImplDependencies;

class FakeDelegate : public WDFMeetingDelegate {
 public:
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    ++acceptCalls;
    return Promise<std::vector<WDFStreamingInfo>>::withValue(std::move(infos));
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return stored; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) override { stored = std::move(infos); }
  std::optional<std::string> displayName() const override { return name; }

  int acceptCalls = 0;
  std::vector<WDFStreamingInfo> stored;
  std::optional<std::string> name;
};

// Answers only the required methods: displayName stays unimplemented.
class MinimalDelegate : public WDFMeetingDelegate {
 public:
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override {
    return Promise<std::vector<WDFStreamingInfo>>::withValue(std::move(infos));
  }
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return {}; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo>) override {}
};

class FakeAuthDelegate : public BOJLoksetClientDelegate {
 public:
  bool hasAuthorizer() const override { return false; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return nullptr; }
  std::string tumoID() const override { return "user-1"; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return nullptr; }
};

CI outgoingRing(bool isAudioCall) {
  return CI(CI::OutgoingRing{CallParticipant("callee", std::nullopt, std::nullopt, std::nullopt), CI::Source::intent, "conversation", isAudioCall, false});
}
CI breakoutRoom(std::optional<std::string> token) {
  return CI(CI::BreakoutRoom{"room", BreakoutJoinLatencyMarkInfo(0, {}),
                             *MeetingUUID::fromString("11111111-2222-3333-4444-555555555555"), std::nullopt, false,
                             std::move(token)});
}

std::shared_ptr<FakeMeetingServiceImplDependencies> makeDeps(CI identifier) {
  return std::make_shared<FakeMeetingServiceImplDependencies>(EUKTumoAccountID::accountIDWithTumoID("user-1"),
                                                              in_call_test::makeCallID(std::move(identifier)));
}

TEST(InCallMeetingProviderTest, HandsTheMeetingProviderTheCallsConfiguration) {
  auto deps = makeDeps(in_call_test::meetingCodeIdentifier("abc-defg-hij"));
  deps->authDelegateValue = std::make_shared<FakeAuthDelegate>();
  deps->logSourceValue = 17;
  deps->uuidPerAppInstallValue = "install-uuid";
  deps->lowLightModeSetting = true;
  deps->callExperimentsValue->videoOnBackgroundOnly = true;

  InCallMeetingProviderImpl provider(deps);

  ASSERT_EQ(deps->meetingProviderValue->requests.size(), 1u);
  const auto& request = deps->meetingProviderValue->requests[0];
  const MeetingInfo& info = request.meetingInfo;
  EXPECT_TRUE(request.identifier == deps->callID()->metadata().identifier());
  EXPECT_EQ(info.authDelegate, deps->authDelegateValue);
  EXPECT_EQ(info.videoCallOptions, deps->videoCallOptions);
  EXPECT_EQ(deps->videoCallOptionsBuilt, 1);
  EXPECT_EQ(info.participantLogID, deps->callID()->metadata().participantLogID());
  EXPECT_EQ(info.meetingDelegate, provider.meetingDelegateProxy());
  ASSERT_TRUE(provider.layoutInfoStats());
  EXPECT_EQ(info.layoutInfoStats, provider.layoutInfoStats());
  EXPECT_EQ(info.logSource, 17);
  EXPECT_TRUE(info.allowVideoWhenAppIsInactive);
  EXPECT_EQ(info.uuidPerAppInstall, "install-uuid");
  EXPECT_EQ(info.meetingTokenFromLastMeeting, "");

  auto meeting = std::dynamic_pointer_cast<in_call_testing::FakeMeeting>(provider.meeting());
  ASSERT_TRUE(meeting);
  EXPECT_EQ(meeting, deps->meetingProviderValue->meetings[0].lock());
  EXPECT_TRUE(meeting->lowLightModeToggledOn);
}

TEST(InCallMeetingProviderTest, SwitchesDependOnTheKindOfCall) {
  struct Case {
    const char* name;
    CI identifier;
    bool cameraAuthorized;
    bool pronounsOnAccount;
    bool selectorEnabled;
    bool manualCapture;
    bool pronouns;
    bool fallback;
    std::string token;
  };
  const Case cases[] = {
      {"incoming ring, camera not allowed", CI(CI::IncomingRing{}), false, true, false, true, true, false, ""},
      {"incoming ring, camera allowed", CI(CI::IncomingRing{}), true, true, false, false, true, false, ""},
      {"audio outgoing ring, camera not allowed", outgoingRing(true), false, true, false, true, true, false, ""},
      {"video outgoing ring, camera not allowed", outgoingRing(false), false, true, false, false, true, false, ""},
      {"outgoing ring, pronouns off on account", outgoingRing(false), true, false, false, false, false, false, ""},
      {"meeting code, pronouns off on account", in_call_test::meetingCodeIdentifier("c"), false, false, false, false, true,
       false, ""},
      {"livestream, pronouns off on account", CI(CI::Livestream{.id = "l"}), true, false, false, false, true, false,
       ""},
      {"new meeting, pronouns off on account", CI(CI::NewMeeting{}), true, false, true, false, false, true, ""},
      {"breakout room without a token", breakoutRoom(std::nullopt), true, true, false, false, true, false, ""},
      {"breakout room with a token", breakoutRoom("room-token"), true, true, true, false, true, true, "room-token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto deps = makeDeps(c.identifier);
    deps->cameraAuthorized = c.cameraAuthorized;
    deps->pronounsOnAccount = c.pronounsOnAccount;
    deps->callExperimentsValue->pronounsMilestone1 = true;
    deps->backendSelectorEnabled = c.selectorEnabled;
    deps->triggerFallback = true;
    InCallMeetingProviderImpl provider(deps);
    const MeetingInfo& info = deps->meetingProviderValue->requests.at(0).meetingInfo;
    EXPECT_EQ(info.useManualVideoCaptureSetup, c.manualCapture);
    EXPECT_EQ(info.areClientSidePronounsEnabled, c.pronouns);
    EXPECT_EQ(info.shouldTriggerFallbackForDebug, c.fallback);
    EXPECT_EQ(info.meetingTokenFromLastMeeting, c.token);
  }
  // The experiment off: no pronouns, whatever the account says.
  auto deps = makeDeps(outgoingRing(false));
  InCallMeetingProviderImpl provider(deps);
  EXPECT_FALSE(deps->meetingProviderValue->requests.at(0).meetingInfo.areClientSidePronounsEnabled);
}

TEST(InCallMeetingProviderTest, TheProxyForwardsToTheCurrentDelegateWithoutKeepingIt) {
  auto deps = makeDeps(CI(CI::NewMeeting{}));
  InCallMeetingProviderImpl provider(deps);
  auto proxy = provider.meetingDelegateProxy();
  const std::vector<WDFStreamingInfo> infos = {WDFStreamingInfo(WDFStreamingTypeRecording, 0)};

  auto first = std::make_shared<FakeDelegate>();
  first->name = "Ada";
  provider.setMeetingDelegate(first);
  EXPECT_EQ(provider.meetingDelegate(), first);
  EXPECT_EQ(proxy->displayName(), "Ada");
  EXPECT_FALSE(proxy->acceptStreamingInfos(infos).result()->isFailure());
  EXPECT_EQ(first->acceptCalls, 1);

  auto second = std::make_shared<FakeDelegate>();
  provider.setMeetingDelegate(second);
  proxy->setUnrecognizedStreamingInfos(infos);
  EXPECT_EQ(second->stored.size(), 1u);
  EXPECT_TRUE(first->stored.empty());
  EXPECT_EQ(proxy->displayName(), std::nullopt);

  // Released by its owner: the proxy did not keep it.
  std::weak_ptr<FakeDelegate> weakSecond = second;
  second.reset();
  EXPECT_TRUE(weakSecond.expired());
  EXPECT_FALSE(provider.meetingDelegate());
  EXPECT_EQ(proxy->displayName(), std::nullopt);
  auto rejected = proxy->acceptStreamingInfos(infos).result();
  ASSERT_TRUE(rejected && rejected->isFailure());
  EXPECT_TRUE(rejected->error().is(MeetingDelegateProxy::kErrorDomain, MeetingDelegateProxy::kNoDelegateCode));

  // A delegate that does not answer displayName gives none.
  auto minimal = std::make_shared<MinimalDelegate>();
  provider.setMeetingDelegate(minimal);
  EXPECT_EQ(proxy->displayName(), std::nullopt);

  // Cleared: the value is still kept, and the gap is reported.
  provider.setMeetingDelegate(nullptr);
  in_call_test::LogCapture capture;
  proxy->setUnrecognizedStreamingInfos({});
  proxy->setUnrecognizedStreamingInfos(infos);
  EXPECT_EQ(proxy->unrecognizedStreamingInfos().size(), 1u);
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (in_call_test::LoggedLine{EUKLogLevelFault, "No delegate when unrecognizedStreamingInfos is set."}));
  EXPECT_EQ(lines[1], (in_call_test::LoggedLine{EUKLogLevelInfo, "Will go to ResumableAssertDebugTrap"}));
}

TEST(InCallMeetingProviderTest, WithoutAMeetingProviderTheCallHasNoMeeting) {
  auto deps = makeDeps(CI(CI::NewMeeting{}));
  deps->meetingProviderValue = nullptr;
  InCallMeetingProviderImpl provider(deps);
  EXPECT_FALSE(provider.meeting());
}

// The call scope owns the provider and through it the meeting: the first
// lookup creates the meeting, removing the call scope releases both.
TEST(InCallMeetingProviderScopeTest, TheCallScopeOwnsProviderAndMeeting) {
  BoundMeetingProvider::shared() = std::make_shared<BoundMeetingProvider>();
  SRLBindingsModuleBuilder builder;
  TUOAddInCallBindings(builder);
  builder.bind<MeetingProvider, BoundMeetingProvider>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto manager = std::static_pointer_cast<CallIDManager>(registry->internalService(&SRLAPIRecord<CallIDManager>, {}));
  ASSERT_TRUE(manager);
  auto callID = manager->makeCallID(*MeetingUUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                                    in_call_test::meetingCodeIdentifier("abc-defg-hij"));
  auto tags = SRLScopeTagSetCreateWithTwoTags(account, callID);

  std::weak_ptr<void> provider = registry->internalService(&SRLAPIRecord<InCallMeetingProvider>, tags);
  std::weak_ptr<void> state = registry->internalService(&SRLAPIRecord<CallState>, tags);
  ASSERT_FALSE(provider.expired());
  EXPECT_EQ(registry->internalService(&SRLAPIRecord<InCallMeetingProvider>, tags), provider.lock());
  auto& requests = BoundMeetingProvider::shared()->requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].identifier == in_call_test::meetingCodeIdentifier("abc-defg-hij"));
  EXPECT_EQ(requests[0].meetingInfo.participantLogID, callID->metadata().participantLogID());
  ASSERT_TRUE(requests[0].meetingInfo.videoCallOptions);
  std::weak_ptr<in_call_testing::FakeMeeting> meeting = BoundMeetingProvider::shared()->meetings.at(0);
  ASSERT_FALSE(meeting.expired());
  requests.clear();

  manager->removeCallScope(callID);
  EXPECT_TRUE(provider.expired());
  EXPECT_TRUE(state.expired());
  EXPECT_TRUE(meeting.expired());
  BoundMeetingProvider::shared() = nullptr;
}

}  // namespace
}  // namespace in_call_provider_test
