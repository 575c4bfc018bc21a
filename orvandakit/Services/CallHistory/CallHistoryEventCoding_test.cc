#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Services/CallHistory/CallHistoryEventCoding.h"
#include "platform/storage/StrictJson.h"

namespace {

// Base64 of the archive of EUKTumoAccountID "tumo-1".
constexpr char kTumo1Archive[] = "eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwia0VVS1R1bW9BY2NvdW50SURLZXkiOiJ0dW1vLTEifQ==";

constexpr char kMeetingRecord[] = R"({
  "uuid": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
  "date": 787000000.25,
  "endDate": 787003600.5,
  "type": {"url": "https://example.com/abc-defg-hij", "meetingType": {"id": "evt-42", "type": 2}, "type": 1},
  "isEncryptionEnabled": true,
  "meetingLeftReason": 27,
  "accountID": "eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwia0VVS1R1bW9BY2NvdW50SURLZXkiOiJ0dW1vLTEifQ=="
})";

constexpr char kDirectedCallRecord[] = R"({
  "uuid": "00000000-0000-0000-0000-0000000000AB",
  "date": 0.5,
  "endDate": null,
  "type": {"members": ["bob", "alice"], "callerDisplayName": null, "conversationID": "conv-1", "type": 0},
  "isEncryptionEnabled": false,
  "accountID": "eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwia0VVS1R1bW9BY2NvdW50SURLZXkiOiJ0dW1vLTEifQ=="
})";

constexpr char kWipeoutRecord[] = R"({
  "uuid": "00000000-0000-0000-0000-0000000000CD",
  "date": -10.5,
  "endDate": null,
  "type": {"accountID": "eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwia0VVS1R1bW9BY2NvdW50SURLZXkiOiJ0dW1vLTEifQ==", "type": 2},
  "isEncryptionEnabled": false,
  "accountID": "eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwia0VVS1R1bW9BY2NvdW50SURLZXkiOiJ0dW1vLTEifQ=="
})";

Json::Value parse(const std::string& text) {
  auto parsed = platform::storage::parseStrictJson(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Json::Value();
}

CallHistoryEventRef decoded(const Json::Value& json) {
  auto result = decodeCallHistoryEvent(json);
  if (auto* error = std::get_if<Error>(&result)) {
    ADD_FAILURE() << error->description();
    return nullptr;
  }
  return std::get<CallHistoryEventRef>(result);
}

Json::Value encoded(const CallHistoryEvent& event) {
  auto result = encodeCallHistoryEvent(event);
  if (auto* error = std::get_if<Error>(&result)) {
    ADD_FAILURE() << error->description();
    return Json::Value();
  }
  return std::get<Json::Value>(result);
}

// Seconds since 2001-01-01 UTC as a date.
CallHistoryDate referenceDate(double seconds) {
  return CallHistoryDate(std::chrono::seconds(978307200)) +
         std::chrono::round<CallHistoryDate::duration>(std::chrono::duration<double>(seconds));
}

// The written text, keys sorted: integers compare by digits whatever their
// signedness, as they do in the file.
std::string canonical(const Json::Value& json) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, json);
}

MeetingUUID uuid(const char* text) { return *MeetingUUID::fromString(text); }

TEST(CallHistoryEventCodingTest, GoldenMeetingRecordDecodesAndEncodesBackUnchanged) {
  Json::Value golden = parse(kMeetingRecord);
  auto event = decoded(golden);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->uuid().toString(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
  EXPECT_EQ(event->joinDate(), referenceDate(787000000.25));
  EXPECT_EQ(event->endDate(), referenceDate(787003600.5));
  EXPECT_EQ(event->accountID()->identifier(), "tumo-1");
  EXPECT_TRUE(event->accountID()->isTumoAccountID());
  EXPECT_TRUE(event->isEncryptionEnabled());
  EXPECT_EQ(event->meetingLeftReason(), static_cast<WDFMeetingLeftReason>(27));
  auto* meeting = std::get_if<CallHistoryEventType::Meeting>(&event->type().value());
  ASSERT_TRUE(meeting);
  EXPECT_EQ(meeting->url, "https://example.com/abc-defg-hij");
  EXPECT_EQ(meeting->type, CallHistoryEventMeetingType(CallHistoryEventMeetingType::CalendarEntry{"evt-42"}));

  EXPECT_EQ(canonical(encoded(*event)), canonical(golden));
}

TEST(CallHistoryEventCodingTest, GoldenRecordsOfTheOtherTypesRoundTrip) {
  for (const char* text : {kDirectedCallRecord, kWipeoutRecord}) {
    SCOPED_TRACE(text);
    Json::Value golden = parse(text);
    auto event = decoded(golden);
    ASSERT_TRUE(event);
    EXPECT_FALSE(event->endDate());
    EXPECT_FALSE(event->meetingLeftReason());
    Json::Value again = encoded(*event);
    // Members are a set: written in no particular order.
    if (again["type"].isMember("members")) {
      std::set<std::string> written, expected;
      for (const auto& m : again["type"]["members"]) written.insert(m.asString());
      for (const auto& m : golden["type"]["members"]) expected.insert(m.asString());
      EXPECT_EQ(written, expected);
      again["type"]["members"] = golden["type"]["members"];
    }
    // Written as an explicit null; the absent reason leaves its key out.
    EXPECT_TRUE(again.isMember("endDate"));
    EXPECT_TRUE(again["endDate"].isNull());
    EXPECT_FALSE(again.isMember("meetingLeftReason"));
    EXPECT_EQ(canonical(again), canonical(golden));
  }
  auto call = decoded(parse(kDirectedCallRecord));
  auto& directed = std::get<CallHistoryEventType::DirectedCall>(call->type().value());
  EXPECT_EQ(directed.members, (std::set<std::string>{"alice", "bob"}));
  EXPECT_FALSE(directed.callerDisplayName);
  EXPECT_EQ(directed.conversationID, "conv-1");
}

TEST(CallHistoryEventCodingTest, LeaveReasonsUnknownToThisBuildKeepTheirRawValue) {
  for (uint64_t raw : {uint64_t{27}, uint64_t{987654321}, std::numeric_limits<uint64_t>::max()}) {
    SCOPED_TRACE(raw);
    CallHistoryEvent event(uuid("00000000-0000-0000-0000-000000000001"), referenceDate(5), referenceDate(6),
                           EUKTumoAccountID::accountIDWithTumoID("tumo-1"),
                           CallHistoryEventType(CallHistoryEventType::Meeting{
                               "https://example.com/x", CallHistoryEventMeetingType(CallHistoryEventMeetingType::Instant{})}),
                           false, static_cast<WDFMeetingLeftReason>(raw));
    Json::Value json = encoded(event);
    EXPECT_EQ(json["meetingLeftReason"].asUInt64(), raw);
    auto back = decoded(parse(Json::writeString(Json::StreamWriterBuilder(), json)));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->meetingLeftReason());
    EXPECT_EQ(static_cast<uint64_t>(*back->meetingLeftReason()), raw);
  }
}

TEST(CallHistoryEventCodingTest, LenientFieldsDecodeWithoutError) {
  // A caller name of another kind is unknown, not an error; a record without
  // the end date key has none; a meeting-code meeting type ignores "id";
  // unknown keys are ignored.
  Json::Value json = parse(kDirectedCallRecord);
  json["type"]["callerDisplayName"] = 42;
  json.removeMember("endDate");
  json["futureKey"] = "ignored";
  auto event = decoded(json);
  ASSERT_TRUE(event);
  EXPECT_FALSE(std::get<CallHistoryEventType::DirectedCall>(event->type().value()).callerDisplayName);
  EXPECT_FALSE(event->endDate());

  auto meetingType = decodeCallHistoryEventMeetingType(parse(R"({"type": 3, "id": "ignored"})"));
  ASSERT_TRUE(std::holds_alternative<CallHistoryEventMeetingType>(meetingType));
  EXPECT_EQ(std::get<CallHistoryEventMeetingType>(meetingType).type(), CallHistoryEventMeetingType::EnumType::meetingCode);
}

struct DecodeFailureCase {
  const char* name;
  std::function<void(Json::Value&)> damage;
  const char* domain;
  long code;
};

class CallHistoryDecodeFailureTest : public ::testing::TestWithParam<DecodeFailureCase> {};

TEST_P(CallHistoryDecodeFailureTest, FailsTheWholeRecordWithAnError) {
  Json::Value json = parse(kMeetingRecord);
  GetParam().damage(json);
  auto result = decodeCallHistoryEvent(json);
  ASSERT_TRUE(std::holds_alternative<Error>(result));
  const Error& error = std::get<Error>(result);
  EXPECT_EQ(error.domain(), GetParam().domain) << error.description();
  EXPECT_EQ(error.code(), GetParam().code) << error.description();
}

constexpr long kKeyNotFound = static_cast<long>(CallHistoryCoderError::keyNotFound);
constexpr long kTypeMismatch = static_cast<long>(CallHistoryCoderError::typeMismatch);
constexpr long kDataCorrupted = static_cast<long>(CallHistoryCoderError::dataCorrupted);
constexpr long kDecodingError = static_cast<long>(CallHistoryEventError::DecodingError);

INSTANTIATE_TEST_SUITE_P(
    Damage, CallHistoryDecodeFailureTest,
    ::testing::Values(
        DecodeFailureCase{"MissingUUID", [](Json::Value& j) { j.removeMember("uuid"); }, kCallHistoryCoderErrorDomain,
                          kKeyNotFound},
        DecodeFailureCase{"UUIDNotText", [](Json::Value& j) { j["uuid"] = 12; }, kCallHistoryCoderErrorDomain,
                          kTypeMismatch},
        DecodeFailureCase{"UUIDMalformed", [](Json::Value& j) { j["uuid"] = "not-a-uuid"; },
                          kCallHistoryCoderErrorDomain, kDataCorrupted},
        DecodeFailureCase{"DateAsText", [](Json::Value& j) { j["date"] = "yesterday"; }, kCallHistoryCoderErrorDomain,
                          kTypeMismatch},
        DecodeFailureCase{"DateFarOutOfRange", [](Json::Value& j) { j["date"] = 1e300; },
                          kCallHistoryCoderErrorDomain, kDataCorrupted},
        DecodeFailureCase{"DateBeyondWhatIsHeld", [](Json::Value& j) { j["endDate"] = -9e9; },
                          kCallHistoryCoderErrorDomain, kDataCorrupted},
        DecodeFailureCase{"MissingEncryptionFlag", [](Json::Value& j) { j.removeMember("isEncryptionEnabled"); },
                          kCallHistoryCoderErrorDomain, kKeyNotFound},
        DecodeFailureCase{"EncryptionFlagAsNumber", [](Json::Value& j) { j["isEncryptionEnabled"] = 1; },
                          kCallHistoryCoderErrorDomain, kTypeMismatch},
        DecodeFailureCase{"NegativeLeaveReason", [](Json::Value& j) { j["meetingLeftReason"] = -1; },
                          kCallHistoryCoderErrorDomain, kTypeMismatch},
        DecodeFailureCase{"EventTypeTag3", [](Json::Value& j) { j["type"]["type"] = 3; },
                          kCallHistoryCoderErrorDomain, kDataCorrupted},
        DecodeFailureCase{"MeetingTypeTag6", [](Json::Value& j) { j["type"]["meetingType"]["type"] = 6; },
                          kCallHistoryCoderErrorDomain, kDataCorrupted},
        DecodeFailureCase{"CalendarEntryWithoutID", [](Json::Value& j) { j["type"]["meetingType"].removeMember("id"); },
                          kCallHistoryCoderErrorDomain, kKeyNotFound},
        DecodeFailureCase{"MembersNotTexts",
                          [](Json::Value& j) {
                            j["type"] = parse(R"({"members": [1], "conversationID": "c", "type": 0})");
                          },
                          kCallHistoryCoderErrorDomain, kTypeMismatch},
        DecodeFailureCase{"MissingAccount", [](Json::Value& j) { j.removeMember("accountID"); },
                          kCallHistoryCoderErrorDomain, kKeyNotFound},
        DecodeFailureCase{"AccountNotBase64", [](Json::Value& j) { j["accountID"] = "%%%"; },
                          kCallHistoryCoderErrorDomain, kDataCorrupted},
        // Archive roots: a text, nothing, a signed-out account.
        DecodeFailureCase{"AccountArchiveRootIsText", [](Json::Value& j) { j["accountID"] = "InR1bW8tMSI="; },
                          kCallHistoryEventErrorDomain, kDecodingError},
        DecodeFailureCase{"AccountArchiveWithoutRoot", [](Json::Value& j) { j["accountID"] = "e30="; },
                          kCallHistoryEventErrorDomain, kDecodingError},
        DecodeFailureCase{"AccountArchiveOfAnotherClass",
                          [](Json::Value& j) { j["accountID"] = "eyIkY2xhc3MiOiJFVUtOb0FjY291bnRJRCJ9"; },
                          kCallHistoryEventErrorDomain, kDecodingError},
        DecodeFailureCase{"WipeoutArchiveRootIsText", [](Json::Value& j) {
                            j["type"] = parse(R"({"accountID": "InR1bW8tMSI=", "type": 2})");
                          },
                          kCallHistoryEventErrorDomain, kDecodingError},
        // Damaged archives fail with the unarchiver's error.
        DecodeFailureCase{"AccountArchiveNotAnArchive", [](Json::Value& j) { j["accountID"] = "bm90IGpzb24="; },
                          kAccountArchiveErrorDomain, static_cast<long>(AccountArchiveError::readCorrupt)},
        DecodeFailureCase{"AccountArchiveWithDamagedID",
                          [](Json::Value& j) {
                            j["accountID"] =
                                "eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwia0VVS1R1bW9BY2NvdW50SURLZXkiOjd9";
                          },
                          kAccountArchiveErrorDomain, static_cast<long>(AccountArchiveError::readCorrupt)}),
    [](const ::testing::TestParamInfo<DecodeFailureCase>& info) { return std::string(info.param.name); });

TEST(CallHistoryEventCodingTest, MalformedTextIsOneLoggedErrorAndLegacyArchivesStillRead) {
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  auto result = decodeCallHistoryEventFromJSON("{\"uuid\": ");
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  ASSERT_TRUE(std::holds_alternative<Error>(result));
  EXPECT_EQ(std::get<Error>(result).code(), kDataCorrupted);
  EXPECT_EQ(logs->count(), 1u);

  // Older archives name the id "tumoid".
  auto account = unarchiveCallHistoryAccount(
      Json::Value("eyIkY2xhc3MiOiJFVUtUdW1vQWNjb3VudElEIiwidHVtb2lkIjoibGVnYWN5LTkifQ=="));
  ASSERT_TRUE(std::holds_alternative<EUKAccountIDRef>(account));
  EXPECT_EQ(std::get<EUKAccountIDRef>(account)->identifier(), "legacy-9");
}

TEST(CallHistoryEventCodingTest, EncodingWithoutAccountFailsAndWritesNothing) {
  CallHistoryEvent event(uuid("00000000-0000-0000-0000-000000000001"), referenceDate(1), std::nullopt, nullptr,
                         CallHistoryEventType(CallHistoryEventType::AccountWipeout{nullptr}), false, std::nullopt);
  auto result = encodeCallHistoryEvent(event);
  ASSERT_TRUE(std::holds_alternative<Error>(result));
  EXPECT_EQ(std::get<Error>(result).domain(), kAccountArchiveErrorDomain);
  EXPECT_EQ(kTumo1Archive, std::get<std::string>(archiveCallHistoryAccount(EUKTumoAccountID::accountIDWithTumoID("tumo-1"))));
}

}  // namespace
