#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "orvandakit/UI/AlertUIService/AlertCheckBoxView.h"
#include "orvandakit/UI/AlertUIService/AlertTestSupport.h"

namespace alert_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Alert = AlertUIService::Alert;

struct CatalogueRow {
  const char* name;
  std::function<Alert(AlertUIService&)> make;
  const char* title;
  const char* message;
  std::vector<std::string> actions;
  const char* viewID;
  bool recorded;
  bool scrimTap;
  bool closesOnBackgrounding;
};

const std::vector<CatalogueRow>& catalogue() {
  static const std::vector<CatalogueRow> rows = {
      {"0", [](AlertUIService& s) { return s.meetingNotFoundFromPelloranAlert(); }, "",
       "If you're joining a meeting from Zintra Scholvane, wait for the teacher to join and then try again",
       {"Dismiss"}, "", false, true, true},
      {"1", [](AlertUIService& s) { return s.notAllowedToJoinMeetingAlert(); }, "",
       "The Vosk code you're using doesn't match a call you can join", {"Dismiss"}, "NotAllowedToJoinAlert.rootView",
       false, true, true},
      {"2", [](AlertUIService& s) { return s.meetingNotStartedAlert(); }, "", "This meeting hasn't started yet",
       {"Dismiss"}, "", false, true, true},
      {"3", [](AlertUIService& s) { return s.screenSharingDeniedAlert(); }, "",
       "You're not allowed to share your screen right now", {"Dismiss"}, "", false, true, true},
      {"4", [](AlertUIService& s) { return s.blockedJoinFailedAlert(); }, "",
       "You can't join this video call yet. Ask your host to add you to the call.", {"Dismiss"}, "", false, true,
       true},
      {"5", [](AlertUIService& s) { return s.maxCallDurationReachedAlert(); }, "",
       "This meeting has gone on longer than allowed", {"Dismiss"}, "", false, true, true},
      {"6", [](AlertUIService& s) { return s.createMeetingLimitReachedAlert(); }, "",
       "You've reached the limit for the number of meetings you can create in a minute or in a day. Try again "
       "later.",
       {"Dismiss"}, "", false, true, true},
      {"7", [](AlertUIService& s) { return s.joinMeetingTimedOutAlert(); }, "", "Timed out trying to join a meeting.",
       {"Dismiss"}, "", false, true, true},
      {"8", [](AlertUIService& s) { return s.requestToJoinDeniedAlert(); }, "",
       "Someone in the call denied your request to join", {"Dismiss"}, "", false, true, true},
      {"9", [](AlertUIService& s) { return s.unsupportedCallConfigurationAlert(); }, "",
       "This call cannot be placed. It's currently not supported.", {"Dismiss"}, "", false, true, true},
      {"10", [](AlertUIService& s) { return s.callingServiceDisabledAlert(); }, "",
       "Your account doesn't let you join meetings", {"Dismiss"}, "", false, true, true},
      {"11", [](AlertUIService& s) { return s.meetingAlreadyEndedAlert(); }, "", "This meeting has already ended",
       {"Dismiss"}, "", false, true, true},
      {"12", [](AlertUIService& s) { return s.cannotJoinBreakoutRoomAlert(); }, "",
       "Can't join a breakout room directly. Join the main call first.", {"Dismiss"}, "", false, true, true},
      {"13", [](AlertUIService& s) { return s.lonelyMeetingEndedAlert(); }, "",
       "Your call ended. The call was inactive and automatically ended.", {"Dismiss"}, "LonelyCallEndedAlert.rootView",
       false, true, true},
      {"14", [](AlertUIService& s) { return s.nameNotAllowedAlert(); }, "", "You can't join this video call",
       {"Dismiss"}, "", false, true, true},
      {"15", [](AlertUIService& s) { return s.makeUnsupportedFeatureAlert([](auto&) {}); }, "",
       "This meeting requires a newer version of this app. Update your app or join on another device.",
       {"Update", "Dismiss"}, "", true, true, true},
      {"15 without a handler", [](AlertUIService& s) { return s.makeUnsupportedFeatureAlert(nullptr); }, "",
       "This meeting requires a newer version of this app. Update your app or join on another device.", {"Dismiss"},
       "", true, true, true},
      {"16 named", [](AlertUIService& s) { return s.makeLeaveCurrentMeetingAlert("Standup", nullptr, nullptr, nullptr); },
       "", "You're still in a meeting named \"Standup\". Do you want to leave it?", {"Yes", "No"}, "", true, false,
       false},
      {"16 unnamed", [](AlertUIService& s) { return s.makeLeaveCurrentMeetingAlert("", nullptr, nullptr, nullptr); },
       "", "You're still in a meeting. Do you want to leave it?", {"Yes", "No"}, "", true, false, false},
      {"17 named", [](AlertUIService& s) { return s.makeRemovedFromMeetingAlert("Standup"); }, "",
       "Someone has removed you from the meeting named \"Standup\".", {"Dismiss"}, "UserKickedAlert.rootView", false,
       true, true},
      {"17 unnamed", [](AlertUIService& s) { return s.makeRemovedFromMeetingAlert(""); }, "",
       "Someone has removed you from the meeting.", {"Dismiss"}, "UserKickedAlert.rootView", false, true, true},
      {"18", [](AlertUIService& s) { return s.makeStreamingAckAlert(true, false, false, false, false, {}, nullptr, nullptr); },
       "", "This meeting is being recorded", {"Join now", "Leave"}, "", true, false, false},
      {"19", [](AlertUIService& s) { return s.makeNoInternetConnectionAlert(nullptr); }, "", "No internet connection",
       {"Join by phone", "Cancel"}, "", true, false, false},
      {"20", [](AlertUIService& s) { return s.makeContinuityCallingAlert(nullptr); }, "Calling on iPad", "",
       {"Try Call", "Close"}, "", true, true, false},
      {"21", [](AlertUIService& s) { return s.makeRemoveCohostAlert("Ada", "https://example.org/cohosts", nullptr, nullptr); },
       "Remove Ada as co-host?", "", {"Remove as co-host", "Cancel"}, "", true, true, false},
      {"22 new", [](AlertUIService& s) { return s.makeScreenShareAlert(false, "Ada", true, false, nullptr); },
       "Present to everyone", "People will see everything on your screen, including notifications",
       {"Continue", "Cancel"}, "", true, true, false},
      {"22 replacing named", [](AlertUIService& s) { return s.makeScreenShareAlert(true, "Ada", true, false, nullptr); },
       "Replace Ada's presentation with your own?",
       "People will see everything on your screen, including notifications", {"Continue", "Cancel"}, "", true, true,
       false},
      {"22 replacing unnamed",
       [](AlertUIService& s) { return s.makeScreenShareAlert(true, std::nullopt, false, false, nullptr); },
       "Replace the current presentation with your own?",
       "People will see everything on your screen, including notifications", {"Continue", "Cancel"}, "", true, true,
       false},
      {"23 all", [](AlertUIService& s) { return s.makeRingTimedOutAlert(true, nullptr); }, "", "No one answered",
       {"Dismiss"}, "", true, true, false},
      {"23 one", [](AlertUIService& s) { return s.makeRingTimedOutAlert(false, nullptr); }, "",
       "The person you're calling didn't answer", {"Dismiss"}, "", true, true, false},
      {"24", [](AlertUIService& s) { return s.makeCameraUnavailableWhileSharingAlert(nullptr); }, "",
       "You can't use your camera while sharing your screen", {"Got it", "Stop sharing"}, "", true, false, false},
      {"25", [](AlertUIService& s) { return s.makeCameraUnavailableDuringPictureInPictureAlert(); }, "",
       "You can't use your camera while using picture-in-picture for another call", {"Got it"}, "", true, true, false},
      {"26", [](AlertUIService& s) { return s.makeCameraUnavailableInSplitScreenAlert("Orvanda"); }, "",
       "You can use the camera only when Orvanda is on the screen by itself", {"Got it"}, "", true, false, true},
      {"27", [](AlertUIService& s) { return s.makeKnockingAlert(nullptr, nullptr); },
       "Someone wants to join your meeting", "", {"Return to meeting", "Ignore"}, "SimplifiedKnockingDialog.rootView",
       true, false, false},
      {"28", [](AlertUIService& s) { return s.makeBreakoutRoomAutoMovedAlert(nullptr, platform::ui::AlertActionEmphasis::High); },
       "You're back in the main room",
       "Your breakout room has closed and you've been moved to the main room. Your microphone and camera are turned "
       "off.",
       {"Got it"}, "BreakoutRoomAutoMovedAlert.rootView", false, false, false},
      {"31", [](AlertUIService& s) { return s.makeIconAlert("Heads up", nullptr, "Body", nullptr, false); },
       "Heads up", "Body", {"Got it"}, "", true, false, false},
      {"32", [](AlertUIService& s) { return s.makeConfirmationAlert("End?", std::nullopt, "End", nullptr, nullptr); },
       "End?", "", {"End", "Cancel"}, "", true, false, true},
      {"33", [](AlertUIService& s) {
         return s.makeActionAlert(std::nullopt, "Body", orvandakit::AlertController::makeAction("Go"));
       },
       "", "Body", {"Go", "Cancel"}, "", true, false, false},
      {"34", [](AlertUIService& s) {
         return s.makeLiveSharingAlert("Share", nullptr, "Body", orvandakit::AlertController::makeAction("First"),
                                       orvandakit::AlertController::makeAction("Second"));
       },
       "Share", "Body", {"Second", "First"}, "LiveSharingDialog.rootView", true, false, false},
      {"35", [](AlertUIService& s) { return s.makePeopleWaitingAlert("Ada is waiting", nullptr, nullptr); },
       "People are waiting", "Ada is waiting", {"Join the meeting", "Don't leave yet"}, "", true, false, false},
  };
  return rows;
}

class AlertCatalogueTest : public AlertFixture {};

TEST_F(AlertCatalogueTest, TextsActionsViewIdentifiersAndMarks) {
  for (const auto& row : catalogue()) {
    SCOPED_TRACE(row.name);
    auto before = service->presentedAlertController();
    Alert alert = row.make(*service);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), row.title);
    EXPECT_EQ(alert->message(), row.message);
    EXPECT_EQ(actionTitles(*alert), row.actions);
    EXPECT_EQ(alert->view()->accessibilityIdentifier(), row.viewID);
    EXPECT_TRUE(alert->usesNewerButtons());
    EXPECT_EQ(alert->cornerRadius(), orvandakit::kBrandAlertCornerRadius);
    EXPECT_EQ(service->presentedAlertController() == alert, row.recorded);
    if (!row.recorded) EXPECT_EQ(service->presentedAlertController(), before);
    EXPECT_EQ(alert->dismissesOnBackgroundTap(), row.scrimTap);

    present(alert);
    ASSERT_EQ(root->presentedViewController(), alert);
    resignActive();
    settle();
    EXPECT_EQ(root->presentedViewController() == nullptr, row.closesOnBackgrounding);
    if (root->presentedViewController()) {
      root->dismiss(false);
      settle();
    }
  }
}

TEST_F(AlertCatalogueTest, MessageAlertsAreNewOnEveryReadAndLeaveTheRecordedAlertAlone) {
  auto recorded = service->makeCameraUnavailableDuringPictureInPictureAlert();
  auto first = service->meetingNotFoundFromPelloranAlert();
  auto second = service->meetingNotFoundFromPelloranAlert();
  EXPECT_NE(first, second);
  EXPECT_EQ(service->presentedAlertController(), recorded);
  present(first);
  service->dismissAlert();
  settle();
  EXPECT_EQ(root->presentedViewController(), first);
}

TEST_F(AlertCatalogueTest, HandlersRunOnlyForTheirOwnActions) {
  std::vector<std::string> ran;
  auto stopSharing = service->makeCameraUnavailableWhileSharingAlert([&](auto&) { ran.push_back("stop"); });
  present(stopSharing);
  EXPECT_TRUE(stopSharing->tapActionWithTitle("Got it"));
  settle();
  EXPECT_TRUE(ran.empty());
  present(stopSharing);
  EXPECT_TRUE(stopSharing->tapActionWithTitle("Stop sharing"));
  settle();
  EXPECT_THAT(ran, ElementsAre("stop"));

  // The ignore handler comes first in the parameters, second on screen.
  ran.clear();
  auto knocking = service->makeKnockingAlert([&](auto&) { ran.push_back("ignore"); },
                                             [&](auto&) { ran.push_back("return"); });
  present(knocking);
  knocking->tapAction(knocking->actions()[0]);
  settle();
  EXPECT_THAT(ran, ElementsAre("return"));
}

TEST_F(AlertCatalogueTest, CheckBoxStateReachesTheCallbackAndCancelCloses) {
  std::vector<bool> states;
  auto withAudio = service->makeScreenShareAlert(false, std::nullopt, true, true, [&](bool on) { states.push_back(on); });
  auto accessory = std::dynamic_pointer_cast<orvandakit::AlertCheckBoxView>(withAudio->accessoryView());
  ASSERT_TRUE(accessory);
  EXPECT_EQ(accessory->arrangedSubviews().size(), 1u);  // no message, just the box
  EXPECT_EQ(accessory->checkbox()->bodyText(),
            "Noise cancellation isn't available. The mute button stops sharing audio and turns off your mic.");
  accessory->checkbox()->toggle();
  present(withAudio);
  withAudio->tapActionWithTitle("Continue");
  settle();

  // Without the audio option there is no accessory; Continue reports the
  // unshown box: unchecked.
  auto withoutAudio = service->makeScreenShareAlert(false, std::nullopt, false, false, [&](bool on) { states.push_back(on); });
  EXPECT_EQ(withoutAudio->accessoryView(), nullptr);
  present(withoutAudio);
  withoutAudio->tapActionWithTitle("Continue");
  settle();
  EXPECT_THAT(states, ElementsAre(true, false));

  auto cancelled = service->makeScreenShareAlert(false, std::nullopt, true, false, [&](bool on) { states.push_back(on); });
  present(cancelled);
  cancelled->tapActionWithTitle("Cancel");
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(states.size(), 2u);
}

TEST_F(AlertCatalogueTest, ContinuityMessageLinksTheHelpAddressSetting) {
  const std::string address = "https://help.example.org/continuity";
  SetAlertContinuityHelpAddress(address);
  SetAlertContinuityHelpAddress("javascript:alert(1)");  // refused, kept the previous
  auto alert = service->makeContinuityCallingAlert(nullptr);
  SetAlertContinuityHelpAddress(kDefaultAlertContinuityHelpAddress);
  auto accessory = std::dynamic_pointer_cast<orvandakit::AlertCheckBoxView>(alert->accessoryView());
  ASSERT_TRUE(accessory);
  const auto& message = accessory->attributedMessage();
  EXPECT_EQ(message.string(),
            "You can use your iPad to make phone calls using Continuity. \nSee " + address + " to learn how.");
  platform::ui::TextRange linkRange;
  const size_t at = message.string().find(address);
  EXPECT_EQ(message.attributes(at, &linkRange).link, address);
  EXPECT_EQ(linkRange.length, address.size());
  EXPECT_FALSE(message.attributes(0).link);
  EXPECT_TRUE(message.attributes(0).foregroundColor);
  EXPECT_EQ(accessory->checkbox()->labelText(), "Always try the call and never show this again");
  EXPECT_EQ(accessory->checkbox()->checkboxAlignment(), orvandakit::CheckboxAlignment::center);
}

TEST(LinkedMessageTest, MessageWithoutTheLinkTextHasNeitherColourNorLink) {
  const platform::ui::Color red(1, 0, 0, 1);
  auto lost = orvandakit::linkedMessage("Voir l'article", "Learn more", "https://example.org", red);
  EXPECT_EQ(lost.string(), "Voir l'article");
  EXPECT_TRUE(lost.attributes(0).empty());

  // Ranges count UTF-16 units: the link after "é" and an emoji starts at 3.
  auto linked = orvandakit::linkedMessage("é😀 Learn more", "Learn more", "https://example.org", red);
  platform::ui::TextRange range;
  EXPECT_EQ(linked.attributes(4, &range).link, "https://example.org");
  EXPECT_EQ(range.location, 4u);
  EXPECT_EQ(range.length, 10u);
}

TEST_F(AlertCatalogueTest, LeaveAlertPublishesDisappearanceToItsCallback) {
  int disappeared = 0;
  auto alert = service->makeLeaveCurrentMeetingAlert("", nullptr, nullptr,
                                                     [&](const AlertViewDidDisappearEvent&) { ++disappeared; });
  present(alert);
  alert->tapActionWithTitle("No");
  settle();
  EXPECT_EQ(disappeared, 1);
  present(alert);
  root->dismiss(false);
  settle();
  EXPECT_EQ(disappeared, 2);
}

TEST_F(AlertCatalogueTest, IconAlertKeptUntrackedLeavesTheRecordedAlert) {
  auto recorded = service->makeNoInternetConnectionAlert(nullptr);
  auto icon = service->makeIconAlert("Heads up", nullptr, "Body", nullptr, true);
  EXPECT_EQ(service->presentedAlertController(), recorded);
  EXPECT_EQ(icon->titleIconAlignment(), platform::ui::TextAlignment::Justified);
  EXPECT_EQ(icon->alertView()->titleIconInsets(), (platform::ui::EdgeInsets{0, 0, 20, 0}));
  EXPECT_FALSE(icon->titlePinnedToTop());
}

TEST_F(AlertCatalogueTest, BreakoutAlertIsNeverRecordedWhateverTheEmphasis) {
  for (auto emphasis : {platform::ui::AlertActionEmphasis::Low, platform::ui::AlertActionEmphasis::Medium,
                        platform::ui::AlertActionEmphasis::High}) {
    auto alert = service->makeBreakoutRoomAutoMovedAlert(nullptr, emphasis);
    EXPECT_EQ(alert->actions()[0]->emphasis(), emphasis);
    EXPECT_NE(service->presentedAlertController(), alert);
    EXPECT_FALSE(alert->dismissesOnBackgroundTap());
  }
}

TEST_F(AlertCatalogueTest, ContributorAlertsTakeTheirMessagesAfterStyling) {
  auto first = orvandakit::AlertController::makeAction("Accept");
  auto second = orvandakit::AlertController::makeAction("Decline");
  auto request = service->makeContributorRequestAlert(platform::ui::AttributedString("Ada asks"), first, second);
  EXPECT_EQ(request->title(), "You've been asked to be a contributor");
  EXPECT_EQ(request->message(), "Ada asks");
  EXPECT_THAT(request->actions(), ElementsAre(first, second));
  EXPECT_EQ(request->view()->accessibilityIdentifier(), "ContributorTransitionRequestDialog.rootView");

  auto decline = service->makeContributorDeclineConfirmationAlert(orvandakit::AlertController::makeAction("Yes"),
                                                                  orvandakit::AlertController::makeAction("No"));
  EXPECT_EQ(decline->message(), "Do you want to decline the request to become a contributor?");
  EXPECT_TRUE(decline->attributedMessage().attributes(0).foregroundColor);
  EXPECT_EQ(decline->view()->accessibilityIdentifier(), "ContributorTransitionDeclineConfirmDialog.rootView");
  EXPECT_NE(service->presentedAlertController(), request);
  EXPECT_NE(service->presentedAlertController(), decline);
}

}  // namespace
}  // namespace alert_test

namespace alert_test {
namespace {

TEST_F(AlertCatalogueTest, CheckBoxAccessoryNeverAsksForMoreWidthThanOffered) {
  auto alert = service->makeRemoveCohostAlert(std::string(200, 'A'), "https://example.org/cohosts", nullptr, nullptr);
  auto accessory = std::dynamic_pointer_cast<orvandakit::AlertCheckBoxView>(alert->accessoryView());
  ASSERT_TRUE(accessory);
  EXPECT_EQ(accessory->arrangedSubviews().size(), 2u);
  const auto size = accessory->fittingSize({240, 10000});
  EXPECT_LE(size.width, 240);
}

}  // namespace
}  // namespace alert_test
