#include <gtest/gtest.h>

#include <json/value.h>

#include "absl/strings/escaping.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "platform/storage/StrictJson.h"

namespace call_id_test {

// A call-scoped service whose lifetime shows whether the call scope is gone.
class Probe {
 public:
  virtual ~Probe() = default;
};
class ProbeImpl : public Probe {};

}  // namespace call_id_test

SRL_API_DECLARATION(call_id_test::Probe, "CallIDTestProbe", SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
SRL_IMPLEMENTATION(call_id_test::ProbeImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   call_id_test::Probe) {
  return std::make_shared<call_id_test::ProbeImpl>();
}

namespace call_id_test {
namespace {

using CI = ConferenceIdentifier;

MeetingUUID uuid(const char* text) { return *MeetingUUID::fromString(text); }
const char* const kUUID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const char* const kOtherUUID = "11111111-2222-3333-4444-555555555555";

CI meetingCode(std::string code) {
  CI::MeetingCode value;
  value.code = std::move(code);
  return CI(std::move(value));
}
CI incomingRing(std::string endpointID, std::string token = "") {
  CI::IncomingRing ring;
  ring.code = "ring-code";
  ring.inviteeEndpointID = std::move(endpointID);
  ring.meetingToken = std::move(token);
  return CI(ring);
}

class LogCapture {
 public:
  LogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_); }
  ~LogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_); }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (auto& m : logs_->messages()) out.push_back(m->formattedString().value_or(""));
    return out;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

TEST(CallMetadataTest, ParticipantLogIDComesFromTheRingOrIsGenerated) {
  EXPECT_EQ(CallMetadata(uuid(kUUID), incomingRing("abc")).participantLogID(), "abc");
  const CI generatedKinds[] = {incomingRing(""), meetingCode("abc-defg-hij"), CI(CI::NewMeeting{}),
                               CI(CI::Livestream{.id = "live"})};
  for (const CI& identifier : generatedKinds) {
    SCOPED_TRACE(identifier.description());
    std::string id = CallMetadata(uuid(kUUID), identifier).participantLogID();
    ASSERT_EQ(id.rfind("qem_ios_", 0), 0u) << id;
    EXPECT_GT(id.size(), std::string("qem_ios_").size());
  }
  EXPECT_NE(CallMetadata(uuid(kUUID), CI(CI::NewMeeting{})).participantLogID(),
            CallMetadata(uuid(kUUID), CI(CI::NewMeeting{})).participantLogID());
}

TEST(TUOCallIDTest, EqualityAndHashIgnoreTheParticipantLogID) {
  auto a = TUOCallIDImpl::make(CallMetadata(uuid(kUUID), meetingCode("abc-defg-hij"), "log-a"));
  auto b = TUOCallIDImpl::make(CallMetadata(uuid(kUUID), meetingCode("abc-defg-hij"), "log-b"));
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());

  struct Case {
    const char* name;
    std::shared_ptr<const SRLScopeTag> other;
  };
  const Case unequal[] = {
      {"other uuid", TUOCallIDImpl::make(CallMetadata(uuid(kOtherUUID), meetingCode("abc-defg-hij"), "log-a"))},
      {"other identifier", TUOCallIDImpl::make(CallMetadata(uuid(kUUID), meetingCode("xyz-defg-hij"), "log-a"))},
      {"other kind of identifier", TUOCallIDImpl::make(CallMetadata(uuid(kUUID), CI(CI::NewMeeting{}), "log-a"))},
      {"other class of tag", EUKTumoAccountID::accountIDWithTumoID("abc-defg-hij")},
  };
  for (const Case& c : unequal) {
    EXPECT_FALSE(a->isEqual(*c.other)) << c.name;
    EXPECT_FALSE(SRLScopeTagsEqual(a, c.other)) << c.name;
  }
  EXPECT_FALSE(SRLScopeTagsEqual(a, nullptr));
  EXPECT_EQ(a->copy().get(), a.get());
}

TEST(TUOCallIDTest, ArchiveRoundTripKeepsTheValueButNoMeetingToken) {
  CI::BreakoutRoom room{"room-code", BreakoutJoinLatencyMarkInfo(0, {}), uuid(kOtherUUID), std::nullopt, false,
                       "SECRET-ROOM-TOKEN"};
  const CI identifiers[] = {incomingRing("abc", "SECRET-RING-TOKEN"), CI(room), meetingCode("abc-defg-hij")};
  for (const CI& identifier : identifiers) {
    SCOPED_TRACE(identifier.description());
    auto callID = TUOCallIDImpl::make(CallMetadata(uuid(kUUID), identifier));
    std::string archive = TUOArchiveCallID(*callID);

    auto decoded = TUOUnarchiveCallID(archive);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqual(*callID));
    EXPECT_EQ(decoded->hash(), callID->hash());
    EXPECT_EQ(decoded->metadata().participantLogID(), callID->metadata().participantLogID());

    // The stored bytes are compact JSON with exactly the three keys, an
    // upper-case UUID and no token anywhere.
    auto parsed = platform::storage::parseStrictJson(archive);
    ASSERT_TRUE(parsed);
    std::string metadataText;
    ASSERT_TRUE(absl::Base64Unescape((*parsed)["metadata"].asString(), &metadataText));
    EXPECT_EQ(metadataText.find("SECRET"), std::string::npos) << metadataText;
    EXPECT_EQ(metadataText.find('\n'), std::string::npos);
    auto metadata = platform::storage::parseStrictJson(metadataText);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->getMemberNames(), (std::vector<std::string>{"identifier", "participantLogID", "uuid"}));
    EXPECT_EQ((*metadata)["uuid"].asString(), kUUID);
    EXPECT_EQ(callID->description().find("SECRET"), std::string::npos);
  }
}

std::string archiveWithMetadataText(const std::string& text) {
  return R"({"$class":"TUOCallIDImpl","metadata":")" + absl::Base64Escape(text) + "\"}";
}

TEST(TUOCallIDTest, BadArchivesGiveNoObjectAndOneLogLine) {
  const std::string noData = "Unable to initialize from NSCoder. Cannot decode metadata from coder.";
  const std::string badJson = "Unable to initialize from NSCoder. Error: ";
  const std::string notAnArchive = "Unable to unarchive a call id";
  struct Case {
    const char* name;
    std::string archive;
    std::string expectedLine;
  };
  const std::string good = CallMetadata(uuid(kUUID), meetingCode("abc-defg-hij"), "x").toJsonText();
  const Case cases[] = {
      {"not JSON", "{nope", notAnArchive},
      {"another class", R"({"$class":"EUKTumoAccountID","metadata":"e30="})", notAnArchive},
      {"no metadata", R"({"$class":"TUOCallIDImpl"})", noData},
      {"metadata not data", R"({"$class":"TUOCallIDImpl","metadata":7})", noData},
      {"metadata not Base64", R"({"$class":"TUOCallIDImpl","metadata":"%%%"})", noData},
      {"bytes not JSON", archiveWithMetadataText("\x01garbage"), badJson},
      {"no participantLogID",
       archiveWithMetadataText(R"({"uuid":"6F9619FF-8B86-D011-B42D-00C04FC964FF","identifier":)" +
                               meetingCode("c").toJson().toStyledString() + "}"),
       badJson},
      {"uuid of wrong type", archiveWithMetadataText(R"({"uuid":5,"identifier":{},"participantLogID":"x"})"), badJson},
      {"identifier missing",
       archiveWithMetadataText(R"({"uuid":"6F9619FF-8B86-D011-B42D-00C04FC964FF","participantLogID":"x"})"), badJson},
      {"identifier malformed",
       archiveWithMetadataText(
           R"({"uuid":"6F9619FF-8B86-D011-B42D-00C04FC964FF","identifier":{"type":99},"participantLogID":"x"})"),
       badJson},
  };
  ASSERT_TRUE(TUOUnarchiveCallID(archiveWithMetadataText(good)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_FALSE(TUOUnarchiveCallID(c.archive));
    bool found = false;
    for (const std::string& line : capture.lines()) found = found || line.rfind(c.expectedLine, 0) == 0;
    EXPECT_TRUE(found);
  }
}

// ---- CallIDManager ----

class RecordingReporter : public in_call_deps::ImpressionCodeReporter {
 public:
  void reportImpression(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

class FakeImpressionService : public in_call_deps::AccountImpressionService {
 public:
  std::shared_ptr<in_call_deps::ImpressionCodeReporter> defaultImpressionReporter() override { return reporter; }
  std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
};

class FakeFactory : public in_call_deps::ImpressionServiceAppScopedFactory {
 public:
  std::shared_ptr<in_call_deps::AccountImpressionService> make() override {
    return hasForegroundAccount ? service : nullptr;
  }
  bool hasForegroundAccount = true;
  std::shared_ptr<FakeImpressionService> service = std::make_shared<FakeImpressionService>();
};

class CallIDManagerTest : public testing::Test {
 protected:
  CallIDManagerTest() {
    SRLBindingsModuleBuilder builder;
    TUOAddCallIDManagerBindings(builder);
    builder.bind<Probe, ProbeImpl>();
    registry->internalRegisterBindings({builder.build()});
  }

  std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
  std::shared_ptr<FakeFactory> factory = std::make_shared<FakeFactory>();
  CallIDManagerImpl manager{registry, factory};
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("user-1");
};

TEST_F(CallIDManagerTest, MakesCallIDsAndRemovesTheirScopes) {
  TUOCallIDRef callID = manager.makeCallID(uuid(kUUID), meetingCode("abc-defg-hij"));
  EXPECT_EQ(callID->uuid(), uuid(kUUID));
  EXPECT_TRUE(callID->metadata().identifier() == meetingCode("abc-defg-hij"));
  TUOCallIDRef otherCall = manager.makeCallID(uuid(kOtherUUID), meetingCode("abc-defg-hij"));

  auto lookUp = [&](const TUOCallIDRef& id) {
    return registry->internalService(&SRLAPIRecord<Probe>, SRLScopeTagSetCreateWithTwoTags(account, id));
  };
  std::weak_ptr<void> probe = lookUp(callID);
  std::weak_ptr<void> otherProbe = lookUp(otherCall);
  // A decoded copy of the id reaches the same scope.
  EXPECT_EQ(lookUp(TUOUnarchiveCallID(TUOArchiveCallID(*std::static_pointer_cast<const TUOCallIDImpl>(callID)))),
            probe.lock());
  ASSERT_FALSE(probe.expired());

  manager.removeCallScope(callID);
  EXPECT_TRUE(probe.expired());
  EXPECT_FALSE(otherProbe.expired());

  // A scope that never existed: nothing to drop, still reported.
  manager.removeCallScope(manager.makeCallID(uuid(kUUID), CI(CI::NewMeeting{})));
  EXPECT_EQ(factory->service->reporter->codes, (std::vector<int32_t>{8476, 8476, 8477, 8476, 8477}));
}

TEST_F(CallIDManagerTest, WithoutForegroundAccountNothingIsReported) {
  factory->hasForegroundAccount = false;
  TUOCallIDRef callID = manager.makeCallID(uuid(kUUID), meetingCode("abc-defg-hij"));
  ASSERT_TRUE(callID);
  manager.removeCallScope(callID);
  EXPECT_TRUE(factory->service->reporter->codes.empty());
}

TEST_F(CallIDManagerTest, IsBoundOncePerApplication) {
  auto first = registry->internalService(&SRLAPIRecord<CallIDManager>, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(first, registry->internalService(&SRLAPIRecord<CallIDManager>, {}));
}

}  // namespace
}  // namespace call_id_test
