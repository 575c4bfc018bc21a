// The call scope over the real call core, meeting facade and meeting
// library, against the local meetings service on 127.0.0.1: the first
// call-scoped lookup of the meeting-space monitor makes the call's meeting;
// after the pre-join join resolves the space, the monitor publishes it; the
// call scope's removal releases monitor and meeting.

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/InCallBindings.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitorImpl.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingFacadeTestSupport.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingProviderImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/Dependencies/WDFMeetingDependenciesFactoryImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

namespace meeting_space_monitor_end_to_end_test {

class Backend : public meeting_facade_test::FakeBackendConfig {};

// The production meeting dependencies (real gRPC); the call-kit call is a
// fake, as no media is needed before the meeting is joined.
class Dependencies : public WDFMeetingDependenciesFactoryImpl {
 public:
  Dependencies()
      : WDFMeetingDependenciesFactoryImpl([](const BOJTolvaneCallInfo&, auto&&...) -> std::shared_ptr<BOJTolvaneCalling> {
          return FakeTolvaneCall::make();
        }) {}
};

}  // namespace meeting_space_monitor_end_to_end_test

SRL_IMPLEMENTATION(meeting_space_monitor_end_to_end_test::Backend, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   BackendConfig) {
  return std::make_shared<meeting_space_monitor_end_to_end_test::Backend>();
}
SRL_IMPLEMENTATION(meeting_space_monitor_end_to_end_test::Dependencies, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingDependenciesFactory) {
  return std::make_shared<meeting_space_monitor_end_to_end_test::Dependencies>();
}

namespace meeting_space_monitor_end_to_end_test {
namespace {

using platform::dispatch::MainRunLoop;

class SpaceRecorder : public PSObject {
 public:
  std::vector<MeetingSpace> spaces;
};

TEST(MeetingSpaceMonitorEndToEndTest, PreJoinResolvesTheSpaceAndTheMonitorPublishesIt) {
  MainRunLoop::markMainThread();
  local_meetings::LocalMeetingsService service;
  ASSERT_GT(service.start(0), 0);
  WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, service.target());
  const auto space = service.addSpace("alice");

  SRLBindingsModuleBuilder builder;
  TUOAddInCallBindings(builder);
  TUOAddMeetingProviderBindings(builder);
  TUOAddMeetingSpaceMonitorBindings(builder);
  builder.bind<BackendConfig, Backend>();
  builder.bind<WDFMeetingDependenciesFactory, Dependencies>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto account = EUKTumoAccountID::accountIDWithTumoID("bob");
  auto manager = SRLRegistryResolveCallIDManager();
  auto callID = manager->makeCallID(*MeetingUUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                                    in_call_test::meetingCodeIdentifier(space.meetingCode));

  // The monitor's lookup makes the call's meeting; nothing is known yet.
  std::weak_ptr<MeetingSpaceMonitor> monitor = SRLService<MeetingSpaceMonitor>(account, callID);
  ASSERT_FALSE(monitor.expired());
  EXPECT_FALSE(monitor.lock()->meetingSpace());
  auto recorder = std::make_shared<SpaceRecorder>();
  monitor.lock()->addSubscriber<MeetingSpaceUpdatedEvent>(
      recorder, [](SpaceRecorder& r, const MeetingSpaceUpdatedEvent& e) { r.spaces.push_back(e.meetingSpace()); });

  std::weak_ptr<Meeting> meeting = SRLRegistryResolveInCallMeetingProvider(account, callID)->meeting();
  ASSERT_FALSE(meeting.expired());
  meeting.lock()->joinGreenroom();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !recorder->spaces.empty(); }));

  EXPECT_EQ(recorder->spaces.front().meetingSpaceID(), space.meetingSpaceId);
  EXPECT_EQ(recorder->spaces.front().meetingCode(), space.meetingCode);
  ASSERT_TRUE(monitor.lock()->meetingSpace());
  EXPECT_EQ(monitor.lock()->meetingSpace()->meetingSpaceID(), space.meetingSpaceId);
  EXPECT_FALSE(service.callsTo("ResolveMeetingSpace").empty());

  manager->removeCallScope(callID);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(monitor.expired());
  EXPECT_TRUE(meeting.expired());

  SRLRegistry::setSharedInstance(previous);
  WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, "");
  service.stop();
}

}  // namespace
}  // namespace meeting_space_monitor_end_to_end_test
