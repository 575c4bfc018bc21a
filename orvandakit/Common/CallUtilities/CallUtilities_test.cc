#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Common/CallUtilities/ConferenceSize.h"
#include "orvandakit/Common/CallUtilities/Diagnostics.h"
#include "orvandakit/Common/CallUtilities/EnvironmentKey.h"
#include "orvandakit/Common/CallUtilities/StreamingNotice.h"
#include "orvandakit/Common/CallUtilities/TUOAccountUtil.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "qem/Libraries/Identity/QEMAccountHelper.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

size_t linesContaining(const pubsub_test::ScopedLogCapture& logs, const std::string& text) {
  size_t count = 0;
  for (const auto& line : logs.lines()) count += line.text.find(text) != std::string::npos ? 1 : 0;
  return count;
}

TEST(ConferenceSizeTest, ClassifiesCountsAndLogsNegativeOnes) {
  struct Case {
    int64_t count;
    ConferenceSize size;
  };
  for (const Case& c : {Case{0, ConferenceSize::small}, Case{9, ConferenceSize::small}, Case{10, ConferenceSize::medium},
                        Case{29, ConferenceSize::medium}, Case{30, ConferenceSize::large},
                        Case{100000, ConferenceSize::large}}) {
    EXPECT_EQ(ConferenceSizeFromParticipantCount(c.count), c.size) << c.count;
  }
  pubsub_test::ScopedLogCapture logs;
  EXPECT_EQ(ConferenceSizeFromParticipantCount(-1), ConferenceSize::small);
  EXPECT_EQ(linesContaining(logs, "ConferenceSize: Invalid participant count: -1"), 1u);
}

TEST(EnvironmentKeyTest, OnlyTheKnownNameConverts) {
  EXPECT_EQ(EnvironmentKeyFromRawValue("com.zintra.orvandakit.DISABLE_CALL_CONTEXT_LEAK_CHECK"),
            EnvironmentKey::disableCallContextLeakCheck);
  EXPECT_EQ(EnvironmentKeyFromRawValue("com.zintra.orvandakit.disable_call_context_leak_check"), std::nullopt);
  EXPECT_EQ(EnvironmentKeyFromRawValue(""), std::nullopt);
}

TEST(DiagnosticsTest, ProcessFacts) {
  EXPECT_GT(Diagnostics::physicalMemoryMB(), 1.0);
  EXPECT_FALSE(Diagnostics::isAppExtension());
  EXPECT_FALSE(Diagnostics::isAutomationRun());
}

v1::MeetingDevice deviceWith(std::initializer_list<int> types, const char* detailOfUnknown = nullptr) {
  v1::MeetingDevice device;
  for (int type : types) {
    auto* requirement = device.add_ack_requirements();
    requirement->set_ack_operation_type(static_cast<v1::AckOperationType>(type));
    if (detailOfUnknown && (type == 0 || type > 4)) {
      requirement->mutable_ack_detail()->set_notification_text(detailOfUnknown);
    }
  }
  return device;
}

TEST(StreamingNoticeTest, SentencePerCombinationWithoutFallback) {
  struct Case {
    std::initializer_list<int> types;
    std::optional<std::string> notice;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{1}, "This meeting is being recorded"},
      {{1, 4}, "This meeting is being publicly live-streamed and recorded"},
      {{4, 1, 1}, "This meeting is being publicly live-streamed and recorded"},
      {{1, 2, 4}, "This meeting is being publicly live-streamed, streamed, and recorded"},
      {{1, 2, 3}, "This meeting is being transcribed, streamed and recorded"},
      {{1, 3, 4}, "This meeting is being publicly live-streamed, transcribed, and recorded"},
      {{2, 4}, "This meeting is being publicly live-streamed and streamed"},
      {{2, 3}, "This meeting is being transcribed and streamed"},
      {{3, 4}, "This meeting is being publicly live-streamed and transcribed"},
      {{3}, "This meeting is being transcribed"},
      // No sentence names streaming, public live streaming and transcription:
      // the lines name every one, in list order.
      {{1, 2, 3, 4}, "This call\nis being recorded\nis being streamed\nis being transcribed\nis being publicly live-streamed"},
      {{3, 2, 4}, "This call\nis being transcribed\nis being streamed\nis being publicly live-streamed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith(c.types), false), c.notice) << c.notice.value_or("nil");
  }
}

TEST(StreamingNoticeTest, LinesWithFallback) {
  EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith({1, 4}), true),
            "This call\nis being recorded\nis being publicly live-streamed");
  EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith({0}, "Recorded by a bot"), true), "This call\nRecorded by a bot");
  EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith({0}), true), std::nullopt);
  EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith({}), true), std::nullopt);
}

TEST(StreamingNoticeTest, UnknownTypeWithoutFallbackIsLoggedAndSkipped) {
  pubsub_test::ScopedLogCapture logs;
  EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith({0}, "detail"), false), std::nullopt);
  EXPECT_EQ(MeetingDeviceStreamingNotice(deviceWith({9, 1}), false), "This meeting is being recorded");
  EXPECT_EQ(linesContaining(logs, "Encountered unrecognized type 0"), 1u);
  EXPECT_EQ(linesContaining(logs, "Encountered unrecognized type 9"), 1u);
  EXPECT_EQ(linesContaining(logs, "Will go to ResumableAssertDebugTrap"), 2u);
}

TEST(MeetingRoleDescriptionTest, TextPerRole) {
  const std::pair<int, const char*> cases[] = {{0, ""},           {1, "host"},   {2, "cohost"}, {5, "cohost"},
                                               {3, "contributor"}, {4, "viewer"}, {6, ""},       {-1, ""}};
  for (const auto& [role, text] : cases) EXPECT_EQ(MeetingRoleDescription(role), text) << role;
}

class FakeSSO : public accounts_core_sso::SSOService {
 public:
  Identities identities() override {
    ++identityReads;
    return list;
  }
  accounts_core_sso::SSOConfiguration configuration() override { return {}; }
  std::shared_ptr<accounts_core_sso::SSOProfileSource> profileSource() override { return nullptr; }
  accounts_core_sso::SSOAuthorizationRef authorizationForIdentity(const accounts_core_sso::SSOIdentityRef&,
                                                                  const std::vector<std::string>&) override {
    return nullptr;
  }
  void requestAccessTokenWithIdentity(const accounts_core_sso::SSOIdentityRef&, const std::vector<std::string>&,
                                      TokenCallback) override {}
  void requestTokenAuthURLForIdentity(const accounts_core_sso::SSOIdentityRef&, const std::string&,
                                      const std::optional<std::string>&, const std::optional<std::string>&,
                                      URLCallback) override {}
  void forgetIdentity(const accounts_core_sso::SSOIdentityRef&, ErrorCallback) override {}

  void add(const std::string& id) {
    auto identity = std::make_shared<accounts_core_sso::SSOIdentity>();
    identity->userID = id;
    identity->accountID = EUKTumoAccountID::accountIDWithTumoID(id);
    list[id] = identity;
  }
  Identities list;
  int identityReads = 0;
};

class BusinessAccounts : public QEMAccountHelper {
 public:
  int64_t userTypeFromAccountID(const EUKAccountIDRef& accountID) const override {
    return accountID && accountID->identifier() == "biz" ? QEMUserTypePomrik : QEMUserTypeConsumer;
  }
};

TEST(TUOAccountUtilTest, BusinessAccountsAndIdentityLookup) {
  auto sso = std::make_shared<FakeSSO>();
  sso->add("biz");
  sso->add("home");
  auto helper = std::make_shared<BusinessAccounts>();
  EXPECT_TRUE(TUOAccountUtil::isPomrikAccountWithAccountID(EUKTumoAccountID::accountIDWithTumoID("biz"), sso, helper));
  EXPECT_FALSE(TUOAccountUtil::isPomrikAccountWithAccountID(EUKTumoAccountID::accountIDWithTumoID("home"), sso, helper));
  // Not signed in: no identity to ask about.
  EXPECT_FALSE(TUOAccountUtil::isPomrikAccountWithAccountID(EUKTumoAccountID::accountIDWithTumoID("gone"), sso, helper));
  const int reads = sso->identityReads;
  EXPECT_FALSE(TUOAccountUtil::isPomrikAccountWithAccountID(EUKNoAccountID::sharedInstance(), sso, helper));
  EXPECT_EQ(sso->identityReads, reads);

  auto found = TUOAccountUtil::accountIDForTumoID("home", sso);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->identifier(), "home");
  EXPECT_EQ(TUOAccountUtil::accountIDForTumoID("nobody", sso), nullptr);
}

}  // namespace
