#include "orvandakit/Common/Log/OrvandaLog.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/EUKSafeParameter.h"

namespace {

using orvandakit::Log;

struct FakeRpcError {
  std::string description() const { return "Error(code: 14, unavailable)"; }
};

class OrvandaLogTest : public ::testing::Test {
 protected:
  void SetUp() override { EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder_); }
  void TearDown() override { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder_); }

  // Only this file's lines: other code may log through the multiplexer too.
  std::vector<std::shared_ptr<EUKLogMessage>> lines() const {
    std::vector<std::shared_ptr<EUKLogMessage>> mine;
    for (auto& m : recorder_->messages()) {
      if (m->file() == std::optional<std::string>(__FILE__)) mine.push_back(m);
    }
    return mine;
  }

  std::shared_ptr<RecordingSyncLogger> recorder_ = std::make_shared<RecordingSyncLogger>();
};

TEST_F(OrvandaLogTest, LiteralLineHasItsTextAsFormatAndNoSafeParameters) {
  Log::info("CallContext: recording started.");
  const int line = __LINE__ - 1;
  auto got = lines();
  ASSERT_EQ(got.size(), 1u);
  const EUKLogMessage& m = *got[0];
  EXPECT_EQ(m.level(), EUKLogLevelInfo);
  EXPECT_EQ(m.format(), std::optional<std::string>("CallContext: recording started."));
  EXPECT_TRUE(m.formatIsConstant());
  EXPECT_EQ(m.formattedString(), m.format());
  EXPECT_FALSE(m.safeParameters().has_value());
  EXPECT_EQ(m.line(), static_cast<uint64_t>(line));
  EXPECT_FALSE(m.threadName().has_value());
  EXPECT_EQ(m.callstack(), nullptr);
  EXPECT_EQ(m.component(), std::optional<std::string>("OrvandaKit"));
}

TEST_F(OrvandaLogTest, InterpolatedValuesBecomePositionalSafeParametersTypedByClassification) {
  struct Case {
    const char* name;
    std::optional<DataClassification> classification;
    uint64_t expectedType;
  };
  const Case cases[] = {
      {"unclassified", std::nullopt, 0},
      {"noUserData", DataClassification::noUserData, 1},
      {"serverKnownUserData", DataClassification::serverKnownUserData, 2},
      {"nonTextualInteractionUserData", DataClassification::nonTextualInteractionUserData, 3},
      {"confirmedUploadSafeUserData", DataClassification::confirmedUploadSafeUserData, 4},
  };
  const FakeRpcError failure;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_ = std::make_shared<RecordingSyncLogger>();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder_);
    Log::error([&] { return LogMessage{"CreatePoll rpc fails with error: ", LogValue(failure, c.classification)}; });
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder_);
    auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    const EUKLogMessage& m = *got[0];
    EXPECT_EQ(m.level(), EUKLogLevelError);
    EXPECT_EQ(m.format(), std::optional<std::string>("CreatePoll rpc fails with error: %@"));
    EXPECT_EQ(m.formattedString(),
              std::optional<std::string>("CreatePoll rpc fails with error: Error(code: 14, unavailable)"));
    ASSERT_TRUE(m.safeParameters().has_value());
    ASSERT_EQ(m.safeParameters()->size(), 1u);
    const auto& parameter = m.safeParameters()->at(0);
    EXPECT_EQ(parameter->type(), c.expectedType);
    auto* text = dynamic_cast<EUKSafeStringParameter*>(parameter.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(m.component(), std::optional<std::string>("OrvandaKit"));
  }
}

TEST_F(OrvandaLogTest, ResumableAssertionWritesFaultThenTrapLineAndReturns) {
  bool returned = false;
  Log::assertResumable("ImpressionService: Preferred impression repoter types not found.");
  const int line = __LINE__ - 1;
  returned = true;
  EXPECT_TRUE(returned);
  auto got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->level(), EUKLogLevelFault);
  EXPECT_EQ(got[0]->formattedString(),
            std::optional<std::string>("ImpressionService: Preferred impression repoter types not found."));
  EXPECT_EQ(got[1]->level(), EUKLogLevelInfo);
  EXPECT_EQ(got[1]->formattedString(), std::optional<std::string>("Will go to ResumableAssertDebugTrap"));
  for (const auto& m : got) {
    EXPECT_EQ(m->line(), static_cast<uint64_t>(line));
    EXPECT_EQ(m->function(), got[0]->function());
  }
}

}  // namespace
