#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Services/CallKitCXFactory/TUOCXCall.h"
#include "orvandakit/Services/CallKitCXFactory/TUOIncomingCallEvent.h"
#include "platform/callkit/Provider.h"
#include "platform/storage/StrictJson.h"

namespace {

using platform::callkit::UUID;

const UUID kUUID = *UUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const platform::callkit::Date kDate = platform::callkit::Date(std::chrono::seconds(1'700'000'000));

TUOIncomingCallEvent record(std::optional<std::string> name = "Ada") {
  return TUOIncomingCallEvent(kUUID, "account-1", "invitee-1", std::move(name), kDate);
}

TEST(TUOIncomingCallEventTest, Equality) {
  EXPECT_TRUE(record().isEqual(record()));
  EXPECT_TRUE(record(std::nullopt).isEqual(record("")));
  EXPECT_FALSE(record("Ada").isEqual(record("Bob")));

  // Each required member absent on both sides: never equal, except an object
  // with itself.
  struct Case {
    const char* member;
    void (*clear)(TUOIncomingCallEvent&);
  };
  const Case cases[] = {
      {"uuid", [](TUOIncomingCallEvent& e) { e.uuid.reset(); }},
      {"accountIdentifier", [](TUOIncomingCallEvent& e) { e.accountIdentifier.reset(); }},
      {"inviteeTumoID", [](TUOIncomingCallEvent& e) { e.inviteeTumoID.reset(); }},
      {"callDate", [](TUOIncomingCallEvent& e) { e.callDate.reset(); }},
  };
  for (const auto& c : cases) {
    TUOIncomingCallEvent a = record(), b = record();
    c.clear(a);
    c.clear(b);
    EXPECT_FALSE(a.isEqual(b)) << c.member;
    EXPECT_TRUE(a.isEqual(a)) << c.member;
  }
}

TEST(TUOIncomingCallEventTest, ArchiveRoundTripKeepsTheUUIDAsAnObject) {
  for (const auto& original : {record(), record(std::nullopt)}) {
    const std::string archive = TUOArchiveIncomingCallEvent(original);
    auto json = platform::storage::parseStrictJson(archive);
    ASSERT_TRUE(json);
    EXPECT_TRUE((*json)["uuidString"].isObject());
    EXPECT_EQ((*json)["inviteeAccountID"].asString(), "invitee-1");
    EXPECT_EQ(json->isMember("inviterDisplayName"), original.inviterDisplayName.has_value());
    auto decoded = TUOUnarchiveIncomingCallEvent(archive);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqual(original));
    EXPECT_EQ(decoded->inviterDisplayName, original.inviterDisplayName);
  }
}

// Damaged or foreign archives give no record and one log line, never a crash.
TEST(TUOIncomingCallEventTest, WrongArchivesAreRefused) {
  const char* cases[] = {
      "",
      "not json",
      "[]",
      R"({"$class":"Other"})",
      R"({"$class":"TUOIncomingCallEvent","uuidString":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})",
      R"({"$class":"TUOIncomingCallEvent","uuidString":{"$class":"UUID","value":"nope"}})",
      R"({"$class":"TUOIncomingCallEvent","accountIdentifier":7})",
      R"({"$class":"TUOIncomingCallEvent","callDate":{"$class":"Date","time":1e300}})",
      R"({"$class":"TUOIncomingCallEvent","callDate":"yesterday"})",
  };
  for (const char* text : cases) {
    pubsub_test::ScopedLogCapture logs;
    EXPECT_EQ(TUOUnarchiveIncomingCallEvent(text), nullptr) << text;
    EXPECT_EQ(logs.lines().size(), 1u) << text;
  }
  auto empty = TUOUnarchiveIncomingCallEvent(R"({"$class":"TUOIncomingCallEvent"})");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->uuid);
  EXPECT_FALSE(empty->callDate);
}

TEST(TUOCXCallTest, CallsKeepTheObserversOrder) {
  auto directory = platform::callkit::CallDirectory::create();
  platform::callkit::CallObserver observer(directory);
  EXPECT_TRUE(cxCalls(observer).empty());
  auto provider = platform::callkit::Provider::create(platform::callkit::ProviderConfiguration{}, directory);
  const UUID incoming = UUID::random(), outgoing = UUID::random();
  provider->reportNewIncomingCall(incoming, platform::callkit::CallUpdate{}, nullptr);
  provider->reportOutgoingCallConnected(outgoing, std::nullopt);
  auto calls = cxCalls(observer);
  ASSERT_EQ(calls.size(), directory->calls().size());
  for (size_t i = 0; i < calls.size(); ++i) {
    const platform::callkit::Call expected = directory->calls()[i];
    EXPECT_EQ(calls[i]->UUID(), expected.uuid);
    EXPECT_EQ(calls[i]->isOutgoing(), expected.isOutgoing);
    EXPECT_EQ(calls[i]->hasConnected(), expected.hasConnected);
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0]->UUID(), incoming);
  EXPECT_FALSE(calls[0]->isOutgoing());
  provider->invalidate();
}

}  // namespace
