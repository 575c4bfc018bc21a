#include "app/Application/Join/QEMMeetingLink.h"

#include <gtest/gtest.h>

namespace {

TEST(QEMMeetingLinkTest, TakesTheOneCodeOfALinkOfTheWebHost) {
  const std::string tooLong(65, 'a');
  const std::string longest(64, 'a');
  struct Case {
    std::string link;
    std::optional<std::string> code;
  } cases[] = {
      {"https://meet.example/abc-defg-hij", "abc-defg-hij"},
      {"HTTPS://Meet.Example/abc-defg-hij/", "abc-defg-hij"},
      {"http://meet.example/abc?authuser=1#x", "abc"},
      {"https://meet.example/" + longest, longest},
      {"https://meet.example/" + tooLong, std::nullopt},
      {"https://other.example/abc", std::nullopt},
      {"https://meet.example.evil/abc", std::nullopt},
      {"https://user@meet.example/abc", std::nullopt},
      {"https://meet.example:8443/abc", std::nullopt},
      {"ftp://meet.example/abc", std::nullopt},
      {"meet.example/abc", std::nullopt},
      {"https://meet.example/", std::nullopt},
      {"https://meet.example", std::nullopt},
      {"https://meet.example/a/b", std::nullopt},
      {"https://meet.example/../etc", std::nullopt},
      {"https://meet.example/abc%20d", std::nullopt},
      {"https://meet.example/ab c", std::nullopt},
      {std::string("https://meet.example/ab\0c", 25), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const auto parsed = QEMParseMeetingLink(c.link, "meet.example");
    EXPECT_EQ(parsed.meetingCode, c.code);
    EXPECT_EQ(parsed.error.has_value(), !c.code.has_value());
    if (parsed.error) {
      // The message never carries control bytes of the outside text.
      for (char ch : *parsed.error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
    }
  }
  EXPECT_EQ(QEMMeetingLinkForCode("meet.example", "abc"), "https://meet.example/abc");
}

}  // namespace
