#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <chrono>
#include <optional>
#include <string>

#include "orvandakit/Services/BreakoutRooms/BreakoutRoomEntities.h"
#include "platform/dispatch/Clock.h"

namespace {

using AlertState = BreakoutRoomBanner::RemainingDurationAlertState;
using platform::dispatch::ScopedManualClock;

// The banners' clock stands still at a known second; tests move it.
class BreakoutRoomBannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en", "US"), status);
  }
  double now() { return std::chrono::duration<double>((*clock_).wallNow().time_since_epoch()).count(); }
  // An active banner whose countdown and end lie the given device seconds
  // ahead, as the server (|skew| seconds ahead) states them.
  BreakoutRoomBanner active(std::optional<double> countdownIn, double endIn, double skew = 0) {
    std::optional<double> countdown;
    if (countdownIn) countdown = now() + *countdownIn + skew;
    return BreakoutRoomBanner(BreakoutRoomBanner::Active{TimerInfo{countdown, now() + endIn + skew, skew}});
  }

  ScopedManualClock clock_;
};

TEST_F(BreakoutRoomBannerTest, TimerPhasesAtSetClockValues) {
  struct Case {
    const char* name;
    BreakoutRoomBanner banner;
    AlertState state;
    MTGVoskVE visualElement;
    std::optional<double> step;
    std::optional<double> remaining;
    std::optional<double> untilCountdown;
    bool tappable;
  };
  const BreakoutRoomBanner noTimer(BreakoutRoomBanner::Active{});
  const Case cases[] = {
      {"NoTimer", noTimer, AlertState::none, 105859, std::nullopt, std::nullopt, std::nullopt, true},
      {"Running", active(std::nullopt, 601), AlertState::none, 105859, 60, 601, std::nullopt, true},
      {"ExactlyTenMinutesLeft", active(std::nullopt, 600), AlertState::caution, 138223, 60, 600, std::nullopt, true},
      {"SkewCountsAgainstServerTimes", active(std::nullopt, 600, 30), AlertState::caution, 138223, 60, 600,
       std::nullopt, true},
      {"CountdownNotYet", active(1, 700), AlertState::none, 105859, 60, 700, 1, true},
      {"CountdownStartsNow", active(0, 60), AlertState::warn, 105861, 1, 60, 0, true},
      {"PastTheEnd", active(-65, -5), AlertState::warn, 105861, 1, -5, -65, true},
      {"Assigned", BreakoutRoomBanner(BreakoutRoomBanner::MainRoomAssigned{"Room 1"}), AlertState::none, 105855,
       std::nullopt, std::nullopt, std::nullopt, true},
      {"Unassigned", BreakoutRoomBanner(BreakoutRoomBanner::MainRoomUnassigned{}), AlertState::none, 105858,
       std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.banner.remainingDurationAlertState(), c.state);
    EXPECT_EQ(c.banner.isCountdownActive(), c.state == AlertState::warn);
    EXPECT_EQ(c.banner.visualElement(), c.visualElement);
    EXPECT_EQ(c.banner.timerStep(), c.step);
    EXPECT_EQ(c.banner.remainingTime(), c.remaining);
    EXPECT_EQ(c.banner.timeUntilCountdown(), c.untilCountdown);
    EXPECT_EQ(c.banner.isTappable(), c.tappable);
  }
}

TEST_F(BreakoutRoomBannerTest, ReadsTheClockAtEveryCall) {
  auto banner = active(650, 700);
  EXPECT_EQ(banner.remainingDurationAlertState(), AlertState::none);
  (*clock_).advance(std::chrono::seconds(100));
  EXPECT_EQ(banner.remainingDurationAlertState(), AlertState::caution);
  EXPECT_EQ(banner.remainingTime(), 600);
  (*clock_).advance(std::chrono::seconds(550));
  EXPECT_EQ(banner.remainingDurationAlertState(), AlertState::warn);
  EXPECT_EQ(banner.timerStep(), 1);
}

TEST_F(BreakoutRoomBannerTest, TextsAndTimerTexts) {
  const BreakoutRoomBanner noTimer(BreakoutRoomBanner::Active{});
  EXPECT_EQ(noTimer.title(), "Tap to return to main call");
  EXPECT_EQ(noTimer.text(300, true, BreakoutRoomUnitsStyle::full), "Tap to return to main call");
  EXPECT_FALSE(noTimer.timerInfo());
  // Without a timer the minutes unit applies.
  EXPECT_EQ(noTimer.text(300, false, BreakoutRoomUnitsStyle::full),
            "Ending in 5 minutes \u2022 Tap to return to main call");

  auto running = active(std::nullopt, 900);
  EXPECT_EQ(running.timerText(BreakoutRoomUnitsStyle::full, 300), "5 minutes");
  EXPECT_EQ(running.timerText(BreakoutRoomUnitsStyle::brief, 300), "5 min");
  EXPECT_EQ(running.text(300, true, BreakoutRoomUnitsStyle::full), "Tap to return to main call");

  auto countdown = active(-1, 30);
  EXPECT_EQ(countdown.timerText(BreakoutRoomUnitsStyle::full, 30), "30 seconds");
  EXPECT_EQ(countdown.timerText(BreakoutRoomUnitsStyle::full, -5), "0 seconds");
  EXPECT_EQ(countdown.text(1, false, BreakoutRoomUnitsStyle::full),
            "Ending in 1 second \u2022 Tap to return to main call");
  EXPECT_TRUE(countdown.timerText(BreakoutRoomUnitsStyle::abbreviated, 30));

  const BreakoutRoomBanner assigned(BreakoutRoomBanner::MainRoomAssigned{"Room 1"});
  EXPECT_EQ(assigned.title(), "Tap to join \"Room 1\"");
  EXPECT_EQ(assigned.text(300, false, BreakoutRoomUnitsStyle::full), "Tap to join \"Room 1\"");
  EXPECT_FALSE(assigned.timerText(BreakoutRoomUnitsStyle::full, 300));
  const BreakoutRoomBanner unassigned(BreakoutRoomBanner::MainRoomUnassigned{});
  EXPECT_EQ(unassigned.title(), "Breakout rooms are in session");
  EXPECT_FALSE(unassigned.timerInfo());
}

TEST(BreakoutRoomDialogTest, TextsAndVisualElementsPerCase) {
  struct Case {
    BreakoutRoomDialog dialog;
    const char* title;
    std::optional<std::string> message;
    const char* action;
    std::optional<std::string> decline;
    MTGVoskVE visualElement;
    MTGVoskVE actionVisualElement;
    std::optional<MTGVoskVE> declineVisualElement;
  };
  const std::string invited = "You\u2019ve been invited to join \"Blue\". You can return to the main call at any time.";
  const Case cases[] = {
      {BreakoutRoomDialog(BreakoutRoomDialog::ForceJoin{"Blue"}), "Join a breakout room", invited, "Join",
       std::nullopt, 105850, 105851, std::nullopt},
      {BreakoutRoomDialog(BreakoutRoomDialog::Join{"Blue", [] {}}), "Join a breakout room", invited, "Join",
       "Cancel", 105852, 105853, 105854},
      {BreakoutRoomDialog(BreakoutRoomDialog::Unassigned{"Blue"}), "Join the main call",
       "You\u2019ve been invited to join the main call", "Return to main call", std::nullopt, 105863, 105864,
       std::nullopt},
      {BreakoutRoomDialog(BreakoutRoomDialog::Ended{}), "Breakout room has ended", std::nullopt,
       "Return to main call", std::nullopt, 105848, 105849, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.dialog.title(), c.title);
    EXPECT_EQ(c.dialog.message(), c.message);
    EXPECT_EQ(c.dialog.actionTitle(), c.action);
    EXPECT_EQ(c.dialog.declineActionTitle(), c.decline);
    EXPECT_EQ(c.dialog.visualElement(), c.visualElement);
    EXPECT_EQ(c.dialog.actionVisualElement(), c.actionVisualElement);
    EXPECT_EQ(c.dialog.declineActionVisualElement(), c.declineVisualElement);
    EXPECT_EQ(static_cast<bool>(c.dialog.declineCompletion()), c.decline.has_value());
  }

  int declined = 0;
  BreakoutRoomDialog join(BreakoutRoomDialog::Join{"Blue", [&] { ++declined; }});
  join.declineCompletion()();
  EXPECT_EQ(declined, 1);
}

TEST(BreakoutRoomDialogTest, EqualityIsCaseByCase) {
  using D = BreakoutRoomDialog;
  struct Case {
    const char* name;
    D a;
    D b;
    bool equal;
  };
  const Case cases[] = {
      {"JoinIgnoresClosures", D(D::Join{"Blue", [] {}}), D(D::Join{"Blue", nullptr}), true},
      {"JoinByRoomName", D(D::Join{"Blue", nullptr}), D(D::Join{"Red", nullptr}), false},
      {"ForceJoinByRoomName", D(D::ForceJoin{"Blue"}), D(D::ForceJoin{"Blue"}), true},
      {"ForceJoinIsNotJoin", D(D::ForceJoin{"Blue"}), D(D::Join{"Blue", nullptr}), false},
      {"UnassignedIgnoresRoomName", D(D::Unassigned{"Blue"}), D(D::Unassigned{"Red"}), true},
      {"Ended", D(D::Ended{}), D(D::Ended{}), true},
      {"EndedIsNotUnassigned", D(D::Ended{}), D(D::Unassigned{""}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
  }
}

}  // namespace
