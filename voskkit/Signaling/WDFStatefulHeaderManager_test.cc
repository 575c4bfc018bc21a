// Meeting token parsing, ordering and expiry.

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"
#include "voskkit/Signaling/WDFToken.h"

namespace {

using platform::dispatch::MainRunLoop;

class HeaderManagerEvents : public PSObject {
 public:
  std::vector<std::string> names;
};

TEST(WDFTokenTest, ParsesTimestampAndCookieOrSaysWhyNot) {
  struct Case {
    const char* header;
    std::optional<WDFTokenParseError> error;
    int64_t timestamp;
    const char* cookie;
  };
  const Case cases[] = {
      {"1700000000123;abc=def", std::nullopt, 1700000000123, "abc=def"},
      {"-5;c", std::nullopt, -5, "c"},
      {"12.9;c", std::nullopt, 12, "c"},
      {"7;", std::nullopt, 7, ""},
      {"", WDFTokenParseError::kInvalidHeader, 0, ""},
      {"123", WDFTokenParseError::kInvalidHeader, 0, ""},
      {"1;a;b", WDFTokenParseError::kInvalidHeader, 0, ""},
      {";cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
      {"abc;cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
      {"12x;cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
      {"nan;cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
      {"inf;cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
      {"9.3e18;cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
      {"-1e300;cookie", WDFTokenParseError::kInvalidTimestamp, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    WDFTokenParseError error = WDFTokenParseError::kInvalidHeader;
    std::optional<WDFToken> token = WDFTokenWithHeader(c.header, &error);
    ASSERT_EQ(token.has_value(), !c.error.has_value());
    if (token) {
      EXPECT_EQ(token->token, c.header);
      EXPECT_EQ(token->timestamp, c.timestamp);
      EXPECT_EQ(token->cookie, c.cookie);
    } else {
      EXPECT_EQ(error, *c.error);
    }
  }
}

TEST(WDFTokenTest, MalformedHeadersAreLoggedByLengthOnly) {
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  for (const char* header : {"secret-cookie", "1;secret-cookie;2", "zz;secret-cookie"}) {
    EXPECT_FALSE(WDFTokenWithHeader(header, nullptr).has_value());
  }
  auto manager = WDFStatefulHeaderManagerImpl::make();
  EXPECT_TRUE(manager->replaceToken("x;secret-cookie").has_value());
  ASSERT_FALSE(manager->replaceToken("5;secret-cookie").has_value());
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  ASSERT_GT(logs->count(), 0u);
  for (const auto& message : logs->messages()) {
    EXPECT_EQ(message->formattedString().value_or("").find("secret"), std::string::npos) << *message->formattedString();
  }
}

TEST(WDFStatefulHeaderManagerTest, KeepsOnlyNewerTokensAndPublishesEachChange) {
  platform::storage::NotificationCenter center;
  auto manager = WDFStatefulHeaderManagerImpl::make(&center);
  auto events = std::make_shared<HeaderManagerEvents>();
  manager->addSubscriber(events, WDFTokenChangedEvent::staticEventClass(),
                         [events](const std::shared_ptr<PSObject>&, const PSEventRef& event) {
                           events->names.push_back(event->eventClass().name);
                         });
  EXPECT_FALSE(manager->replaceToken("0;zero").has_value());
  EXPECT_FALSE(manager->replaceToken("-4;negative").has_value());
  EXPECT_FALSE(manager->currentToken().has_value()) << "no token until a positive timestamp";
  std::vector<int64_t> stored;
  for (const char* header : {"5;a", "3;b", "5;c", "6;d"}) {
    EXPECT_FALSE(manager->replaceToken(header).has_value());
    stored.push_back(manager->currentToken()->timestamp);
  }
  EXPECT_EQ(stored, (std::vector<int64_t>{5, 5, 5, 6}));
  EXPECT_EQ(manager->currentToken()->cookie, "d");
  EXPECT_EQ(manager->replaceToken("9;x;y"), WDFTokenParseError::kInvalidHeader);
  EXPECT_EQ(manager->currentToken()->token, "6;d");
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(events->names.size(), 2u);
}

// Expiry counts 120 s on the monotonic clock from receipt, so a device whose
// wall clock is far ahead of the token's timestamp does not see every token
// as expired.
TEST(WDFStatefulHeaderManagerTest, TokenExpiresOnlyAfter120SecondsFromReceipt) {
  platform::dispatch::ScopedManualClock clock;
  platform::storage::NotificationCenter center;
  auto manager = WDFStatefulHeaderManagerImpl::make(&center);
  auto events = std::make_shared<HeaderManagerEvents>();
  manager->addSubscriber(events, WDFTokenExpiredEvent::staticEventClass(),
                         [events](const std::shared_ptr<PSObject>&, const PSEventRef& event) {
                           events->names.push_back(event->eventClass().name);
                         });
  auto foreground = [&] {
    center.post(platform::storage::kApplicationWillEnterForegroundNotification);
    MainRunLoop::runUntilIdle();
  };
  foreground();
  EXPECT_TRUE(events->names.empty()) << "no token, nothing to expire";

  // A timestamp of 1999 ms, long before the device's wall time.
  ASSERT_FALSE(manager->replaceToken("1999;cookie").has_value());
  foreground();
  EXPECT_TRUE(events->names.empty());
  clock->advance(std::chrono::seconds(120));
  foreground();
  EXPECT_TRUE(events->names.empty());
  clock->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(manager->currentToken()->isExpired());
  foreground();
  EXPECT_EQ(events->names.size(), 1u);

  // A newer token restarts the count.
  ASSERT_FALSE(manager->replaceToken("2000;cookie").has_value());
  EXPECT_FALSE(manager->currentToken()->isExpired());
}

}  // namespace
