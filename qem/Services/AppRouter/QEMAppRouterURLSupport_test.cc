#include "qem/Services/AppRouter/QEMAppRouterURLSupport.h"

#include <gtest/gtest.h>

#include "qem/Services/AppRouter/QEMGuestAppMapping.h"
#include "qem/Services/AppRouter/QEMLinkSource.h"

using platform::app::URL;

namespace {

TEST(QEMAppRouterURLSupportTest, ClaimKeys) {
  struct Case {
    const char* url;
    std::optional<std::string> key;
  } cases[] = {
      {"https://Host/abc", "host/abc"},
      {"https://host/path#Frag", "host/path/#Frag"},
      {"https://host/path/#Frag", "host/path/#Frag"},
      {"https://host#f", "host/#f"},
      {"https://MEET.zintra.com/Abc-Defg/?x=1", "meet.zintra.com/abc-defg"},
      {"https://meet.zintra.com", "meet.zintra.com"},
      {"https://meet.zintra.com/", "meet.zintra.com/"},
      {"https://h/a%20b", "h/a b"},
      {"zintrameet:join", std::nullopt},
      {"/relative", std::nullopt},
      {"not a url", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QEMURLMapKeyForURL(URL{c.url}), c.key) << c.url;
}

TEST(QEMAppRouterURLSupportTest, HashedUserIDIsTheLastHuidItem) {
  EXPECT_EQ(QEMHashedUserIDFromURL(URL{"https://h/?HUID=abc&x=1"}), "abc");
  EXPECT_EQ(QEMHashedUserIDFromURL(URL{"https://h/?huid=a&Huid=b"}), "b");
  EXPECT_EQ(QEMHashedUserIDFromURL(URL{"https://h/?x=huid"}), std::nullopt);
  EXPECT_EQ(QEMHashedUserIDFromURL(URL{"https://h/?huid"}), std::nullopt);
  EXPECT_EQ(QEMHashedUserIDFromURL(URL{"https://h/"}), std::nullopt);
}

TEST(QEMAppRouterURLSupportTest, StrippingRemovesOnlyHuidItems) {
  struct Case {
    const char* url;
    const char* stripped;
  } cases[] = {
      {"https://h/p?HUID=abc&x=1", "https://h/p?x=1"},
      {"https://h/p?huid=abc", "https://h/p"},
      {"https://h/p?a=%26&huid=1&b#frag", "https://h/p?a=%26&b#frag"},
      {"https://h/p?huid=1&huid=2", "https://h/p"},
      {"https://h/p?x=1", "https://h/p?x=1"},
      {"https://h/p", "https://h/p"},
  };
  for (const auto& c : cases) EXPECT_EQ(QEMStripURL(URL{c.url}), URL{c.stripped}) << c.url;
}

TEST(QEMAppRouterURLSupportTest, GuestsMapToTabsAndAvailability) {
  using namespace qem_router_deps;
  struct Case {
    int32_t guest;
    QEMHostTab tab;
    int64_t availability;
  } cases[] = {{0, QEMHostTabMail, 1}, {1, QEMHostTabChat, 2}, {2, QEMHostTabGroups, 2},
               {3, QEMHostTabGroups, 2}, {4, QEMHostTabCalls, 3}, {5, QEMHostTabNone, 0},
               {-1, QEMHostTabNone, 0}, {42, QEMHostTabNone, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(QEMHostTabForGuest(c.guest), c.tab) << c.guest;
    EXPECT_EQ(AvailabilityIdentifierForGuest(c.guest), c.availability) << c.guest;
  }
}

TEST(QEMLinkSourceTest, EqualityHashAndDescription) {
  QEMLinkSource a = QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp);
  QEMLinkSource b(QEMLinkSourceTypeInApp, QEMLinkSource::Options{});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.hash(), 64u);
  QEMLinkSource withSource(QEMLinkSourceTypeExternal, QEMLinkSource::Options{{QEMLinkSourceOptionsSourceApplicationKey, "com.x"}});
  EXPECT_FALSE(withSource == QEMLinkSource(QEMLinkSourceTypeExternal, std::nullopt));
  EXPECT_NE(withSource.description().find(", type: 1, options: {QEMLinkSourceOptionsSourceApplicationKey = com.x; }"),
            std::string::npos);
}

}  // namespace
