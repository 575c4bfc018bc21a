// The participants services as the registry makes them: one manager per call
// scope behind both of its APIs, the hand-raise managers on top of it, all
// dropped with the scope; a scope without its tags stops the process.

#include "orvandakit/Services/ParticipantsManager/Bindings/ParticipantsManagerBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "platform/dispatch/MainRunLoop.h"

namespace participants_manager_bindings_test {

class MeetingProvider final : public InCallMeetingProvider {
 public:
  std::shared_ptr<Meeting> meeting() const override { return meeting_; }
  std::shared_ptr<WDFMeetingDelegate> meetingDelegate() const override { return nullptr; }
  void setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>&) override {}
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats() const override { return nullptr; }

 private:
  std::shared_ptr<Meeting> meeting_ = std::make_shared<in_call_testing::FakeMeeting>();
};

}  // namespace participants_manager_bindings_test

SRL_IMPLEMENTATION(participants_manager_bindings_test::MeetingProvider, SRLScopeTypeAccount | SRLScopeTypeCall,
                   SRLLifetimeMemoized, InCallMeetingProvider) {
  return std::make_shared<participants_manager_bindings_test::MeetingProvider>();
}

namespace participants_manager_bindings_test {
namespace {

using platform::dispatch::MainRunLoop;

class ParticipantsManagerBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    SRLBindingsModuleBuilder builder;
    TUOAddParticipantsManagerBindings(builder);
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

TEST_F(ParticipantsManagerBindingsTest, OneManagerPerCallServesBothAPIsAndGoesWithTheScope) {
  auto manager = SRLService<ParticipantsManagerService>(account_, callID_);
  ASSERT_NE(manager, nullptr);
  auto forCallContext = SRLService<call_context_deps::CallParticipants>(account_, callID_);
  // One object: the call context subscribes to the same bus publisher.
  EXPECT_EQ(dynamic_cast<PSPublisher*>(forCallContext.get()), dynamic_cast<PSPublisher*>(manager.get()));
  auto otherCall = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc-defg-hij"),
                                            "7F9619FF-8B86-D011-B42D-00C04FC964FF");
  EXPECT_NE(SRLService<ParticipantsManagerService>(account_, otherCall), manager);

  std::weak_ptr<HandRaiseManager> hands = SRLService<HandRaiseManager>(account_, callID_);
  std::weak_ptr<HandRaiseNotificationManager> notices = SRLService<HandRaiseNotificationManager>(account_, callID_);
  std::weak_ptr<ParticipantNotificationManager> participantNotices =
      SRLService<ParticipantNotificationManager>(account_, callID_);
  EXPECT_FALSE(hands.expired());
  EXPECT_FALSE(notices.expired());
  EXPECT_FALSE(participantNotices.expired());

  std::weak_ptr<ParticipantsManagerService> weakManager = manager;
  manager.reset();
  forCallContext.reset();
  registry_->removeScopesWithTag(callID_);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(weakManager.expired());
  EXPECT_TRUE(hands.expired());
  EXPECT_TRUE(notices.expired());
  EXPECT_TRUE(participantNotices.expired());
}

TEST_F(ParticipantsManagerBindingsTest, FactoriesStopWithoutTheCallScopeTags) {
  const struct {
    const char* message;
    std::function<void(SRLRegistry&, const SRLScopeTagSet&)> make;
  } factories[] = {
      {"callID is required to construct ParticipantsManagerImpl",
       [](SRLRegistry& r, const SRLScopeTagSet& t) { ParticipantsManagerImplMake(r, t); }},
      {"callID is required to construct HandRaiseManagerImpl",
       [](SRLRegistry& r, const SRLScopeTagSet& t) { HandRaiseManagerImplMake(r, t); }},
      {"callID is required to construct HandRaiseNotificationManagerImpl",
       [](SRLRegistry& r, const SRLScopeTagSet& t) { HandRaiseNotificationManagerImplMake(r, t); }},
      {"callID is required to construct ParticipantNotificationManagerImpl",
       [](SRLRegistry& r, const SRLScopeTagSet& t) { ParticipantNotificationManagerImplMake(r, t); }},
  };
  const SRLScopeTagSet accountOnly = SRLScopeTagSetCreateWithOneTag(account_);
  for (const auto& factory : factories) {
    EXPECT_DEATH(factory.make(*registry_, accountOnly), factory.message);
  }
  EXPECT_DEATH(ParticipantsManagerImplMake(*registry_, SRLScopeTagSet()),
               "accountID is required to construct ParticipantsManagerImpl");
}

}  // namespace
}  // namespace participants_manager_bindings_test
