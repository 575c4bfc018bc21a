// The signals manager as the registry makes it: one per call scope, built
// from the call scope's neighbours, and dropped with the scope.

#include "orvandakit/Services/InCallSignals/InCallSignalsBindings.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCallSignals/testing/InCallSignalsFakes.h"
#include "platform/dispatch/MainRunLoop.h"

namespace in_call_signals_bindings_test {

using namespace in_call_signals_testing;

class MeetingProvider final : public InCallMeetingProvider {
 public:
  std::shared_ptr<Meeting> meeting() const override { return meeting_; }
  std::shared_ptr<WDFMeetingDelegate> meetingDelegate() const override { return nullptr; }
  void setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>&) override {}
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats() const override { return nullptr; }

 private:
  std::shared_ptr<Meeting> meeting_ = std::make_shared<SignalsMeeting>(std::make_shared<Journal>());
};

}  // namespace in_call_signals_bindings_test

constexpr SRLScopeType kCallScope = SRLScopeTypeAccount | SRLScopeTypeCall;
SRL_IMPLEMENTATION(in_call_signals_bindings_test::MeetingProvider, kCallScope, SRLLifetimeMemoized,
                   InCallMeetingProvider) {
  return std::make_shared<in_call_signals_bindings_test::MeetingProvider>();
}
SRL_IMPLEMENTATION(in_call_signals_testing::FakeHandRaisingParticipantsManager, kCallScope, SRLLifetimeMemoized,
                   in_call_signals_deps::HandRaisingParticipantsManager) {
  return std::make_shared<in_call_signals_testing::FakeHandRaisingParticipantsManager>(
      std::make_shared<in_call_signals_testing::Journal>());
}
SRL_IMPLEMENTATION(in_call_signals_testing::FakePrivileges, kCallScope, SRLLifetimeMemoized,
                   in_call_signals_deps::LocalParticipantPrivileges) {
  return std::make_shared<in_call_signals_testing::FakePrivileges>();
}
SRL_IMPLEMENTATION(in_call_signals_testing::FakeAVMuteState, kCallScope, SRLLifetimeMemoized,
                   in_call_signals_deps::AVMuteState) {
  return std::make_shared<in_call_signals_testing::FakeAVMuteState>();
}
SRL_IMPLEMENTATION(in_call_signals_testing::FakeImpressionReporter, kCallScope, SRLLifetimeMemoized,
                   in_call_signals_deps::InCallImpressionReporterProvider) {
  return std::make_shared<in_call_signals_testing::FakeImpressionReporter>();
}

namespace in_call_signals_bindings_test {
namespace {

using platform::dispatch::MainRunLoop;

TEST(InCallSignalsBindingsTest, OneManagerPerCallScopeGoneWithTheScope) {
  MainRunLoop::markMainThread();
  SRLBindingsModuleBuilder builder;
  TUOAddInCallSignalsBindings(builder);
  builder.bind<InCallMeetingProvider, MeetingProvider>();
  builder.bind<in_call_signals_deps::HandRaisingParticipantsManager, FakeHandRaisingParticipantsManager>();
  builder.bind<in_call_signals_deps::LocalParticipantPrivileges, FakePrivileges>();
  builder.bind<in_call_signals_deps::AVMuteState, FakeAVMuteState>();
  builder.bind<in_call_signals_deps::InCallImpressionReporterProvider, FakeImpressionReporter>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  auto callID = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"));
  auto otherCallID = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"),
                                              "7F9619FF-8B86-D011-B42D-00C04FC964FF");
  std::weak_ptr<InCallSignalsManager> manager = SRLRegistryResolveInCallSignalsManager(account, callID);
  ASSERT_FALSE(manager.expired());
  EXPECT_EQ(SRLRegistryResolveInCallSignalsManager(account, callID), manager.lock());
  EXPECT_NE(SRLRegistryResolveInCallSignalsManager(account, otherCallID), manager.lock());

  registry->removeScopesWithTag(callID);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(manager.expired());
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
}  // namespace in_call_signals_bindings_test
