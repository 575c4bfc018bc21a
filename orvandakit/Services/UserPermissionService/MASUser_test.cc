#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "orvandakit/Services/UserPermissionService/MASUser.h"

namespace {

MASUser sampleUser(std::vector<MASUser::OrganizationBackground> backgrounds = {},
                   std::optional<std::string> nativeClientID = std::nullopt) {
  return MASUser(true, false, true, false, true, false, true, MASUser::LogUploadPolicy::clientDecides,
                 MASUser::CloudDenoiserPolicy::off, MASUser::UpgradePath::appsIndividualUpgradePath,
                 std::move(backgrounds), {"Provider", "https://idp.example/.well-known", "client", nativeClientID}, true);
}

Json::Value parse(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

std::string write(const Json::Value& value) { return Json::FastWriter().write(value); }

TEST(MASUserTest, ConstructorArgumentOrderMapsToFields) {
  MASUser user(true, false, false, false, false, false, false, MASUser::LogUploadPolicy::always,
               MASUser::CloudDenoiserPolicy::unavailable, MASUser::UpgradePath::upgradePathUnspecified, {}, {}, false);
  EXPECT_TRUE(user.mayCreateMeetingSpace());
  MASUser toRoom(false, true, false, false, false, false, false, MASUser::LogUploadPolicy::always,
                 MASUser::CloudDenoiserPolicy::unavailable, MASUser::UpgradePath::upgradePathUnspecified, {}, {}, false);
  EXPECT_TRUE(toRoom.maySendToRoom());
  EXPECT_FALSE(toRoom.maySendRingInvites());
  MASUser ring(false, false, false, true, false, false, false, MASUser::LogUploadPolicy::always,
               MASUser::CloudDenoiserPolicy::unavailable, MASUser::UpgradePath::upgradePathUnspecified, {}, {}, false);
  EXPECT_TRUE(ring.maySendRingInvites());
  EXPECT_FALSE(ring.mayCreateMeetingDevice());
}

TEST(MASUserTest, EncodesEveryKeyAndRoundTrips) {
  MASUser user = sampleUser({{"a", "https://img/a={size}", "Beach"}});
  Json::Value json = parse(user.encodeJSON());
  EXPECT_EQ(json.size(), 13u);
  EXPECT_EQ(json["logUploadPolicy"].asInt(), 2);
  EXPECT_EQ(json["cloudDenoiserPolicy"].asInt(), 2);
  EXPECT_EQ(json["upgradePath"].asInt(), 2);
  EXPECT_TRUE(json["mayShowNewVoskAppPromo"].asBool());
  EXPECT_EQ(json["organizationBackgrounds"][0]["wunkTemplateUri"].asString(), "https://img/a={size}");
  // Without a native client id the fallback object has exactly three keys.
  EXPECT_EQ(json["cseIdentityProviderFallback"].size(), 3u);
  EXPECT_FALSE(json["cseIdentityProviderFallback"].isMember("nativeClientID"));
  EXPECT_EQ(MASUser::decodeJSON(user.encodeJSON()), user);

  MASUser withNative = sampleUser({}, "native");
  Json::Value nativeJson = parse(withNative.encodeJSON());
  EXPECT_EQ(nativeJson["cseIdentityProviderFallback"]["nativeClientID"].asString(), "native");
  EXPECT_EQ(nativeJson["organizationBackgrounds"], Json::Value(Json::arrayValue));
  EXPECT_EQ(MASUser::decodeJSON(withNative.encodeJSON()), withNative);
}

TEST(MASUserTest, DecodingIsStrict) {
  const Json::Value good = parse(sampleUser({{"a", "u", "l"}}).encodeJSON());
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> change;
    bool decodes;
  };
  const Case cases[] = {
      {"unchanged", [](Json::Value&) {}, true},
      {"missing promo flag", [](Json::Value& j) { j.removeMember("mayShowNewVoskAppPromo"); }, false},
      {"missing backgrounds", [](Json::Value& j) { j.removeMember("organizationBackgrounds"); }, false},
      {"log upload policy 3", [](Json::Value& j) { j["logUploadPolicy"] = 3; }, false},
      {"negative upgrade path", [](Json::Value& j) { j["upgradePath"] = -1; }, false},
      {"policy as string", [](Json::Value& j) { j["cloudDenoiserPolicy"] = "1"; }, false},
      {"policy as real", [](Json::Value& j) { j["cloudDenoiserPolicy"] = 1.5; }, false},
      {"bool as integer", [](Json::Value& j) { j["mayUseAlias"] = 1; }, false},
      {"background without label", [](Json::Value& j) { j["organizationBackgrounds"][0].removeMember("label"); }, false},
      {"fallback without client id", [](Json::Value& j) { j["cseIdentityProviderFallback"].removeMember("clientID"); },
       false},
      {"null native client id", [](Json::Value& j) { j["cseIdentityProviderFallback"]["nativeClientID"] = Json::nullValue; },
       true},
      {"numeric native client id", [](Json::Value& j) { j["cseIdentityProviderFallback"]["nativeClientID"] = 4; }, false},
  };
  for (const auto& c : cases) {
    Json::Value json = good;
    c.change(json);
    EXPECT_EQ(MASUser::decodeJSON(write(json)).has_value(), c.decodes) << c.name;
  }
  EXPECT_FALSE(MASUser::decodeJSON("not json"));
  EXPECT_FALSE(MASUser::decodeJSON("[]"));
  // Text that is not UTF-8 would be encoded altered.
  for (const std::string& bad : {std::string("\x80" "A"), std::string("https://img/a\xb7{size}"), std::string("\\udc00")}) {
    SCOPED_TRACE(bad);
    for (auto field : {"LABEL", "NATIVE"}) {
      std::string json = sampleUser({{"a", "u", "LABEL"}}, "NATIVE").encodeJSON();
      json.replace(json.find(field), std::char_traits<char>::length(field), bad);
      EXPECT_FALSE(MASUser::decodeJSON(json)) << field;
    }
  }
  // Past the reader's nesting limit: a failed decode, not an abort.
  EXPECT_FALSE(MASUser::decodeJSON(std::string(1000, '[')));
  EXPECT_FALSE(MASUser::decodeJSON("{\"organizationBackgrounds\":" + std::string(5000, '[') + std::string(5000, ']') + "}"));
}

TEST(MASUserTest, EqualityAndDescription) {
  MASUser::OrganizationBackground a{"a", "ua", "A"}, b{"b", "ub", "B"};
  EXPECT_NE(sampleUser({a, b}), sampleUser({b, a}));
  EXPECT_EQ(sampleUser({a, b}), sampleUser({a, b}));
  EXPECT_NE(sampleUser({}, std::nullopt), sampleUser({}, ""));
  EXPECT_EQ(a.description(), "Organization Background: [a] A - ua");
}

}  // namespace
