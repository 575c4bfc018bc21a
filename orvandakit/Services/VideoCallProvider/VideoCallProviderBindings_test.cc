#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderBindings.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderTestSupport.h"
#include "orvandakit/Services/ViewTransition/ViewTransitionServiceImpl.h"

namespace join_entry_bindings_test {

// Every flag answers its type's zero value.
class Flags : public TUODeviceExperimentsService {
 public:
#define TUO_DEVICE_DECLARE(type, property) \
  type property() override { return type{}; }
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_FIXED(type, property, value) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_DECLARE(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
#undef TUO_DEVICE_DECLARE
#undef TUO_DEVICE_FLAG
#undef TUO_DEVICE_CHANNEL1_FLAG
#undef TUO_DEVICE_FIXED
#undef TUO_DEVICE_RULE
};

class Contexts : public call_context_testing::FakeCallContextService {
 public:
  explicit Contexts(EUKAccountIDRef account)
      : FakeCallContextService(std::move(account), [](const ConferenceIdentifier& identifier) {
          return in_call_test::makeCallID(identifier);
        }) {}
};

class Monitor : public join_entry_testing::FakeOngoingCallMonitor {};

class GreenRooms : public video_call_provider_deps::GreenRoomViewControllerFactory {
 public:
  platform::ui::ViewController::Ptr makeGreenRoomViewController(const CallContextRef& call) override {
    made.push_back(call);
    return std::make_shared<platform::ui::ViewController>();
  }
  std::vector<CallContextRef> made;
};

class MuteState : public join_entry_testing::FakeMuteState {};

inline std::weak_ptr<Contexts> gContexts;
inline std::weak_ptr<GreenRooms> gGreenRooms;

}  // namespace join_entry_bindings_test

using namespace join_entry_bindings_test;

SRL_IMPLEMENTATION(Flags, SRLScopeTypeApplication, SRLLifetimeMemoized, TUODeviceExperimentsService) {
  return std::make_shared<Flags>();
}
SRL_IMPLEMENTATION(Contexts, SRLScopeTypeAccount, SRLLifetimeMemoized, CallContextService) {
  auto contexts = std::make_shared<Contexts>(std::dynamic_pointer_cast<const EUKAccountID>(context.tags().slots[0]));
  gContexts = contexts;
  return contexts;
}
SRL_IMPLEMENTATION(Monitor, SRLScopeTypeApplication, SRLLifetimeMemoized, OngoingCallMonitor) {
  return std::make_shared<Monitor>();
}
SRL_IMPLEMENTATION(MuteState, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   video_call_provider_deps::AVMuteState) {
  return std::make_shared<MuteState>();
}
SRL_IMPLEMENTATION(GreenRooms, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   video_call_provider_deps::GreenRoomViewControllerFactory) {
  auto factory = std::make_shared<GreenRooms>();
  gGreenRooms = factory;
  return factory;
}

namespace join_entry_bindings_test {
namespace {

std::shared_ptr<SRLRegistry> makeRegistry() {
  SRLBindingsModuleBuilder builder;
  TUOAddTimerServiceBindings(builder);
  TUOAddViewTransitionServiceBindings(builder);
  TUOAddVideoCallProviderBindings(builder);
  builder.bind<TUODeviceExperimentsService, Flags>();
  builder.bind<CallContextService, Contexts>();
  builder.bind<OngoingCallMonitor, Monitor>();
  builder.bind<video_call_provider_deps::GreenRoomViewControllerFactory, GreenRooms>();
  builder.bind<video_call_provider_deps::AVMuteState, MuteState>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  return registry;
}

TEST(VideoCallProviderBindingTest, AccountScopedProviderJoinsThroughTheAccountsServices) {
  EXPECT_EQ(std::string(SRLAPIDeclaration<VideoCallProvider>::name), "VideoCallProvider_API");
  auto registry = makeRegistry();
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-7");
  const auto tags = SRLScopeTagSetCreateWithOneTag(account);
  auto provider = std::static_pointer_cast<VideoCallProvider>(
      registry->internalService(&SRLAPIRecord<VideoCallProvider>, tags));
  ASSERT_TRUE(std::dynamic_pointer_cast<VideoCallProviderImpl>(provider));
  EXPECT_EQ(provider, registry->internalService(&SRLAPIRecord<VideoCallProvider>, tags));

  auto promise = provider->joinVideoConference(join_entry_testing::ids::meetingCode(), std::any(), false, std::nullopt);
  auto contexts = gContexts.lock();
  auto greenRooms = gGreenRooms.lock();
  ASSERT_TRUE(contexts && greenRooms);
  ASSERT_EQ(contexts->contexts.size(), 1u);
  EXPECT_EQ(contexts->contexts[0]->accountID(), account);
  ASSERT_EQ(contexts->joinedGreenroom.size(), 1u);
  ASSERT_EQ(greenRooms->made.size(), 1u);
  EXPECT_EQ(greenRooms->made[0], contexts->contexts[0]);
  ASSERT_TRUE(promise.result() && promise.result()->isSuccess());
}

TEST(VideoCallProviderBindingTest, BreakoutMoveReachesTheNewCallsOwnMuteState) {
  auto registry = makeRegistry();
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-8");
  auto provider = std::static_pointer_cast<VideoCallProvider>(
      registry->internalService(&SRLAPIRecord<VideoCallProvider>, SRLScopeTagSetCreateWithOneTag(account)));
  provider->joinVideoConference(join_entry_testing::ids::breakoutRoom("6F9619FF-8B86-D011-B42D-00C04FC964FF", true),
                                std::any(), false, std::nullopt);
  auto contexts = gContexts.lock();
  ASSERT_TRUE(contexts);
  ASSERT_EQ(contexts->contexts.size(), 1u);
  auto call = contexts->contexts[0];
  auto muteState = std::static_pointer_cast<video_call_provider_deps::AVMuteState>(registry->internalService(
      &SRLAPIRecord<video_call_provider_deps::AVMuteState>,
      SRLScopeTagSetCreateWithTwoTags(call->accountID(), call->callID())));
  EXPECT_FALSE(muteState->isAudioEnabledByUser());
  EXPECT_EQ(muteState->videoStateChosenByUser(), VideoState::muted());
}

TEST(VideoCallProviderBindingDeathTest, StopsWithoutAnAccountID) {
  auto registry = makeRegistry();
  EXPECT_DEATH(VideoCallProviderImplMake(*registry, SRLScopeTagSet{}),
               "accountID is required to construct VideoCallProviderImpl");
}

}  // namespace
}  // namespace join_entry_bindings_test
