#include "orvandakit/Services/ImpressionService/API/ImpressionServiceReporterType.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace {

using T = ImpressionServiceReporterType;

TEST(ImpressionReporterPreferringTest, FirstExistingReporterElseDefaultWithAssertion) {
  const auto greenRoom = std::make_shared<ImpressionReporter>();
  const auto call = std::make_shared<ImpressionReporter>();
  const auto fallback = std::make_shared<ImpressionReporter>();
  struct Case {
    const char* name;
    std::vector<T> preferences;
    bool inCall;
    bool inGreenRoom;
    std::shared_ptr<ImpressionReporter> expected;
    bool asserts;
  };
  const Case cases[] = {
      {"ongoing call outside a call falls to default", {T::ongoingCall, T::defaultReporter}, false, false, fallback,
       false},
      {"ongoing call in a call", {T::ongoingCall, T::defaultReporter}, true, false, call, false},
      {"green room before call", {T::greenRoom, T::ongoingCall}, true, true, greenRoom, false},
      {"empty list", {}, true, true, fallback, true},
      {"nothing listed exists", {T::greenRoom, T::ongoingCall}, false, false, fallback, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto logs = std::make_shared<RecordingSyncLogger>();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
    const ImpressionReporterCandidates candidates{c.inGreenRoom ? greenRoom : nullptr, c.inCall ? call : nullptr,
                                                  fallback};
    EXPECT_EQ(ImpressionReporterPreferring(c.preferences, candidates), c.expected);
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
    const auto lines = logs->messages();
    if (c.asserts) {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0]->formattedString(),
                std::optional<std::string>("ImpressionService: Preferred impression repoter types not found."));
      EXPECT_EQ(lines[0]->level(), EUKLogLevelFault);
      EXPECT_EQ(lines[1]->formattedString(), std::optional<std::string>("Will go to ResumableAssertDebugTrap"));
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

}  // namespace
