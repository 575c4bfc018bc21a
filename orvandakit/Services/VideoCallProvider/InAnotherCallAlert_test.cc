#include <gtest/gtest.h>

#include "orvandakit/Services/VideoCallProvider/VideoCallProviderTestSupport.h"
#include "platform/ui/UiTestSupport.h"

namespace join_entry_testing {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kLocalDeviceEnded = 27;

class InAnotherCallAlertTest : public JoinEntryTest {
 protected:
  void SetUp() override {
    ongoing = startOngoingCall(ids::meetingCode("ongoing"), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    environment->of(*ongoing).title->title = "Weekly sync";
    provider = makeProvider();
    promise = provider->joinVideoConference(ids::outgoingRing(), std::any(), false, std::nullopt);
    platform::ui::testing::finishTransitions();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    alert = alerts->alerts[0];
    ASSERT_EQ(contexts->contexts.size(), 1u);
    newCall = contexts->contexts[0];
  }

  bool tap(const char* title) {
    const bool tapped = alert->tapActionWithTitle(title);
    platform::ui::testing::finishTransitions();
    return tapped;
  }

  std::shared_ptr<FakeCallContext> ongoing;
  std::shared_ptr<VideoCallProviderImpl> provider;
  VideoCallProvider::ScreenPromise promise;
  std::shared_ptr<FakeAlert> alert;
  std::shared_ptr<FakeCallContext> newCall;
};

TEST_F(InAnotherCallAlertTest, AsksModallyWithTheOngoingTitleAndYesThenNo) {
  EXPECT_EQ(alert->message(), "You're still in a meeting named \"Weekly sync\". Do you want to leave it?");
  EXPECT_EQ(alerts->titles, std::vector<std::optional<std::string>>{std::nullopt});
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "Yes");
  EXPECT_EQ(alert->actions()[1]->title(), "No");
  EXPECT_EQ(navigation->modalRequests, std::vector<bool>{true});
  EXPECT_EQ(alert->presentingViewController(), navigation->root);
  EXPECT_TRUE(promise.isPending());
}

TEST_F(InAnotherCallAlertTest, UntitledOngoingCallGetsTheShortQuestion) {
  environment->of(*ongoing).title->title = "";
  provider->joinVideoConference(ids::newMeeting(), std::any(), false, std::nullopt);
  EXPECT_EQ(alerts->alerts.at(1)->message(), "You're still in a meeting. Do you want to leave it?");
  // The alert service is looked up once and kept.
  EXPECT_EQ(alertServiceLookups, 1);
}

TEST_F(InAnotherCallAlertTest, YesJoinsTheNewCallAndNeverAlsoRejects) {
  ASSERT_TRUE(tap("Yes"));
  ASSERT_EQ(contexts->joined.size(), 1u);
  EXPECT_EQ(contexts->joined[0], newCall->callID());
  ASSERT_EQ(environment->inCallScreens.size(), 1u);
  EXPECT_EQ(valueOf(promise), environment->inCallScreens[0]);
  EXPECT_EQ(monitor->willStart.at(0).first, newCall);
  EXPECT_EQ(environment->accountImpressions, std::vector<int32_t>{6427});
  // The alert has gone by now; its disappearance check must find it answered.
  advance(2s);
  EXPECT_EQ(valueOf(promise), environment->inCallScreens[0]);
  EXPECT_TRUE(newCall->leaveReasons.empty());
}

TEST_F(InAnotherCallAlertTest, NoRejectsAndLeavesTheUnjoinedCall) {
  ASSERT_TRUE(tap("No"));
  EXPECT_EQ(errorOf(promise), ConferenceJoinError::userDeclinedToJoin);
  EXPECT_EQ(newCall->leaveReasons, std::vector<uint64_t>{kLocalDeviceEnded});
  EXPECT_TRUE(contexts->joined.empty());
  EXPECT_EQ(environment->accountImpressions, std::vector<int32_t>{6428});
  advance(2s);
  EXPECT_EQ(errorOf(promise), ConferenceJoinError::userDeclinedToJoin);
  EXPECT_EQ(newCall->leaveReasons.size(), 1u);
}

TEST_F(InAnotherCallAlertTest, UnansweredDisappearanceRejectsOneSecondLater) {
  ASSERT_TRUE(alert->tapBackground());
  platform::ui::testing::finishTransitions();
  EXPECT_TRUE(promise.isPending());
  advance(999ms);
  EXPECT_TRUE(promise.isPending());
  advance(1ms);
  EXPECT_EQ(errorOf(promise), ConferenceJoinError::abortedWithoutConfirmation);
  EXPECT_EQ(newCall->leaveReasons, std::vector<uint64_t>{kLocalDeviceEnded});
  EXPECT_TRUE(contexts->joined.empty());
  EXPECT_TRUE(environment->accountImpressions.empty());
  const auto lines = logs.lines();
  EXPECT_EQ(lines.back(), (in_call_test::LoggedLine{
                              EUKLogLevelInfo, "VideoCallProvider: Another call alert did dismiss without confirmation."}));
}

TEST_F(InAnotherCallAlertTest, OngoingCallEndingTakesTheAlertAwayAndAbortsTheJoin) {
  ongoing->publishEvent(std::make_shared<const CallLeftEvent>(nullptr));
  platform::ui::testing::finishTransitions();
  EXPECT_EQ(alert->presentingViewController(), navigation->root);
  advance(1s);  // the alert is dismissed
  EXPECT_FALSE(alert->presentingViewController());
  EXPECT_TRUE(promise.isPending());
  advance(1s);  // and its disappearance found unanswered
  EXPECT_EQ(errorOf(promise), ConferenceJoinError::abortedWithoutConfirmation);
  EXPECT_EQ(newCall->leaveReasons, std::vector<uint64_t>{kLocalDeviceEnded});
  // Once settled the alert no longer listens to the ongoing call.
  EXPECT_FALSE(ongoing->hasSubscribersForEventClass(CallLeftEvent::staticEventClass()));
}

}  // namespace
}  // namespace join_entry_testing
