#include <gtest/gtest.h>

#include "accounts/core/URL/OIVStaticMapParams.h"
#include "accounts/core/URL/OIVURLUtilities.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

using Origin = OIVURLInputOrigin;
using Params = std::map<std::string, std::vector<std::string>>;
const std::optional<std::string> kNone;

struct SchemeCase {
  std::string input;
  Origin origin;
  std::optional<std::string> expected;
};

TEST(URLUtilitiesTest, FixedScheme) {
  const SchemeCase cases[] = {
      {"", Origin::Outside, ""},
      {"https://a.example/x", Origin::Outside, "https://a.example/x"},
      {"HTTPS://a.example", Origin::Outside, "HTTPS://a.example"},
      {"http://a.example/x", Origin::Outside, "https://a.example/x"},
      {"HTTP://a.example", Origin::Outside, "https://a.example"},
      {"Http:a", Origin::Outside, "https:a"},
      {"a.example/path", Origin::Outside, "https:a.example/path"},
      {"//a.example/path", Origin::Outside, "https://a.example/path"},
      {"file:///etc/passwd", Origin::Outside, kNone},
      {"FILE:///etc/passwd", Origin::Outside, kNone},
      {"file:///tmp/x", Origin::Internal, "file:///tmp/x"},
      {"a b", Origin::Outside, kNone},
      {"javascript:alert(1)", Origin::Outside, "https:javascript:alert(1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OIVFixedSchemeURLWithString(c.input, c.origin), c.expected) << c.input;
  }
  EXPECT_EQ(OIVFixScheme("http://a.example"), "https://a.example");
}

TEST(URLUtilitiesTest, OnlyHttpsLinksOpenFromOutsideData) {
  const std::pair<std::string, bool> cases[] = {
      {"https://a.example/x", true},   {"HTTPS://a.example", true}, {"http://a.example", false},
      {"file:///etc/passwd", false},   {"https://", false},         {"https:/a.example", false},
      {"javascript:alert(1)", false},  {"tel:+1", false},           {"https://a.example/a b", false},
      {"https://user@a.example", true}, {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(OIVURLMayOpenFromOutsideData(url), allowed) << url;
}

TEST(URLUtilitiesTest, AddOrReplaceQueryParam) {
  struct Case {
    std::string url, name;
    std::optional<std::string> value, expected;
  };
  const Case cases[] = {
      {"https://a.example/p?a=1&b=1", "b", "2", "https://a.example/p?a=1&b=2"},
      {"https://a.example/p?a=1&b=1", "c", kNone, "https://a.example/p?a=1&b=1&c="},
      {"https://a.example/p", "a", "1", "https://a.example/p?a=1"},
      {"https://a.example/p?", "a", "1", "https://a.example/p?a=1"},
      {"https://a.example/p?flag&x=1", "flag", "on", "https://a.example/p?flag=on&x=1"},
      {"https://a.example/p?a=1&a=2", "a", "3", "https://a.example/p?a=3&a=3"},
      {"https://a.example/p?a=1#frag", "b", "2", "https://a.example/p?a=1&b=2"},
      {"https://a.example/p#frag", "b", "2", "https://a.example/p?b=2"},
      // The fragment starts at the first "#"; a "?" after it is not the query.
      {"https://h/#f?x", "zk", "v1", "https://h/?zk=v1"},
      {"https://h/?a=1#f?zk=0", "zk", "v1", "https://h/?a=1&zk=v1"},
      {"https://a.example/p", "a", "x y", kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OIVURLWithOriginalURLByAddingOrReplacingQueryParam(c.url, c.name, c.value), c.expected) << c.url;
  }
}

TEST(URLUtilitiesTest, ParameterDictionary) {
  EXPECT_EQ(OIVURLGetParameterDictionary("https://a.example/p?a=1&a=2&flag"),
            (Params{{"a", {"1", "2"}}, {"flag", {""}}}));
  EXPECT_EQ(OIVURLGetParameterDictionary("https://a.example/p?q=%20x=y"), (Params{{"q", {"%20x=y"}}}));
  EXPECT_EQ(OIVURLGetParameterDictionary("https://a.example/p?a=1#f=2"), (Params{{"a", {"1"}}}));
  EXPECT_EQ(OIVURLGetParameterDictionary("https://a.example/p"), std::nullopt);
  EXPECT_EQ(OIVURLGetParameterDictionary("https://a.example/p?"), std::nullopt);
  EXPECT_EQ(OIVURLGetParameterDictionary("https://h/#f?x=1"), std::nullopt);
}

TEST(URLUtilitiesTest, TelephoneURLs) {
  EXPECT_EQ(OIVTelUrlWithNumber("+1 (650) 555-0100"), "tel:+16505550100");
  EXPECT_EQ(OIVTelPromptUrlWithNumber("+1 (650) 555-0100"), "telprompt:+16505550100");
  EXPECT_EQ(OIVTelUrlWithNumber("call me; rm -rf"), "tel:");
}

class StaticMapTest : public ::testing::Test {
 protected:
  StaticMapTest() {
    settings_.endpoint = "https://maps.example/staticmap";
    settings_.screenScale = 3.0;
  }
  OIVStaticMapSettings settings_;
};

TEST_F(StaticMapTest, FromParams) {
  OIVStaticMapParams params({200.7, 100.2}, "KEY");
  params.center = {37.5, -122.25};
  params.displayingMarker = true;
  EXPECT_EQ(OIVStaticMapWithParams(params, settings_),
            "https://maps.example/staticmap?center=37.500000,-122.250000&size=200x100&scale=2&zoom=12&"
            "userloc=false&pin=red%7C37.500000,-122.250000&key=KEY");

  OIVStaticMapParams visible({10, 20}, "KEY");
  visible.visibleHiLocation = {1, 2};
  visible.visibleLoLocation = {3, 4};
  visible.displayingMarker = true;  // no location: no marker
  visible.displayingUserLocation = true;
  visible.markersString = "m1";
  settings_.screenScale = 1.0;
  EXPECT_EQ(OIVStaticMapWithParams(visible, settings_),
            "https://maps.example/staticmap?size=10x20&scale=1&visible=1.000000,2.000000&visible=3.000000,4.000000&"
            "userloc=true&markers=m1&key=KEY");

  OIVStaticMapParams address({10, 10}, "KEY");
  address.address = "1 Main St";
  EXPECT_EQ(OIVStaticMapWithParams(address, settings_),
            "https://maps.example/staticmap?center=1%20Main%20St&size=10x10&scale=1&zoom=12&userloc=false&key=KEY");
}

TEST_F(StaticMapTest, FixedOrderVariantsAndDefaultKey) {
  EXPECT_EQ(OIVStaticMapUrlWithSizeCenteredOnCoordinate({50, 60}, {1, 2}, true, false, 9, std::nullopt, settings_),
            "https://maps.example/staticmap?center=1.000000,2.000000&size=50x60&scale=2&zoom=9&userloc=false&key=" +
                settings_.defaultKey + "&pin=red%7C1.000000,2.000000&");
  EXPECT_EQ(OIVStaticMapUrlWithSizeAddress({5, 5}, "a b", false, true, 3, "K", settings_),
            "https://maps.example/staticmap?center=a%20b&size=5x5&scale=2&zoom=3&userloc=true&key=K");
  EXPECT_EQ(OIVStaticMapUrlWithSizeMarkerString({5, 5}, true, "m", std::nullopt, settings_),
            "https://maps.example/staticmap?size=5x5&scale=2&sensor=true&markers=m&key=" + settings_.defaultKey);
}

TEST(StaticMapSettingsTest, DefaultsAndOverrides) {
  platform::storage::ScopedTemporaryHome home;
  auto defaults = platform::storage::UserDefaults::standard();
  EXPECT_EQ(OIVStaticMapSettings::current(defaults).defaultKey.size(), 39u);
  defaults->setString(OIVStaticMapSettings::kDefaultKeyKey, "deployment-key");
  EXPECT_EQ(OIVStaticMapSettings::current(defaults).defaultKey, "deployment-key");
}

}  // namespace
