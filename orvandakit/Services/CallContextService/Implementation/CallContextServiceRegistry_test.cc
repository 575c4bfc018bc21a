// The service as the registry builds it, over the real call core and meeting
// facade (the meeting library's fake dependencies, no network) and the
// start-up stand-ins: a context made, left and released takes its call scope
// with it.

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextServiceImpl.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/InCall/InCallBindings.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "orvandakit/StandIns/CallContextStandIns.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingFacadeTestSupport.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingProviderImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace call_context_registry_test {

class Backend : public meeting_facade_test::FakeBackendConfig {};
class Dependencies : public FakeMeetingDependenciesFactory {};

}  // namespace call_context_registry_test

SRL_IMPLEMENTATION(call_context_registry_test::Backend, SRLScopeTypeAccount, SRLLifetimeMemoized, BackendConfig) {
  return std::make_shared<call_context_registry_test::Backend>();
}
SRL_IMPLEMENTATION(call_context_registry_test::Dependencies, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingDependenciesFactory) {
  return std::make_shared<call_context_registry_test::Dependencies>();
}

namespace call_context_registry_test {
namespace {

using platform::dispatch::MainRunLoop;

TEST(CallContextServiceRegistryTest, ContextLivesFromCreationUntilItsCallIsLeft) {
  MainRunLoop::markMainThread();
  SRLBindingsModuleBuilder builder;
  TUOAddInCallBindings(builder);
  TUOAddMeetingProviderBindings(builder);
  TUOAddCallContextServiceBindings(builder);
  TUOAddCallContextStandInBindings(builder);
  builder.bind<BackendConfig, Backend>();
  builder.bind<WDFMeetingDependenciesFactory, Dependencies>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto service = std::static_pointer_cast<CallContextService>(registry->internalService(
      &SRLAPIRecord<CallContextService>, SRLScopeTagSetCreateWithOneTag(account)));
  ASSERT_NE(service, nullptr);
  std::vector<TUOCallIDRef> released;
  auto token = std::make_shared<int>();
  service->callContextReleasedEvent().subscribe(token, [&](const TUOCallIDRef& id) { released.push_back(id); });

  std::weak_ptr<CallContext> context = service->makeCallContext(in_call_test::meetingCodeIdentifier("abc-defg-hij"));
  ASSERT_FALSE(context.expired());
  const TUOCallIDRef callID = context.lock()->callID();
  EXPECT_EQ(service->callContext(callID), context.lock());
  std::weak_ptr<CallState> state = SRLRegistryResolveCallState(account, callID);
  auto provider = SRLRegistryResolveInCallMeetingProvider(account, callID);
  std::weak_ptr<Meeting> meeting = provider->meeting();
  ASSERT_FALSE(meeting.expired());
  // The context answers the meeting's delegate questions.
  EXPECT_EQ(provider->meetingDelegate(), std::dynamic_pointer_cast<WDFMeetingDelegate>(context.lock()));
  std::weak_ptr<InCallMeetingProvider> weakProvider = provider;
  provider.reset();

  context.lock()->leave(27);
  EXPECT_EQ(state.lock()->status(), CallContextStatus::leaving);
  meeting.lock()->publishEvent(std::make_shared<WDFMeetingLeftEvent>(27, 0.0));
  MainRunLoop::runUntilIdle();

  ASSERT_EQ(released.size(), 1u);
  EXPECT_TRUE(released[0]->isEqual(*callID));
  EXPECT_EQ(service->callContext(callID), nullptr);
  EXPECT_TRUE(context.expired());
  EXPECT_TRUE(state.expired());
  EXPECT_TRUE(weakProvider.expired());
  EXPECT_TRUE(meeting.expired());
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
}  // namespace call_context_registry_test
