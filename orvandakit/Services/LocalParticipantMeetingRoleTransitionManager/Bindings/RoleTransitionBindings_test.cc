// The role-transition service as the registry makes it: one per call scope,
// dropped with the scope, made without the optional neighbours; a scope
// without its tags stops the process.

#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/Bindings/RoleTransitionBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "platform/dispatch/MainRunLoop.h"

namespace role_transition_bindings_test {

class MeetingProvider final : public InCallMeetingProvider {
 public:
  std::shared_ptr<Meeting> meeting() const override { return meeting_; }
  std::shared_ptr<WDFMeetingDelegate> meetingDelegate() const override { return nullptr; }
  void setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>&) override {}
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats() const override { return nullptr; }

 private:
  std::shared_ptr<Meeting> meeting_ = std::make_shared<in_call_testing::FakeMeeting>();
};

}  // namespace role_transition_bindings_test

SRL_IMPLEMENTATION(role_transition_bindings_test::MeetingProvider, SRLScopeTypeAccount | SRLScopeTypeCall,
                   SRLLifetimeMemoized, InCallMeetingProvider) {
  return std::make_shared<role_transition_bindings_test::MeetingProvider>();
}

namespace role_transition_bindings_test {
namespace {

using platform::dispatch::MainRunLoop;

class RoleTransitionBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    SRLBindingsModuleBuilder builder;
    TUOAddLocalParticipantMeetingRoleTransitionManagerBindings(builder);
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

TEST_F(RoleTransitionBindingsTest, OneServicePerCallThatGoesWithTheScope) {
  auto manager = SRLService<LocalParticipantMeetingRoleTransitionManager>(account_, callID_);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(SRLService<LocalParticipantMeetingRoleTransitionManager>(account_, callID_), manager);
  auto otherCall = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"),
                                            "7F9619FF-8B86-D011-B42D-00C04FC964FF");
  EXPECT_NE(SRLService<LocalParticipantMeetingRoleTransitionManager>(account_, otherCall), manager);
  // Without the alert, navigation and participants services the checks
  // still run (a meeting without a local device asks nothing).
  manager->startObservingRoleChanges();
  manager->recheckMeetingRoleChange();

  std::weak_ptr<LocalParticipantMeetingRoleTransitionManager> weak = manager;
  manager.reset();
  registry_->removeScopesWithTag(callID_);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(weak.expired());
}

TEST_F(RoleTransitionBindingsTest, FactoriesStopWithoutTheCallScopeTags) {
  const struct {
    const char* type;
    std::function<void(SRLRegistry&, const SRLScopeTagSet&)> make;
  } factories[] = {
      {"LocalParticipantMeetingRoleTransitionManagerImpl",
       [](SRLRegistry& r, const SRLScopeTagSet& t) { LocalParticipantMeetingRoleTransitionManagerImplMake(r, t); }},
      {"LocalParticipantMeetingRoleTransitionManagerImplDependenciesImpl",
       [](SRLRegistry& r, const SRLScopeTagSet& t) {
         LocalParticipantMeetingRoleTransitionManagerImplDependenciesMake(r, t);
       }},
  };
  for (const auto& factory : factories) {
    SCOPED_TRACE(factory.type);
    EXPECT_DEATH(factory.make(*registry_, SRLScopeTagSetCreateWithOneTag(account_)),
                 std::string("callID is required to construct ") + factory.type);
    EXPECT_DEATH(factory.make(*registry_, SRLScopeTagSet()),
                 std::string("accountID is required to construct ") + factory.type);
  }
}

}  // namespace
}  // namespace role_transition_bindings_test
