#include "qem/Libraries/FileKit/QEMURLComponents.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(QEMURLComponentsTest, ParsesTheParts) {
  auto c = QEMURLComponents::parse("https://user@Host.example:8080/a%20b/c/?x=1&y#Frag");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->scheme(), "https");
  EXPECT_EQ(c->host(), "Host.example");
  EXPECT_EQ(c->port(), "8080");
  EXPECT_EQ(c->percentEncodedPath(), "/a%20b/c/");
  EXPECT_EQ(c->path(), "/a b/c/");
  EXPECT_EQ(c->pathWithoutTrailingSlash(), "/a b/c");
  EXPECT_EQ(c->percentEncodedQuery(), "x=1&y");
  EXPECT_EQ(c->fragment(), "Frag");
  EXPECT_EQ(c->string(), "https://user@Host.example:8080/a%20b/c/?x=1&y#Frag");
}

TEST(QEMURLComponentsTest, RefusesInvalidText) {
  for (const char* text : {"https://a.com/a b", "https://a.com/%zz", "https://a.com/%2", "https://a.com:80x/",
                           "https://a.com/#a#b", "https://a.com/\x01", "https://a.com/<x>", "https://a.com/\xC3\xA9",
                           "https://[zz]/"}) {
    EXPECT_FALSE(QEMURLComponents::parse(text)) << text;
  }
  for (const char* text : {"", "mailto:a@b.c", "zintrameet:", "/relative?q", "https://[::1]:443/", "a:b"}) {
    EXPECT_TRUE(QEMURLComponents::parse(text)) << text;
  }
}

TEST(QEMURLComponentsTest, QueryItemsDecodeAndValuelessItemsHaveNoValue) {
  auto c = QEMURLComponents::parse("x://h/?a=1%262&b&=e&c=");
  ASSERT_TRUE(c);
  auto items = c->queryItems();
  ASSERT_TRUE(items);
  std::vector<QEMURLQueryItem> expected = {{"a", "1&2"}, {"b", std::nullopt}, {"", "e"}, {"c", ""}};
  EXPECT_EQ(*items, expected);
  EXPECT_FALSE(QEMURLComponents::parse("x://h/")->queryItems());
}

TEST(QEMURLComponentsTest, SettingItemsEscapesSeparatorsSoTheyRoundTrip) {
  auto c = QEMURLComponents::parse("x://h/p");
  std::vector<QEMURLQueryItem> items = {{"k&=", "v&w=x+y#z %"}, {"plain", "a-b_c.d~e/f?g:h@"}};
  c->setQueryItems(items);
  EXPECT_EQ(c->percentEncodedQuery(), "k%26%3D=v%26w%3Dx%2By%23z%20%25&plain=a-b_c.d~e/f?g:h@");
  auto reparsed = QEMURLComponents::parse(c->string());
  ASSERT_TRUE(reparsed);
  EXPECT_EQ(*reparsed->queryItems(), items);
  c->setQueryItems(std::nullopt);
  EXPECT_EQ(c->string(), "x://h/p");
}

TEST(QEMURLComponentsTest, LeadingIntegerValue) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"1", 1}, {"  -42abc", -42}, {"+7", 7}, {"abc", 0}, {"", 0},
               {"99999999999999999999", std::numeric_limits<int64_t>::max()},
               {"-99999999999999999999", std::numeric_limits<int64_t>::min()}};
  for (const auto& c : cases) EXPECT_EQ(QEMLeadingIntegerValue(c.text), c.value) << c.text;
}

}  // namespace
