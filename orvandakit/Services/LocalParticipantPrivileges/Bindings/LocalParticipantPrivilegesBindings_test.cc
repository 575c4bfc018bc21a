// The privileges service as the registry makes it: one per call scope,
// reached by the call context and the in-call signals alike, dropped with
// the scope; a scope without its tags stops the process.

#include "orvandakit/Services/LocalParticipantPrivileges/Bindings/LocalParticipantPrivilegesBindings.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "orvandakit/Services/InCallSignals/Neighbours.h"
#include "platform/dispatch/MainRunLoop.h"

namespace privileges_bindings_test {

class MeetingProvider final : public InCallMeetingProvider {
 public:
  std::shared_ptr<Meeting> meeting() const override { return meeting_; }
  std::shared_ptr<WDFMeetingDelegate> meetingDelegate() const override { return nullptr; }
  void setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>&) override {}
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats() const override { return nullptr; }

 private:
  std::shared_ptr<Meeting> meeting_ = std::make_shared<in_call_testing::FakeMeeting>();
};

}  // namespace privileges_bindings_test

SRL_IMPLEMENTATION(privileges_bindings_test::MeetingProvider, SRLScopeTypeAccount | SRLScopeTypeCall,
                   SRLLifetimeMemoized, InCallMeetingProvider) {
  return std::make_shared<privileges_bindings_test::MeetingProvider>();
}

namespace privileges_bindings_test {
namespace {

using platform::dispatch::MainRunLoop;

class LocalParticipantPrivilegesBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    SRLBindingsModuleBuilder builder;
    TUOAddLocalParticipantPrivilegesBindings(builder);
    builder.bind<InCallMeetingProvider, MeetingProvider>();
    registry_ = SRLRegistry::create();
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
  }
  void TearDown() override { SRLRegistry::setSharedInstance(previous_); }

  std::shared_ptr<SRLRegistry> registry_;
  std::shared_ptr<SRLRegistry> previous_;
  EUKAccountIDRef account_ = EUKTumoAccountID::accountIDWithTumoID("user-1");
  TUOCallIDRef callID_ = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"));
};

TEST_F(LocalParticipantPrivilegesBindingsTest, OneServicePerCallForEveryHolderAndItGoesWithTheScope) {
  auto privileges = SRLService<LocalParticipantPrivileges>(account_, callID_);
  ASSERT_NE(privileges, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<LocalParticipantPrivilegesImpl>(privileges), nullptr);
  // The call context and the signals subscribe to the same bus publisher.
  EXPECT_EQ(SRLService<call_context_deps::LocalParticipantPrivileges>(account_, callID_), privileges);
  EXPECT_EQ(SRLService<in_call_signals_deps::LocalParticipantPrivileges>(account_, callID_), privileges);
  auto otherCall = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"),
                                            "7F9619FF-8B86-D011-B42D-00C04FC964FF");
  EXPECT_NE(SRLService<LocalParticipantPrivileges>(account_, otherCall), privileges);
  // A meeting without a local device grants nothing.
  EXPECT_FALSE(privileges->hasPrivilege(Privilege::canSendAudio));

  std::weak_ptr<LocalParticipantPrivileges> weak = privileges;
  privileges.reset();
  registry_->removeScopesWithTag(callID_);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

TEST_F(LocalParticipantPrivilegesBindingsTest, FactoryStopsWithoutTheCallScopeTags) {
  EXPECT_DEATH(LocalParticipantPrivilegesImplMake(*registry_, SRLScopeTagSetCreateWithOneTag(account_)),
               "callID is required to construct LocalParticipantPrivilegesImpl");
  EXPECT_DEATH(LocalParticipantPrivilegesImplMake(*registry_, SRLScopeTagSet()),
               "accountID is required to construct LocalParticipantPrivilegesImpl");
}

}  // namespace
}  // namespace privileges_bindings_test
