// A call scope over the real parts of the call core and of the meeting
// facade: the registry, the call-id manager, the call state, the in-call
// meeting provider with the flag-built video-call options, and the
// account's meeting provider of the facade making a real meeting over the
// meeting library's fake dependencies (no network).

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/InCall/InCallBindings.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingFacadeTestSupport.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingProviderImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace in_call_end_to_end_test {

class Backend : public meeting_facade_test::FakeBackendConfig {};
class Dependencies : public FakeMeetingDependenciesFactory {};

}  // namespace in_call_end_to_end_test

SRL_IMPLEMENTATION(in_call_end_to_end_test::Backend, SRLScopeTypeAccount, SRLLifetimeMemoized, BackendConfig) {
  return std::make_shared<in_call_end_to_end_test::Backend>();
}
SRL_IMPLEMENTATION(in_call_end_to_end_test::Dependencies, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingDependenciesFactory) {
  return std::make_shared<in_call_end_to_end_test::Dependencies>();
}

namespace in_call_end_to_end_test {
namespace {

using CI = ConferenceIdentifier;
using platform::dispatch::MainRunLoop;

TEST(InCallEndToEndTest, TheCallScopeMakesAndReleasesTheCallsMeeting) {
  MainRunLoop::markMainThread();
  SRLBindingsModuleBuilder builder;
  TUOAddInCallBindings(builder);
  TUOAddMeetingProviderBindings(builder);
  builder.bind<BackendConfig, Backend>();
  builder.bind<WDFMeetingDependenciesFactory, Dependencies>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto manager = SRLRegistryResolveCallIDManager();
  auto callID = manager->makeCallID(*MeetingUUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                                    in_call_test::meetingCodeIdentifier("abc-defg-hij"));

  std::weak_ptr<InCallMeetingProvider> provider = SRLRegistryResolveInCallMeetingProvider(account, callID);
  std::weak_ptr<CallState> state = SRLRegistryResolveCallState(account, callID);
  ASSERT_FALSE(provider.expired());
  std::weak_ptr<Meeting> meeting = provider.lock()->meeting();
  ASSERT_FALSE(meeting.expired());
  EXPECT_EQ(SRLRegistryResolveInCallMeetingProvider(account, callID)->meeting(), meeting.lock());
  EXPECT_EQ(state.lock()->meetingCode(), "abc-defg-hij");

  manager->removeCallScope(callID);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(provider.expired());
  EXPECT_TRUE(state.expired());
  EXPECT_TRUE(meeting.expired());
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
}  // namespace in_call_end_to_end_test
