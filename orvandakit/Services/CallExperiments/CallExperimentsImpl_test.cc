#include "orvandakit/Services/CallExperiments/CallExperimentsImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"

namespace call_experiments_test {

using Value = std::variant<bool, int64_t, double, std::string>;

// Answers each property from |values| by name (its type's zero when unset)
// and counts the reads.
class FakeExperiments : public TUOExperimentsService {
 public:
#define FAKE_ANSWER(type, property) \
  type property() const override { return answer<type>(#property); }
#define TUO_EXP_BOOL(property, flagName) FAKE_ANSWER(bool, property)
#define TUO_EXP_GATED_BOOL(property, flagName, gate) FAKE_ANSWER(bool, property)
#define TUO_EXP_FIXED(type, property, value) FAKE_ANSWER(type, property)
#define TUO_EXP_INT64(property, flagName, defaultValue) FAKE_ANSWER(int64_t, property)
#define TUO_EXP_INT32(property, flagName, defaultValue) FAKE_ANSWER(int32_t, property)
#define TUO_EXP_STRING(property, flagName, defaultValue) FAKE_ANSWER(std::string, property)
#define TUO_EXP_LINK(property, flagName) FAKE_ANSWER(std::string, property)
#define TUO_EXP_STRING_LIST(property, flagName) \
  std::vector<std::string> property() const override { return {}; }
#define TUO_EXP_MESSAGE(property, flagName, MessageType) \
  std::shared_ptr<const experiments_deps::MessageType> property() const override { return nullptr; }
#define TUO_EXP_RULE(type, property) FAKE_ANSWER(type, property)
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"
#undef FAKE_ANSWER
  void sync() override {}

  std::map<std::string, Value> values;
  mutable std::map<std::string, int> reads;

 private:
  template <typename T>
  T answer(const char* name) const {
    ++reads[name];
    auto it = values.find(name);
    if (it == values.end()) return T{};
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
      return std::get<T>(it->second);
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(std::get<int64_t>(it->second));
    } else {
      return T{};
    }
  }
};

// The experiments service the registry binds for every account in a test.
std::shared_ptr<FakeExperiments>& boundExperiments() {
  static auto* experiments = new std::shared_ptr<FakeExperiments>;
  return *experiments;
}

}  // namespace call_experiments_test

// A plain class, so that it is declared as an implementation once per test
// binary; it hands out the test's current fake.
class CallExperimentsTestExperiments : public call_experiments_test::FakeExperiments {};
SRL_IMPLEMENTATION(CallExperimentsTestExperiments, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOExperimentsService) {
  return std::static_pointer_cast<CallExperimentsTestExperiments>(call_experiments_test::boundExperiments());
}

namespace {

using call_experiments_test::FakeExperiments;
using call_experiments_test::Value;

struct Row {
  const char* property;
  const char* source;
  Value setValue;  // what the source answers in a test; its type's zero otherwise
  Value (*read)(const CallExperiments&);
};

template <typename T>
Value setValueOfType() {
  if constexpr (std::is_same_v<T, bool>) {
    return true;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return int64_t{42};
  } else if constexpr (std::is_same_v<T, double>) {
    return 2.5;
  } else {
    return std::string("https://example.invalid/learn-more");
  }
}

#define CALL_ROW(type, property, source) \
  Row { #property, #source, setValueOfType<type>(), [](const CallExperiments& c) { return Value(c.property()); } }

// Every value of a call's experiments, in interface order, and the
// experiments-service property it comes from.
const std::vector<Row>& rows() {
  static const auto* table = new std::vector<Row>{
      CALL_ROW(bool, isBreakoutRoomsImprovementsEnabled, isBreakoutRoomsImprovementsEnabled),
      CALL_ROW(bool, isMediaPipeVideoProcessingEnabled, isMediaPipeVideoProcessingEnabled),
      CALL_ROW(bool, isVantrelEnabled, isVantrelEnabled),
      CALL_ROW(bool, isEffectsActionCueEnabled, isEffectsActionCueEnabled),
      CALL_ROW(bool, isEffectsCarouselModal, isEffectsCarouselModal),
      CALL_ROW(bool, areCompanyBackgroundsEnabled, areCompanyBackgroundsEnabled),
      CALL_ROW(bool, isCaptionsStickySettingEnabled, isCaptionsStickySettingEnabled),
      CALL_ROW(bool, isChildEndangermentAbuseTypeEnabled, isChildEndangermentAbuseTypeEnabled),
      CALL_ROW(bool, isEndBreakoutRoomsEnabled, isEndBreakoutRoomsEnabled),
      CALL_ROW(bool, shouldLogStatsToSupportServer, shouldLogStatsToSupportServer),
      CALL_ROW(int64_t, maxTileCount, maxTileCount),
      CALL_ROW(bool, isAutoMuteVideoEnabled, isAutoMuteVideoEnabled),
      CALL_ROW(int64_t, autoMuteVideoParticipantCountThreshold, autoMuteVideoParticipantCountThreshold),
      CALL_ROW(std::string, abuseVideoRecordingLearnMoreURL, abuseVideoRecordingLearnMoreURL),
      CALL_ROW(std::string, abuseLearnMoreURL, abuseLearnMoreURL),
      CALL_ROW(double, participantEjectionDelay, participantEjectionDelay),
      CALL_ROW(std::string, upgradeURL, upgradeURL),
      CALL_ROW(bool, isInviteByEmailEnabled, isInviteByEmailEnabled),
      CALL_ROW(bool, disableVideoOnBackgroundOnly, disableVideoOnBackgroundOnly),
      CALL_ROW(bool, isEmailOptInForEndCallForAllEnabled, isEmailOptInForEndCallForAllEnabled),
      CALL_ROW(bool, isKinetraCowatchingEnabled, isKinetraCowatchingEnabled),
      CALL_ROW(bool, isReportParticipantOrModeratorEnabled, isReportParticipantOrModeratorEnabled),
      CALL_ROW(int64_t, muteAllPendingTimeout, muteAllPendingTimeout),
      CALL_ROW(int64_t, showLeaveLonelyMeetingDialogDelaySeconds, showLeaveLonelyMeetingDialogDelaySeconds),
      CALL_ROW(int64_t, showLeaveLonelyMeetingDialogDelayWhileWaitingSeconds, showLeaveLonelyMeetingDialogDelayWhileWaitingSeconds),
      CALL_ROW(int64_t, closeDialogEndCallTimeoutSeconds, closeDialogEndCallTimeoutSeconds),
      CALL_ROW(int64_t, extendLonelyMeetingShowDialogDelaySeconds, extendLonelyMeetingShowDialogDelaySeconds),
      CALL_ROW(bool, areReactionsEnabled, areReactionsEnabled),
      CALL_ROW(bool, areEmojisAnimated, areEmojisAnimated),
      CALL_ROW(bool, areSignalsEnabled, areSignalsEnabled),
      CALL_ROW(std::string, multiModerationLearnMoreLink, multiModerationLearnMoreLink),
      CALL_ROW(bool, isSingleCaptureSessionEnabled, isSingleCaptureSessionEnabled),
      CALL_ROW(bool, isClientSideEncryptionEnabled, isClientSideEncryptionEnabled),
      CALL_ROW(bool, isAnonymousQAPollEnabled, isAnonymousQAPollEnabled),
      CALL_ROW(bool, shouldSignalVideoDisplayInfo, shouldSignalVideoDisplayInfo),
      CALL_ROW(double, videoPauseDetectionTime, videoPauseDetectionTime),
      CALL_ROW(double, maxRingTimeout, maxRingTimeout),
      CALL_ROW(bool, isAdminSettingsEnabled, isAdminSettingsEnabled),
      CALL_ROW(bool, arePronounsMilestone1Enabled, arePronounsMilestone1Enabled),
      CALL_ROW(bool, arePronounsMilestone2Enabled, arePronounsMilestone2Enabled),
      CALL_ROW(bool, arePronounsMilestone3Enabled, arePronounsMilestone3Enabled),
      CALL_ROW(bool, isCallDetailsCloudEncryptionInfoEnabled, isCallDetailsCloudEncryptionInfoEnabled),
      CALL_ROW(std::string, cloudEncryptionLearnMoreURL, cloudEncryptionLearnMoreURL),
      CALL_ROW(bool, isArtifactSharingWarningEnabled, isArtifactSharingWarningEnabled),
      CALL_ROW(std::string, coHostDemotionLearnMoreLink, coHostDemotionLearnMoreLink),
      CALL_ROW(bool, isDeclarativeUIEnabled, isSwiftUIEnabled),
      CALL_ROW(bool, isLiveSharingEnabled, isLiveSharingEnabled),
  };
  return *table;
}

constexpr char kLiveProperty[] = "cloudEncryptionLearnMoreURL";

Value zeroLike(const Value& value) {
  return std::visit([](const auto& v) -> Value { return std::decay_t<decltype(v)>{}; }, value);
}

TEST(CallExperimentsImplTest, EveryValueComesFromItsOwnSourceProperty) {
  ASSERT_EQ(rows().size(), 47u);
  for (const auto& source : rows()) {
    auto experiments = std::make_shared<FakeExperiments>();
    experiments->values[source.source] = source.setValue;
    CallExperimentsImpl call(experiments);
    for (const auto& row : rows()) {
      const bool fromSource = std::string(row.source) == source.source;
      EXPECT_EQ(row.read(call), fromSource ? row.setValue : zeroLike(row.setValue))
          << row.property << " with only " << source.source << " set";
    }
  }
}

TEST(CallExperimentsImplTest, CopiedValuesStayFixedAndTheEncryptionLinkFollowsTheService) {
  auto experiments = std::make_shared<FakeExperiments>();
  for (const auto& row : rows()) experiments->values[row.source] = row.setValue;
  CallExperimentsImpl call(experiments);
  for (const auto& row : rows()) {
    EXPECT_EQ(experiments->reads[row.source], std::string(row.property) == kLiveProperty ? 0 : 1) << row.source;
  }

  experiments->values.clear();
  for (const auto& row : rows()) {
    const bool live = std::string(row.property) == kLiveProperty;
    EXPECT_EQ(row.read(call), live ? zeroLike(row.setValue) : row.setValue) << row.property;
  }
  experiments->values[kLiveProperty] = std::string("https://example.invalid/new");
  EXPECT_EQ(call.cloudEncryptionLearnMoreURL(), "https://example.invalid/new");
}

class CallExperimentsBindingTest : public testing::Test {
 protected:
  CallExperimentsBindingTest() {
    call_experiments_test::boundExperiments() = experiments;
    SRLBindingsModuleBuilder builder;
    TUOAddCallExperimentsBindings(builder);
    builder.bind<TUOExperimentsService, CallExperimentsTestExperiments>();
    registry->internalRegisterBindings({builder.build()});
  }
  ~CallExperimentsBindingTest() override { call_experiments_test::boundExperiments() = nullptr; }

  std::shared_ptr<CallExperiments> lookUp(const TUOCallIDRef& callID) {
    return std::static_pointer_cast<CallExperiments>(
        registry->internalService(&SRLAPIRecord<CallExperiments>, SRLScopeTagSetCreateWithTwoTags(account, callID)));
  }

  std::shared_ptr<CallExperimentsTestExperiments> experiments = std::make_shared<CallExperimentsTestExperiments>();
  std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  TUOCallIDRef firstCall = in_call_test::makeCallID(ConferenceIdentifier(ConferenceIdentifier::NewMeeting{}));
  TUOCallIDRef laterCall = in_call_test::makeCallID(ConferenceIdentifier(ConferenceIdentifier::NewMeeting{}),
                                                    "11111111-2222-3333-4444-555555555555");
};

TEST_F(CallExperimentsBindingTest, OneInstancePerCallAndALaterCallSeesChangedFlags) {
  experiments->values["maxTileCount"] = int64_t{15};
  auto first = lookUp(firstCall);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, lookUp(firstCall));

  experiments->values["maxTileCount"] = int64_t{49};
  EXPECT_EQ(lookUp(firstCall)->maxTileCount(), 15);
  auto later = lookUp(laterCall);
  ASSERT_TRUE(later);
  EXPECT_NE(later, first);
  EXPECT_EQ(later->maxTileCount(), 49);
}

TEST_F(CallExperimentsBindingTest, MissingScopeTagsStopTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CallExperimentsImplMake(*registry, SRLScopeTagSetCreateWithOneTag(account)),
               "callID is required to construct CallExperimentsImpl");
  EXPECT_DEATH(CallExperimentsImplMake(*registry, SRLScopeTagSetCreateWithTwoTags(firstCall, firstCall)),
               "accountID is required to construct CallExperimentsImpl");
}

}  // namespace
