#include "orvandakit/Services/Calendar/API/CalendarEntry.h"

#include <gtest/gtest.h>

#include "platform/storage/StrictJson.h"

namespace {

TEST(CalendarEntryTest, RoundTripWritesOnlyPresentOptionals) {
  const CalendarEntry bare{"event-1", std::nullopt, std::nullopt};
  EXPECT_EQ(bare.toJson().getMemberNames(), std::vector<std::string>{"id"});
  const CalendarEntry full{"event-1", "abc-defg-hij", "https://vosk.example/abc-defg-hij"};
  for (const CalendarEntry& entry : {bare, full}) {
    auto decoded = CalendarEntry::fromJson(entry.toJson());
    ASSERT_TRUE(decoded.ok()) << decoded.status();
    EXPECT_EQ(*decoded, entry);
  }
}

TEST(CalendarEntryTest, DecodeRules) {
  struct Case {
    const char* json;
    bool ok;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {R"({"id":"e"})", true, std::nullopt},
      {R"({"id":"e","meetingCode":null,"meetingURL":null})", true, std::nullopt},
      {R"({"id":"e","meetingCode":"abc","title":"ignored"})", true, "abc"},
      {R"({"meetingCode":"abc"})", false, std::nullopt},
      {R"({"id":null})", false, std::nullopt},
      {R"({"id":7})", false, std::nullopt},
      {R"({"id":"e","meetingCode":7})", false, std::nullopt},
      {R"({"id":"e","meetingURL":true})", false, std::nullopt},
      {R"(["e"])", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto json = platform::storage::parseStrictJson(c.json);
    ASSERT_TRUE(json);
    auto decoded = CalendarEntry::fromJson(*json);
    ASSERT_EQ(decoded.ok(), c.ok) << decoded.status();
    if (c.ok) {
      EXPECT_EQ(decoded->meetingCode, c.code);
    }
  }
}

}  // namespace
