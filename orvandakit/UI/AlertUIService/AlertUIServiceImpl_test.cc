#include "orvandakit/UI/AlertUIService/AlertUIServiceImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/UI/AlertUIService/AlertTestSupport.h"

namespace alert_test {
namespace {

using ::testing::ElementsAre;
using platform::ui::AlertActionEmphasis;

class AlertUIServiceTest : public AlertFixture {};

TEST_F(AlertUIServiceTest, DismissAlertClosesOnlyTheRecordedAlertWhileItIsShown) {
  auto recorded = service->makeNoInternetConnectionAlert(nullptr);
  service->dismissAlert();  // not presented: nothing, no line
  EXPECT_EQ(logCount("AlertUIService: dismissing presented alert"), 0u);

  present(recorded);
  auto other = service->meetingNotStartedAlert();
  service->dismissAlert(other);  // not the recorded one
  settle();
  EXPECT_EQ(root->presentedViewController(), recorded);

  service->dismissAlert(recorded);
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(logCount("AlertUIService: dismissing presented alert"), 1u);

  // A later recording maker replaces the reference: the old alert stays.
  present(recorded);
  auto newer = service->makeRingTimedOutAlert(true, nullptr);
  service->dismissAlert(recorded);
  settle();
  EXPECT_EQ(root->presentedViewController(), recorded);
}

TEST_F(AlertUIServiceTest, DismissAlertDuringTheAlertsOwnDismissalDoesNothing) {
  auto alert = service->makeNoInternetConnectionAlert(nullptr);
  present(alert);
  root->dismiss(true);
  ASSERT_TRUE(alert->isBeingDismissed());
  service->dismissAlert();
  settle();
  EXPECT_EQ(logCount("AlertUIService: dismissing presented alert"), 0u);
}

TEST_F(AlertUIServiceTest, TheRecordedReferenceEmptiesWhenTheAlertGoes) {
  service->makeNoInternetConnectionAlert(nullptr);  // dropped at once
  EXPECT_EQ(service->presentedAlertController(), nullptr);
  service->dismissAlert();
}

TEST_F(AlertUIServiceTest, EmptyFallbackNoticesAreReportedAndStillGiveAnAlert) {
  auto alert = service->makeStreamingAckAlert(false, false, false, false, true, {}, nullptr, nullptr);
  EXPECT_EQ(alert->message(), "");
  EXPECT_EQ(logCount("AlertUIService: empty notices when showing streaming ack alert."), 1u);
  EXPECT_EQ(logCount("Will go to ResumableAssertDebugTrap"), 1u);

  // Without the fallback an empty message is expected, not a fault.
  service->makeStreamingAckAlert(false, false, false, false, false, {"ignored"}, nullptr, nullptr);
  EXPECT_EQ(logCount("AlertUIService: empty notices"), 1u);
}

// The road of one alert: the acknowledgement before joining a recorded and
// transcribed meeting.
TEST_F(AlertUIServiceTest, AcknowledgementFromTheRegistryToTheUsersChoice) {
  std::vector<std::pair<std::string, AlertActionEmphasis>> styled;
  orvandakit::setAlertButtonStyler([&](platform::ui::Button& b, AlertActionEmphasis e) {
    styled.emplace_back(b.title().value_or(""), e);
  });
  EXPECT_STREQ(SRLAPIDeclaration<AlertUIService>::name, "AlertUIService_API");
  EXPECT_STREQ(SRLImplementationDeclaration<AlertUIServiceImpl>::identifier, "AlertUIServiceImpl_6509820_AlertUIService");
  auto resolved = SRLService<AlertUIService>();
  ASSERT_TRUE(std::dynamic_pointer_cast<AlertUIServiceImpl>(resolved));
  EXPECT_EQ(SRLService<AlertUIService>(), resolved);  // one per process

  std::vector<std::string> choices;
  auto ack = resolved->makeStreamingAckAlert(true, false, true, false, false, {},
                                             [&](auto&) { choices.push_back("accept"); },
                                             [&](auto&) { choices.push_back("cancel"); });
  EXPECT_EQ(ack->message(), "This meeting is being transcribed and recorded");
  using Styled = std::pair<std::string, AlertActionEmphasis>;
  EXPECT_THAT(styled, ElementsAre(Styled{"Join now", AlertActionEmphasis::Low}, Styled{"Leave", AlertActionEmphasis::Low}));

  present(ack);
  auto joinButton = ack->newerButtonForAction(ack->actionWithTitle("Join now"));
  joinButton->sendActions(platform::ui::ControlEvents::TouchUpInside);
  settle();
  EXPECT_THAT(choices, ElementsAre("accept"));
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // dismissAlert() closes the recorded alert, and only it.
  present(ack);
  auto notRecorded = resolved->meetingNotStartedAlert();
  resolved->dismissAlert(notRecorded);
  settle();
  EXPECT_EQ(root->presentedViewController(), ack);
  resolved->dismissAlert();
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_THAT(choices, ElementsAre("accept"));

  // A backgrounding alert closed by resign-active announces it once.
  auto backgrounding = resolved->makeCameraUnavailableInSplitScreenAlert("Orvanda");
  int events = 0;
  auto subscriber = std::make_shared<PSObject>();
  backgrounding->addSubscriber<AlertDidDismissUponBackgroundingEvent>(
      subscriber, [&](PSObject&, const AlertDidDismissUponBackgroundingEvent&) { ++events; });
  present(backgrounding);
  resignActive();
  settle();
  resignActive();
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace alert_test
