#include "base/strings/percent_encoding.h"

#include <gtest/gtest.h>

namespace {

bool KeepLettersOnly(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

TEST(PercentEncodingTest, UnreservedTextStaysInItsPart) {
  struct Case {
    std::string_view text;
    std::string_view encoded;
  } cases[] = {
      {"abc-XYZ_0.9~", "abc-XYZ_0.9~"},
      {"a/b?c#d", "a%2Fb%3Fc%23d"},
      {"100% & more=", "100%25%20%26%20more%3D"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {std::string_view("a\0b", 3), "a%00b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strings::PercentEncodeUnreserved(c.text), c.encoded) << c.text;
}

TEST(PercentEncodingTest, CallersChooseWhatIsKept) {
  EXPECT_EQ(strings::PercentEncode("ab-1", KeepLettersOnly), "ab%2D%31");
}

}  // namespace
