#include <gtest/gtest.h>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;

class Listener : public PSObject {
 public:
  std::vector<std::shared_ptr<const CallLeftInfo>> leftInfos;
  std::vector<CallContextStatus> joinedStatuses;
};

class CallContextEventsTest : public testing::Test {
 protected:
  void SetUp() override { MainRunLoop::markMainThread(); }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  TUOCallIDRef callID = TUOCallIDImpl::make(CallMetadata(
      *MeetingUUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
      ConferenceIdentifier(ConferenceIdentifier::NewMeeting{})));
  std::shared_ptr<call_context_testing::FakeCallContext> context =
      std::make_shared<call_context_testing::FakeCallContext>(EUKTumoAccountID::accountIDWithTumoID("u1"), callID);
};

TEST_F(CallContextEventsTest, SubscribersOfTheContextReceiveItsEventsWithTheirFields) {
  auto listener = std::make_shared<Listener>();
  context->addSubscriber<CallLeftEvent>(
      listener, [](Listener& l, const CallLeftEvent& e) { l.leftInfos.push_back(e.callLeftInfo()); });
  context->addSubscriber<CallJoinedEvent>(
      listener, [](Listener& l, const CallJoinedEvent& e) { l.joinedStatuses.push_back(e.callStatus()); });

  context->publishEvent(std::make_shared<const CallJoinedEvent>(CallContextStatus::lobby));
  // A call that never got past the lobby, but whose space had dial-in data.
  auto info = std::make_shared<const CallLeftInfo>(context->conferenceIdentifier(), 27, false,
                                                   std::string("tel://+15550100,123456%23"), false, 12.5, 3);
  context->publishEvent(std::make_shared<const CallLeftEvent>(info));
  context->publishEvent(std::make_shared<const LonelyMeetingExtendedEvent>());
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(listener->joinedStatuses, std::vector<CallContextStatus>{CallContextStatus::lobby});
  ASSERT_EQ(listener->leftInfos.size(), 1u);
  const CallLeftInfo& left = *listener->leftInfos[0];
  EXPECT_FALSE(left.wasJoined());
  EXPECT_EQ(left.pstnDialURL(), "tel://+15550100,123456%23");
  EXPECT_EQ(left.reason(), 27u);
  EXPECT_EQ(left.maxParticipantCount(), 3);
  EXPECT_TRUE(left.conferenceIdentifier() == callID->metadata().identifier());
}

}  // namespace
