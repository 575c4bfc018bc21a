#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

#include <gtest/gtest.h>

namespace {

TEST(MeetingUUIDTest, ParsesTheStandardFormOnly) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5bd9cb469fa16570867728950e", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
      {"0f8fad5b+d9cb-469f-a165-70867728950e", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto uuid = MeetingUUID::fromString(c.text);
    ASSERT_EQ(uuid.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(uuid->toString(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
      EXPECT_EQ(uuid->bytes()[0], 0x0F);
      EXPECT_EQ(uuid->bytes()[15], 0x0E);
    }
  }
}

TEST(CallParticipantTest, JsonWritesOnlyPresentNamesAndRefusesWrongTypes) {
  const CallParticipant full("tumo-1", "Ada Lovelace", "Ada", "https://example.test/a.png");
  auto decoded = CallParticipant::fromJson(full.toJson());
  ASSERT_TRUE(decoded.ok()) << decoded.status();
  EXPECT_EQ(decoded->displayName(), "Ada Lovelace");
  EXPECT_EQ(decoded->givenName(), "Ada");
  EXPECT_EQ(decoded->avatarURL(), "https://example.test/a.png");

  const CallParticipant bare("tumo-1", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(bare.toJson().getMemberNames(), std::vector<std::string>{"tumoID"});
  Json::Value wrong = full.toJson();
  wrong["givenName"] = 3;
  EXPECT_FALSE(CallParticipant::fromJson(wrong).ok());
}

}  // namespace
