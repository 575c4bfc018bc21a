#include <gtest/gtest.h>

#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterTestSupport.h"

namespace suggestions_test {

const EUKAccountIDRef kSuggestionAccount = EUKTumoAccountID::accountIDWithTumoID("111");

platform::app::UserActivity Suggestion(const char* type, std::optional<std::string> code = std::nullopt,
                                       std::optional<std::string> account = std::nullopt) {
  platform::app::UserActivity activity;
  activity.activityType = type;
  if (code) activity.userInfo[kTUOSuggestionMeetingCodeKey] = *code;
  if (account) activity.userInfo[kTUOSuggestionAccountIDKey] = *account;
  return activity;
}

class SiriSuggestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_.foreground = {kSuggestionAccount};
    recorder_.active = {kSuggestionAccount};
    router_ = recorder_.makeRouter();
  }
  RouterRecorder recorder_;
  std::shared_ptr<CallsAppRouterGuestRegistrationServiceImpl> router_;
};

TEST_F(SiriSuggestionsTest, EachSuggestionRunsItsActionForTheDefaultAccount) {
  // A new meeting: call type 1, client 3, start-up event 5, transition 1.
  ASSERT_TRUE(router_->canContinueUserActivity(Suggestion(kTUOSuggestionCreateMeetingActivityType)));
  EXPECT_TRUE(router_->continueUserActivity(Suggestion(kTUOSuggestionCreateMeetingActivityType), nullptr));
  ASSERT_EQ(recorder_.calls.size(), 1u);
  EXPECT_TRUE(dynamic_cast<const QEMNewMeetingResolveInfo*>(recorder_.calls[0].resolveInfo.get()));
  EXPECT_EQ(recorder_.calls[0].options->callType(), 1);
  EXPECT_EQ(recorder_.calls[0].options->startUpEventCode(), 5);

  EXPECT_TRUE(router_->continueUserActivity(Suggestion(kTUOSuggestionUseMeetingCodeActivityType, std::nullopt, "111"),
                                            nullptr));
  EXPECT_EQ(recorder_.meetingCodeEntries, 1);

  // A given meeting goes through the web host's "/lookup/" link.
  EXPECT_TRUE(router_->continueUserActivity(Suggestion(kTUOSuggestionJoinMeetingActivityType, "abc-defg-hij"), nullptr));
  ASSERT_EQ(recorder_.calls.size(), 2u);
  auto* info = dynamic_cast<const QEMMeetingCodeResolveInfo*>(recorder_.calls[1].resolveInfo.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->meetingCode(), "abc-defg-hij");
  EXPECT_TRUE(info->allowTreatAsAlias());

  std::vector<int64_t> suggestionImpressions;
  for (const auto& [account, code] : recorder_.impressions) {
    if (code >= 5985 && code <= 5987) suggestionImpressions.push_back(code);
  }
  EXPECT_EQ(suggestionImpressions, (std::vector<int64_t>{5985, 5986, 5987}));
  EXPECT_TRUE(recorder_.snackbars->shown.empty());
}

// The host is told the activity was taken even when the suggestion failed:
// the user already saw why.
TEST_F(SiriSuggestionsTest, FailuresAreShownAndStillTaken) {
  struct Case {
    platform::app::UserActivity activity;
    const char* why;
  };
  const Case cases[] = {
      {Suggestion(kTUOSuggestionCreateMeetingActivityType, std::nullopt, "222"), "another account"},
      {Suggestion(kTUOSuggestionJoinMeetingActivityType, "abc/../x?y#z"), "a hostile code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    recorder_.snackbars->shown.clear();
    EXPECT_TRUE(router_->continueUserActivity(c.activity, nullptr));
    EXPECT_TRUE(recorder_.calls.empty());
    ASSERT_EQ(recorder_.snackbars->shown.size(), 1u);
    EXPECT_EQ(recorder_.snackbars->shown[0], (std::pair<std::string, int64_t>{"Unable to perform action", 2}));
  }
  EXPECT_EQ(router_->targetAccountForUserActivity(cases[0].activity), std::optional<std::string>("222"));
  // A join suggestion without a code is no suggestion.
  EXPECT_FALSE(router_->canContinueUserActivity(Suggestion(kTUOSuggestionJoinMeetingActivityType)));
}

}  // namespace suggestions_test
