#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/Logging/FrontEnd/FrontEndTestSupport.h"
#include "platform/storage/StrictJson.h"
#include "protos/wire/call_log.pb.h"

namespace {

using CI = ConferenceIdentifier;

const MeetingUUID kCallUUID = *MeetingUUID::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");

std::shared_ptr<const UtmParameter> utm(const std::string& source) {
  auto message = std::make_shared<UtmParameter>();
  message->set_utm_source(source);
  message->set_utm_medium("m");
  message->set_utm_campaign("c");
  message->set_utm_term("t");
  message->set_utm_content("x");
  return message;
}

CI incomingRing(std::string token = "token-1", bool audio = false) {
  return CI(CI::IncomingRing{"Ada", "abc-defg-hij", audio, "invite-1", std::move(token), "tumo-2", "endpoint-3",
                             "conv-4"});
}
CI outgoingRing(std::optional<std::string> calleeName = "Bob", bool audio = false, bool unmute = false) {
  return CI(CI::OutgoingRing{CallParticipant("tumo-9", calleeName, std::nullopt, std::nullopt),
                             CI::Source::qemMobileCallFromPeopleSheet, "conv-4", audio, unmute});
}
CI bareCode(std::string code = "abc-defg-hij") {
  return CI(CI::MeetingCode{std::move(code), std::nullopt, std::nullopt, std::nullopt, false, nullptr, false});
}
CI fullCode() {
  return CI(CI::MeetingCode{"abc-defg-hij", CI::Source::manuallyEnteredCode, "conv-4", "tumo-7", true,
                            utm("newsletter"), true});
}
CI breakout(std::optional<std::string> previous = std::nullopt, std::optional<std::string> lastToken = std::nullopt) {
  return CI(CI::BreakoutRoom{"room-code", BreakoutJoinLatencyMarkInfo(1, {2, 3}), kCallUUID, std::move(previous), true,
                             std::move(lastToken)});
}

std::set<std::string> keysOf(const Json::Value& json) {
  auto names = json.getMemberNames();
  return {names.begin(), names.end()};
}

Json::Value parse(const std::string& text) {
  auto json = platform::storage::parseStrictJson(text);
  EXPECT_TRUE(json) << text;
  return json ? *json : Json::Value();
}

TEST(ConferenceIdentifierJsonTest, EachCaseWritesItsKeysAndDecodesToAnEqualValue) {
  struct Case {
    const char* name;
    CI identifier;
    int type;
    std::set<std::string> keys;
  };
  const Case cases[] = {
      {"livestream", CI(CI::Livestream{"stream-1"}), 6, {"type", "livestreamID"}},
      {"calendar", CI(CI::CalendarEntryJoin{CalendarEntry{"event-1", "abc-defg-hij", std::nullopt}}), 0,
       {"type", "calendarEntry"}},
      {"incoming ring", incomingRing(), 1,
       {"type", "callerDisplayName", "code", "isAudioCall", "inviteID", "meetingToken", "inviteeTumoID",
        "inviteeEndpointID", "conversationID"}},
      {"outgoing ring", outgoingRing(), 4,
       {"type", "callee", "source", "conversationID", "isAudioCall", "unmuteVideoOnRejoin"}},
      {"bare meeting code", bareCode(), 2, {"type", "code", "allowTreatAsAlias", "unmuteVideoOnRejoin"}},
      {"full meeting code", fullCode(), 2,
       {"type", "code", "source", "conversationID", "inviterTumoID", "allowTreatAsAlias", "utmParameter",
        "unmuteVideoOnRejoin"}},
      {"breakout", breakout("session-5", "last-token"), 5,
       {"type", "code", "latencyMarkInfo", "initialCallUUID", "previousBreakoutSessionID", "autoMoved"}},
      {"live sharing", CI(CI::LiveSharing{"abc-defg-hij", "com.example.game"}), 7,
       {"type", "code", "liveSharingBundleID"}},
      {"new meeting", CI(CI::NewMeeting{}), 3, {"type"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json::Value json = c.identifier.toJson();
    EXPECT_EQ(keysOf(json), c.keys);
    EXPECT_EQ(json["type"].asInt(), c.type);
    EXPECT_EQ(int(c.identifier.type()), c.type);
    // Through text, as the call identifiers store it.
    auto decoded = CI::fromJsonText(Json::FastWriter().write(json));
    ASSERT_TRUE(decoded.ok()) << decoded.status();
    EXPECT_EQ(*decoded, c.identifier);
  }
}

TEST(ConferenceIdentifierJsonTest, NestedValuesUseTheirStoredForms) {
  const Json::Value code = fullCode().toJson();
  EXPECT_EQ(code["source"], Json::Value(4));
  EXPECT_EQ(code["utmParameter"], parse(R"({"utmSource":"newsletter","utmMedium":"m","utmCampaign":"c",
                                             "utmTerm":"t","utmContent":"x"})"));
  const Json::Value room = breakout().toJson();
  EXPECT_EQ(room["latencyMarkInfo"], parse(R"({"breakoutAction":1,"joinActions":[2,3]})"));
  EXPECT_EQ(room["initialCallUUID"], Json::Value("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  EXPECT_TRUE(room["previousBreakoutSessionID"].isNull());
  EXPECT_EQ(outgoingRing(std::nullopt).toJson()["callee"], parse(R"({"tumoID":"tumo-9"})"));
}

TEST(ConferenceIdentifierJsonTest, IncomingRingTokenStaysInMemoryOnly) {
  const CI ring = incomingRing("secret-token");
  const Json::Value json = ring.toJson();
  ASSERT_TRUE(json.isMember("meetingToken"));
  EXPECT_EQ(json["meetingToken"], Json::Value(""));
  EXPECT_EQ(std::get<CI::IncomingRing>(ring.value()).meetingToken, "secret-token");
  EXPECT_EQ(Json::FastWriter().write(json).find("secret-token"), std::string::npos);

  // A form stored before the token was dropped still decodes, token and all.
  Json::Value old = json;
  old["meetingToken"] = "old-token";
  auto decoded = CI::fromJson(old);
  ASSERT_TRUE(decoded.ok()) << decoded.status();
  EXPECT_EQ(std::get<CI::IncomingRing>(decoded->value()).meetingToken, "old-token");
}

TEST(ConferenceIdentifierJsonTest, BreakoutRoomDropsTheLastMeetingToken) {
  const CI room = breakout(std::nullopt, "last-token");
  auto decoded = CI::fromJson(room.toJson());
  ASSERT_TRUE(decoded.ok()) << decoded.status();
  EXPECT_FALSE(std::get<CI::BreakoutRoom>(decoded->value()).meetingTokenFromLastMeeting);
  EXPECT_EQ(*decoded, room);
  // An absent previous session reads as none too; a lower-case UUID is the same UUID.
  Json::Value json = room.toJson();
  json.removeMember("previousBreakoutSessionID");
  json["initialCallUUID"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
  decoded = CI::fromJson(json);
  ASSERT_TRUE(decoded.ok()) << decoded.status();
  EXPECT_EQ(*decoded, room);
}

TEST(ConferenceIdentifierJsonTest, BadStoredFormsAreRefusedAndLogged) {
  const std::string ring = Json::FastWriter().write(incomingRing("secret-token").toJson());
  const std::string outgoing = Json::FastWriter().write(outgoingRing().toJson());
  auto edited = [](const std::string& base, auto edit) {
    Json::Value json = *platform::storage::parseStrictJson(base);
    edit(json);
    return Json::FastWriter().write(json);
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"not JSON", "{\"type\":"},
      {"not an object", "[3]"},
      {"no type", "{}"},
      {"type 8", R"({"type":8})"},
      {"type -1", R"({"type":-1})"},
      {"type as text", R"({"type":"3"})"},
      {"type as fraction", R"({"type":3.5})"},
      {"type beyond 64 bits", R"({"type":18446744073709551616})"},
      {"outgoing without source", edited(outgoing, [](Json::Value& j) { j.removeMember("source"); })},
      {"outgoing source 30", edited(outgoing, [](Json::Value& j) { j["source"] = 30; })},
      {"outgoing source -1", edited(outgoing, [](Json::Value& j) { j["source"] = -1; })},
      {"outgoing callee without id", edited(outgoing, [](Json::Value& j) { j["callee"].removeMember("tumoID"); })},
      {"outgoing callee as text", edited(outgoing, [](Json::Value& j) { j["callee"] = "tumo-9"; })},
      {"ring audio flag as text", edited(ring, [](Json::Value& j) { j["isAudioCall"] = "yes"; })},
      {"ring without token key", edited(ring, [](Json::Value& j) { j.removeMember("meetingToken"); })},
      {"ring code null", edited(ring, [](Json::Value& j) { j["code"] = Json::Value(); })},
      {"code without unmute", R"({"type":2,"code":"c","allowTreatAsAlias":false})"},
      {"code source 30", R"({"type":2,"code":"c","source":30,"allowTreatAsAlias":false,"unmuteVideoOnRejoin":false})"},
      {"code utm missing a key",
       R"({"type":2,"code":"c","allowTreatAsAlias":false,"unmuteVideoOnRejoin":false,
           "utmParameter":{"utmSource":"a","utmMedium":"b","utmCampaign":"c","utmTerm":"d"}})"},
      {"calendar entry as text", R"({"type":0,"calendarEntry":"event-1"})"},
      {"breakout bad UUID",
       R"({"type":5,"code":"r","latencyMarkInfo":{"breakoutAction":1,"joinActions":[]},
           "initialCallUUID":"not-a-uuid","autoMoved":false})"},
      {"breakout unknown action",
       R"({"type":5,"code":"r","latencyMarkInfo":{"breakoutAction":1,"joinActions":[125]},
           "initialCallUUID":"0f8fad5b-d9cb-469f-a165-70867728950e","autoMoved":false})"},
      {"livestream id as number", R"({"type":6,"livestreamID":6})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture capture;
    auto decoded = CI::fromJsonText(c.text);
    EXPECT_FALSE(decoded.ok());
    const auto lines = capture.messages();
    ASSERT_EQ(lines.size(), 1u);
    const std::string text = lines[0]->formattedString().value_or("");
    EXPECT_NE(text.find("ConferenceIdentifier: "), std::string::npos) << text;
    EXPECT_EQ(text.find("secret-token"), std::string::npos) << text;
  }
}

TEST(ConferenceIdentifierTest, EqualityComparesWhatIdentifiesTheJoin) {
  struct Case {
    const char* name;
    CI a, b;
    bool equal;
  };
  const Case cases[] = {
      {"rings differing in audio flag and token", incomingRing("t1", false), incomingRing("t2", true), true},
      {"rings differing in invite", incomingRing(),
       CI(CI::IncomingRing{"Ada", "abc-defg-hij", false, "invite-2", "token-1", "tumo-2", "endpoint-3", "conv-4"}),
       false},
      {"outgoing differing in callee name and audio", outgoingRing("Bob", false), outgoingRing("Robert", true), true},
      {"outgoing differing in unmute", outgoingRing("Bob", false, false), outgoingRing("Bob", false, true), false},
      {"codes alike", fullCode(), fullCode(), true},
      {"code with and without source", bareCode(),
       CI(CI::MeetingCode{"abc-defg-hij", CI::Source::intent, std::nullopt, std::nullopt, false, nullptr, false}),
       false},
      {"codes with different UTM",
       CI(CI::MeetingCode{"c", std::nullopt, std::nullopt, std::nullopt, false, utm("a"), false}),
       CI(CI::MeetingCode{"c", std::nullopt, std::nullopt, std::nullopt, false, utm("b"), false}), false},
      {"code with and without UTM",
       CI(CI::MeetingCode{"c", std::nullopt, std::nullopt, std::nullopt, false, utm("a"), false}), bareCode("c"),
       false},
      {"breakouts differing in last token", breakout(std::nullopt, "x"), breakout(std::nullopt, "y"), true},
      {"breakouts differing in previous session", breakout("s1"), breakout("s2"), false},
      {"breakouts differing in join action order",
       CI(CI::BreakoutRoom{"r", BreakoutJoinLatencyMarkInfo(1, {2, 3}), kCallUUID, std::nullopt, false, std::nullopt}),
       CI(CI::BreakoutRoom{"r", BreakoutJoinLatencyMarkInfo(1, {3, 2}), kCallUUID, std::nullopt, false, std::nullopt}),
       false},
      {"calendar entries by their own equality",
       CI(CI::CalendarEntryJoin{CalendarEntry{"e", "c", std::nullopt}}),
       CI(CI::CalendarEntryJoin{CalendarEntry{"e", std::nullopt, std::nullopt}}), false},
      {"new meetings", CI(CI::NewMeeting{}), CI(CI::NewMeeting{}), true},
      {"same code, different cases", bareCode("abc"), CI(CI::LiveSharing{"abc", ""}), false},
      {"livestream and new meeting", CI(CI::Livestream{""}), CI(CI::NewMeeting{}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

TEST(ConferenceIdentifierTest, TextForms) {
  struct Case {
    CI identifier;
    const char* text;
  };
  const Case cases[] = {
      {CI(CI::Livestream{"stream-1"}), "livestream: stream-1"},
      {CI(CI::CalendarEntryJoin{CalendarEntry{"event-1", std::nullopt, std::nullopt}}),
       "calendar entry (ID: event-1)"},
      {incomingRing("secret", true),
       "incoming ring: Ada abc-defg-hij audio-only invite-1, invitee tumo id tumo-2 and invitee endpoint id  "
       "endpoint-3 from conversationID: conv-4"},
      {incomingRing("secret", false),
       "incoming ring: Ada abc-defg-hij audio/video invite-1, invitee tumo id tumo-2 and invitee endpoint id  "
       "endpoint-3 from conversationID: conv-4"},
      {outgoingRing("Bob", true),
       "outgoing ring: tumo-9 started as qemMobileCallFromPeopleSheet isAudioCall: true from conversationID: conv-4"},
      {bareCode(),
       "meeting code (code: abc-defg-hij with source: nil conversationID: nil inviterTumoID: nil allow treat as "
       "alias: false)"},
      {fullCode(),
       "meeting code (code: abc-defg-hij with source: Optional(manuallyEnteredCode) conversationID: "
       "Optional(\"conv-4\") inviterTumoID: Optional(\"tumo-7\") allow treat as alias: true)"},
      {breakout("s1"),
       "breakout or main room (code: room-code with initialCallUUID: 0F8FAD5B-D9CB-469F-A165-70867728950E previous "
       "breakout session Optional(\"s1\") type of move to room: auto-move"},
      {CI(CI::BreakoutRoom{"r", BreakoutJoinLatencyMarkInfo(0, {}), kCallUUID, std::nullopt, false, std::nullopt}),
       "breakout or main room (code: r with initialCallUUID: 0F8FAD5B-D9CB-469F-A165-70867728950E previous "
       "breakout session nil type of move to room: user-initiated-move"},
      {CI(CI::LiveSharing{"abc", "com.example.game"}),
       "live sharing meeting with meeting code: abc and bundle ID: com.example.game"},
      {CI(CI::NewMeeting{}), "new meeting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.identifier.description(), c.text);
  }
}

TEST(ConferenceIdentifierTest, SourcesAndTypesFromRawValues) {
  struct Case {
    int64_t raw;
    const char* name;
    int32_t joinSourceLogValue;
  };
  const Case cases[] = {
      {0, "intent", 131},
      {2, "intentFromScholva", 179},
      {11, "landingPageSignedOutJoinAMeeeting", 188},
      {13, "landingPageSignedOutOverviewJoinAMeeeting", 190},
      {17, "liveSharingNewSession", 0},
      {22, "qemMobileCallFromPeopleSheet", 184},
      {29, "notificationPeopleAreWaiting", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = CI::sourceFromRaw(c.raw);
    ASSERT_TRUE(source);
    EXPECT_EQ(CI::sourceName(*source), c.name);
    EXPECT_EQ(CI::sourceJoinSourceLogValue(*source), c.joinSourceLogValue);
  }
  std::set<std::string_view> names;
  for (int64_t raw = 0; raw < 30; ++raw) names.insert(CI::sourceName(*CI::sourceFromRaw(raw)));
  EXPECT_EQ(names.size(), 30u);
  for (int64_t raw : {int64_t(-1), int64_t(30), int64_t(1) << 40}) EXPECT_FALSE(CI::sourceFromRaw(raw)) << raw;
  for (int64_t raw : {-1, 8}) EXPECT_FALSE(CI::enumTypeFromRaw(raw)) << raw;
  EXPECT_EQ(CI::enumTypeFromRaw(7), CI::EnumType::liveSharing);
}

}  // namespace
