#include <gtest/gtest.h>

#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterTestSupport.h"

namespace call_intents_test {

using Router = CallsAppRouterGuestRegistrationServiceImpl;
using Event = CallsAppRouterCallHistoryEvent;

const EUKAccountIDRef kAccountA = EUKTumoAccountID::accountIDWithTumoID("111");
const EUKAccountIDRef kAccountB = EUKTumoAccountID::accountIDWithTumoID("222");
const EUKAccountIDRef kRemoved = EUKTumoAccountID::accountIDWithTumoID("999");
constexpr const char* kCallID = "0f8fad5b-d9cb-469f-a165-70867728950e";

platform::app::UserActivity CallActivity(std::vector<std::string> handles, const char* intent = "INStartCallIntent",
                                         int64_t capability = 0) {
  platform::app::UserActivity activity;
  activity.activityType = "INStartCallIntent";
  activity.interaction = platform::app::Intent{intent, capability, std::move(handles)};
  return activity;
}

TEST(CallIntentParseTest, TableOfIntents) {
  struct Case {
    const char* name;
    platform::app::Intent intent;
    std::optional<std::string> handle;
    bool audio;
  };
  const Case cases[] = {
      {"generic unknown capability", {"INStartCallIntent", 0, {"h"}}, "h", false},
      {"generic audio", {"INStartCallIntent", 1, {"h"}}, "h", true},
      {"generic video", {"INStartCallIntent", 2, {"h"}}, "h", false},
      {"audio intent", {"INStartAudioCallIntent", 2, {"h"}}, "h", true},
      {"video intent", {"INStartVideoCallIntent", 1, {"h"}}, "h", false},
      {"first of two contacts", {"INStartCallIntent", 0, {"first", "second"}}, "first", false},
      {"first handle empty", {"INStartCallIntent", 0, {"", "second"}}, std::nullopt, false},
      {"no contacts", {"INStartCallIntent", 0, {}}, std::nullopt, false},
      {"other intent", {"INSendMessageIntent", 0, {"h"}}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto request = Router::parseCallIntent(c.intent);
    ASSERT_EQ(request.has_value(), c.handle.has_value());
    if (!request) continue;
    EXPECT_EQ(request->handleValue, *c.handle);
    EXPECT_EQ(request->isAudioCall, c.audio);
  }
}

class CallIntentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_.foreground = {kAccountA};
    recorder_.active = {kAccountA, kAccountB};
    router_ = recorder_.makeRouter();
  }
  void record(Event event) { recorder_.callHistory[kCallID] = std::move(event); }

  RouterRecorder recorder_;
  std::shared_ptr<Router> router_;
};

TEST_F(CallIntentsTest, RedialledMeetingJoinsOnTheSameEntryWithItsOrTheDefaultAccount) {
  struct Case {
    EUKAccountIDRef eventAccount;
    const char* handle;
    const char* placedOn;
  };
  const Case cases[] = {
      {kAccountB, kCallID, "222"},
      {kRemoved, kCallID, "111"},
      {kAccountB, "0F8FAD5B-D9CB-469F-A165-70867728950E", "222"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    recorder_.calls.clear();
    recorder_.callIDs.clear();
    record(Event{c.eventAccount, Event::Meeting{"https://vosk.example.test/abc-defg-hij"}});
    const auto activity = CallActivity({c.handle}, "INStartAudioCallIntent");
    EXPECT_TRUE(router_->canContinueUserActivity(activity));
    EXPECT_EQ(router_->targetAccountForUserActivity(activity), c.eventAccount->identifier());
    EXPECT_TRUE(router_->continueUserActivity(activity, nullptr));
    ASSERT_EQ(recorder_.calls.size(), 1u);
    EXPECT_EQ(recorder_.calls[0].account->identifier(), c.placedOn);
    EXPECT_EQ(recorder_.callIDs, std::vector<std::string>{kCallID});
    auto* info = dynamic_cast<const QEMMeetingCodeResolveInfo*>(recorder_.calls[0].resolveInfo.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->meetingCode(), "abc-defg-hij");
    EXPECT_EQ(info->source(), 5);
    EXPECT_EQ(recorder_.calls[0].options->callType(), 2);
    EXPECT_EQ(recorder_.calls[0].options->clientID(), 3);
    EXPECT_EQ(recorder_.calls[0].options->startUpEventCode(), 4);
  }
}

TEST_F(CallIntentsTest, RefusedActivitiesShowWhyAndAnswerFalse) {
  record(Event{kAccountB, Event::Meeting{"https://elsewhere.example.test/abc"}});
  struct Case {
    const char* name;
    platform::app::UserActivity activity;
    bool snackbar;
  };
  const Case cases[] = {
      {"e-mail handle", CallActivity({"someone@example.test"}), true},
      {"phone number handle", CallActivity({"+15550100"}), true},
      {"unknown call id", CallActivity({"11111111-2222-3333-4444-555555555555"}), true},
      {"meeting url without resolve info", CallActivity({kCallID}), true},
      {"no interaction", platform::app::UserActivity{"INStartCallIntent", "", {}}, false},
      {"no handle", CallActivity({}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.snackbars->shown.clear();
    EXPECT_FALSE(router_->continueUserActivity(c.activity, nullptr));
    EXPECT_TRUE(recorder_.calls.empty());
    if (!c.snackbar) {
      EXPECT_TRUE(recorder_.snackbars->shown.empty());
      continue;
    }
    ASSERT_EQ(recorder_.snackbars->shown.size(), 1u);
    EXPECT_EQ(recorder_.snackbars->shown[0],
              (std::pair<std::string, int64_t>{"Couldn't make the call for some reason", 1}));
  }
  EXPECT_FALSE(router_->canContinueUserActivity(CallActivity({"someone@example.test"})));
  EXPECT_EQ(router_->targetAccountForUserActivity(CallActivity({"someone@example.test"})), std::nullopt);
}

TEST_F(CallIntentsTest, DirectedCalls) {
  struct Case {
    const char* name;
    bool possible;
    EUKAccountIDRef account;
    bool answer;
    std::optional<std::pair<std::string, int64_t>> snackbar;
    size_t calls;
  };
  const Case cases[] = {
      {"not possible here", false, kAccountB, true,
       std::pair<std::string, int64_t>{
           "You can't place this call from Recents. Tap \"New meeting\" and start an instant meeting instead.", 2},
       0},
      {"account removed", true, kRemoved, false,
       std::pair<std::string, int64_t>{"Sign in with the correct Zintra account and try again", 1}, 0},
      {"signed in", true, kAccountB, true, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.snackbars->shown.clear();
    recorder_.calls.clear();
    recorder_.impressions.clear();
    recorder_.directCallsPossible = c.possible;
    record(Event{c.account, Event::DirectedCall{{"m-1", "m-2"}, "conv-7"}});
    EXPECT_EQ(router_->continueUserActivity(CallActivity({kCallID}), nullptr), c.answer);
    if (c.snackbar) {
      ASSERT_EQ(recorder_.snackbars->shown.size(), 1u);
      EXPECT_EQ(recorder_.snackbars->shown[0], *c.snackbar);
    } else {
      EXPECT_TRUE(recorder_.snackbars->shown.empty());
    }
    ASSERT_EQ(recorder_.calls.size(), c.calls);
    if (!c.possible) {
      EXPECT_EQ(recorder_.impressions, (std::vector<std::pair<std::string, int64_t>>{{"111", 10097}}));
    }
    if (c.calls) {
      EXPECT_EQ(recorder_.calls[0].account->identifier(), "222");
      auto* info = dynamic_cast<const QEMCallingContactResolveInfo*>(recorder_.calls[0].resolveInfo.get());
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->conversationID(), std::optional<std::string>("conv-7"));
      EXPECT_EQ(info->contacts().size(), 2u);
    }
  }
}

TEST_F(CallIntentsTest, WipeoutEntriesAndMissingAccountsAreNotCalled) {
  record(Event{kAccountB, Event::AccountWipeout{}});
  EXPECT_FALSE(router_->continueUserActivity(CallActivity({kCallID}), nullptr));
  record(Event{kAccountB, Event::Meeting{"https://vosk.example.test/abc"}});
  recorder_.foreground.clear();
  recorder_.active.clear();
  EXPECT_FALSE(router_->continueUserActivity(CallActivity({kCallID}), nullptr));
  EXPECT_TRUE(recorder_.calls.empty());
}

}  // namespace call_intents_test
