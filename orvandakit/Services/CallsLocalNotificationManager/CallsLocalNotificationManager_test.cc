#include "orvandakit/Services/CallsLocalNotificationManager/CallsLocalNotificationManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CallsLocalNotificationManagerTest, PostsOnlyWhenAuthorisedAndRemovesByIdentifier) {
  auto center = std::make_shared<LocalNotificationCenter>();
  CallsLocalNotificationManagerImpl manager(center);
  auto refused = manager.postKnockingNotification("", "Someone wants to join.", 0, "Standup", "Standup");
  ASSERT_TRUE(refused.result() && refused.result()->isFailure());
  EXPECT_TRUE(IsCallsLocalNotificationNotAuthorized(refused.result()->error()));
  EXPECT_TRUE(center->delivered().empty());

  center->setAuthorized(true);
  const struct {
    const char* title;
    std::optional<std::string> callTitle;
    const char* identifier;
    const char* expected;
  } cases[] = {
      {"Given", "Standup", "a", "Given"},
      {"", "%@ {0} Standup", "b", "Your call: %@ {0} Standup"},
      {"", "", "c", "Your call"},
      {"", std::nullopt, "d", "Your call"},
  };
  for (const auto& c : cases) {
    auto posted = manager.postKnockingNotification(c.title, "body", 0, c.identifier, c.callTitle);
    ASSERT_TRUE(posted.result() && posted.result()->isSuccess());
    EXPECT_EQ(center->delivered().back().title, c.expected);
    EXPECT_EQ(center->delivered().back().categoryIdentifier, "vosk_knocking");
  }
  manager.removeDeliveredNotifications("b");
  ASSERT_EQ(center->delivered().size(), 3u);
  for (const auto& n : center->delivered()) EXPECT_NE(n.identifier, "b");
}

}  // namespace
