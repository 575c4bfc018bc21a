#include "platform/network/HttpMessage.h"

#include <gtest/gtest.h>

#include "platform/network/HttpCookie.h"

namespace platform::network {
namespace {

TEST(UrlTest, ParsesAbsoluteUrls) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    std::optional<uint16_t> port;
    const char* rest;
  } cases[] = {
      {"https://Meet.Example.COM/a?b=1", "https", "meet.example.com", std::nullopt, "/a?b=1"},
      {"http://user:pw@host:8080", "http", "host", 8080, ""},
      {"https://[::1]:443/x", "https", "[::1]", 443, "/x"},
      {"https://evil.com#@good.com/", "https", "evil.com", std::nullopt, "#@good.com/"},
      {"https://good.com.evil.com/", "https", "good.com.evil.com", std::nullopt, "/"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(c.scheme, url->scheme) << c.text;
    EXPECT_EQ(c.host, url->host) << c.text;
    EXPECT_EQ(c.port, url->port) << c.text;
    EXPECT_EQ(c.rest, url->pathAndQuery) << c.text;
  }
  for (const char* bad : {"", "example.com", "://x", "https://", "https://:80/", "https://h:99999/", "https://h:8a",
                          "https://[::1/", "1http://x", "https://a b/"}) {
    EXPECT_FALSE(Url::parse(bad)) << bad;
  }
}

TEST(HttpHeadersTest, NamesAreCaseInsensitive) {
  HttpHeaders headers;
  headers.add("Set-Cookie", "a=1");
  headers.add("set-cookie", "b=2");
  headers.add("Other", "x");
  EXPECT_EQ((std::vector<std::string>{"a=1", "b=2"}), headers.getAll("SET-COOKIE"));
  headers.set("SET-cookie", "c=3");
  EXPECT_EQ(std::vector<std::string>{"c=3"}, headers.getAll("Set-Cookie"));
  headers.remove("other");
  EXPECT_FALSE(headers.get("Other"));
  EXPECT_EQ(1u, headers.fields().size());
}

TEST(HttpCookieTest, ParsesSetCookieAndMatchesDomains) {
  auto cookie = parseSetCookie(" NID = abc ; Path=/; Domain=.Example.com; Secure; HttpOnly");
  ASSERT_TRUE(cookie);
  EXPECT_EQ("NID", cookie->name);
  EXPECT_EQ("abc", cookie->value);
  EXPECT_EQ("example.com", cookie->domain);
  EXPECT_TRUE(cookie->secure);
  EXPECT_EQ("", parseSetCookie("NID=")->value);
  EXPECT_FALSE(parseSetCookie("novalue"));
  EXPECT_FALSE(parseSetCookie("=x"));

  EXPECT_TRUE(cookieDomainMatches("www.example.com", "example.com"));
  EXPECT_TRUE(cookieDomainMatches("example.com", "example.com"));
  EXPECT_FALSE(cookieDomainMatches("badexample.com", "example.com"));
  EXPECT_FALSE(cookieDomainMatches("example.com", "www.example.com"));
  EXPECT_TRUE(cookieDomainMatches("anything", ""));
}

}  // namespace
}  // namespace platform::network
