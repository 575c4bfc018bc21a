#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKSafeParameter.h"
#include "app/Logging/FrontEnd/FrontEndTestSupport.h"
#include "app/Logging/FrontEnd/LogErrorCause.h"
#include "app/Logging/FrontEnd/LogMessageConversion.h"
#include "app/Logging/FrontEnd/Logger.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

struct Token : CustomLogConvertible {
  std::string logDescription() const override { return "<redacted token>"; }
  std::string description() const { return "secret-value"; }
};

// Type of each safe parameter in order, or empty when the message has none.
std::vector<uint64_t> parameterTypes(const EUKLogMessage& m) {
  std::vector<uint64_t> types;
  if (!m.safeParameters()) return types;
  for (const auto& [index, p] : *m.safeParameters()) types.push_back(p->type());
  return types;
}

struct InterpolationCase {
  const char* name;
  std::function<LogMessage()> make;
  std::string format;
  std::string formatted;
  std::vector<uint64_t> types;
};

TEST(LogInterpolationTest, BuildsFormatTextAndClassifiedParameters) {
  const std::vector<InterpolationCase> cases = {
      {"plain literal", [] { return LogMessage(StaticString("Meeting ended.")); }, "Meeting ended.",
       "Meeting ended.", {}},
      {"classified then unclassified",
       [] {
         return LogMessage{"Joined ", LogValue(7, DataClassification::noUserData), " as ", LogValue(std::string("ann"))};
       },
       "Joined %@ as %@", "Joined 7 as ann", {1, 0}},
      {"every classification",
       [] {
         return LogMessage{LogValue(1, DataClassification::noUserData),
                           LogValue(2, DataClassification::serverKnownUserData),
                           LogValue(3, DataClassification::nonTextualInteractionUserData),
                           LogValue(4, DataClassification::confirmedUploadSafeUserData)};
       },
       "%@%@%@%@", "1234", {1, 2, 3, 4}},
      {"printf format replaces the placeholder",
       [] { return LogMessage{"Took ", LogValue(42L, "%ld"), " ms."}; }, "Took %ld ms.", "Took 42 ms.", {0}},
      {"float format", [] { return LogMessage{LogValue(0.5, "%.2f", DataClassification::noUserData)}; }, "%.2f",
       "0.50", {1}},
      {"logDescription wins over description", [] { return LogMessage{"token ", LogValue(Token())}; }, "token %@",
       "token <redacted token>", {0}},
      {"values keep their ordinary text",
       [] {
         return LogMessage{LogValue(true), " ", LogValue(1.0), " ", LogValue(std::optional<int>()), " ",
                           LogValue(std::vector<int>{1, 2})};
       },
       "%@ %@ %@ %@", "true 1.0 nil [1, 2]", {0, 0, 0, 0}},
      {"no segments", [] { return LogMessage(); }, "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = EUKLogMessageFromLogMessage(EUKLogLevelInfo, c.make(), "f.cc", "fn", 3, std::nullopt, std::nullopt,
                                         std::nullopt, nullptr);
    ASSERT_TRUE(m->format());
    EXPECT_EQ(*m->format(), c.format);
    EXPECT_TRUE(m->formatIsConstant());
    EXPECT_EQ(m->formattedString().value_or("?"), c.formatted);
    EXPECT_EQ(parameterTypes(*m), c.types);
    EXPECT_EQ(m->safeParameters().has_value(), !c.types.empty());
  }
}

TEST(LogInterpolationTest, ParameterTextsAndPositionsSurviveConversion) {
  LogMessage message{"a ", LogValue(std::string("x"), DataClassification::serverKnownUserData), " b ",
                     LogValue(std::string("y"))};
  ASSERT_EQ(message.parameters.size(), 2u);
  EXPECT_EQ(message.parameters[0], (LogParameter{"x", DataClassification::serverKnownUserData}));
  auto m = EUKLogMessageFromLogMessage(EUKLogLevelError, message, "f.cc", "fn", 1, std::nullopt, std::nullopt,
                                       std::vector<std::string>{"frame 0"}, nullptr);
  auto p0 = std::dynamic_pointer_cast<EUKSafeStringParameter>(m->safeParameters()->at(0));
  auto p1 = std::dynamic_pointer_cast<EUKSafeStringParameter>(m->safeParameters()->at(1));
  ASSERT_TRUE(p0 && p1);
  EXPECT_EQ(p0->stringValue(), "x");
  EXPECT_TRUE(p0->isUploadSafeType());
  EXPECT_EQ(p1->stringValue(), "y");
  EXPECT_FALSE(p1->isUploadSafeType());
  auto stack = std::dynamic_pointer_cast<EUKLogSymbolCallstack>(m->callstack());
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->symbols(), std::vector<std::string>{"frame 0"});
}

TEST(LogInterpolationTest, InterpolationBuilderAcceptsNegativeCount) {
  LogStringInterpolation b(-4, -1);
  b.appendLiteral("n=");
  b.appendInterpolation(3, DataClassification::noUserData);
  LogMessage m(std::move(b));
  EXPECT_EQ(m.format(), "n=%@");
  EXPECT_EQ(m.fullyFormattedString, "n=3");
}

TEST(LogParameterTest, EqualityNeedsSameTextAndClassification) {
  EXPECT_EQ((LogParameter{"a", std::nullopt}), (LogParameter{"a", std::nullopt}));
  EXPECT_NE((LogParameter{"a", std::nullopt}), (LogParameter{"a", DataClassification::noUserData}));
  EXPECT_NE((LogParameter{"a", DataClassification::noUserData}), (LogParameter{"b", DataClassification::noUserData}));
}

TEST(DataClassificationTest, CasesInOrderMapToSafeTypes) {
  for (size_t i = 0; i < kAllDataClassifications.size(); ++i) {
    EXPECT_EQ(DataClassificationRawValue(kAllDataClassifications[i]), static_cast<int>(i));
    EXPECT_EQ(EUKSafeParameterTypeForClassification(kAllDataClassifications[i]), i + 1);
  }
  EXPECT_EQ(EUKSafeParameterTypeForClassification(std::nullopt), 0u);
  EXPECT_FALSE(DataClassificationFromRaw(4));
}

class LoggerEmissionTest : public ::testing::Test {
 protected:
  ScopedLogCapture capture;
};

TEST_F(LoggerEmissionTest, OperationsEmitTheirLevels) {
  const Logger logger;
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<uint64_t> levels;
  };
  const std::vector<Case> cases = {
      {"info", [&] { logger.info("m"); }, {2}},
      {"error", [&] { logger.error("m"); }, {3}},
      {"fault", [&] { logger.fault("m"); }, {4}},
      {"log at 3", [&] { logger.log(3, "m"); }, {3}},
      {"log at 1 is dropped", [&] { logger.log(1, "m"); }, {}},
      {"faultUnless true", [&] { logger.faultUnless(true, "m"); }, {}},
      {"faultUnless false", [&] { logger.faultUnless(false, "m"); }, {4}},
      {"Log.error", [] { Log::error("m"); }, {3}},
      {"Log.log at 1", [] { Log::log(1, "m"); }, {}},
  };
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    auto all = capture.messages();
    std::vector<uint64_t> levels;
    for (size_t i = seen; i < all.size(); ++i) levels.push_back(all[i]->level());
    seen = all.size();
    EXPECT_EQ(levels, c.levels);
  }
}

TEST_F(LoggerEmissionTest, DroppedLinesAreNotEvaluated) {
  int evaluations = 0;
  auto producer = [&] {
    ++evaluations;
    return LogMessage{"x"};
  };
  auto metadata = [&] {
    ++evaluations;
    return LogMetadata::withComponent("c");
  };
  Log::log(1, producer, metadata);
  Log::faultUnless(true, producer, metadata);
  EXPECT_EQ(evaluations, 0);
  Log::log(2, producer, metadata);
  EXPECT_EQ(evaluations, 2);
  EXPECT_EQ(capture.messages().size(), 1u);
}

TEST_F(LoggerEmissionTest, CallMetadataIsMergedOverLoggerMetadata) {
  const Logger logger(LogMetadata::withComponent("com.zintra.calls"));
  logger.info("a", LogMetadata::withObfuscatedTumoID("acct"));
  logger.info("b", LogMetadata(std::nullopt, "com.zintra.other", std::nullopt, std::nullopt));
  logger.info("c");
  Log::info("d");
  auto m = capture.messages();
  ASSERT_EQ(m.size(), 4u);
  ASSERT_TRUE(m[0]->logMetadata());
  EXPECT_EQ(m[0]->logMetadata()->component(), "com.zintra.calls");
  EXPECT_EQ(m[0]->logMetadata()->obfuscatedTumoID(), "acct");
  EXPECT_EQ(m[1]->logMetadata()->component(), "com.zintra.other");
  EXPECT_FALSE(m[1]->logMetadata()->obfuscatedTumoID());
  EXPECT_EQ(m[2]->logMetadata()->component(), "com.zintra.calls");
  EXPECT_FALSE(m[3]->logMetadata());
}

TEST_F(LoggerEmissionTest, MetadataCauseAndCallstackBecomeCoreObjects) {
  Log::error("failed", LogMetadata(std::nullopt, std::nullopt, Error("com.zintra.test", 7),
                                   std::vector<std::string>{"s0", "s1"}));
  auto m = capture.messages();
  ASSERT_EQ(m.size(), 1u);
  auto cause = std::dynamic_pointer_cast<EUKLogErrorCause>(m[0]->logMetadata()->cause());
  ASSERT_TRUE(cause);
  EXPECT_TRUE(cause->error().is("com.zintra.test", 7));
  auto stack = std::dynamic_pointer_cast<EUKLogSymbolCallstack>(m[0]->logMetadata()->callstack());
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->symbols().size(), 2u);
  // The front end never captures a stack of its own.
  EXPECT_FALSE(m[0]->callstack());
}

TEST(LoggerMetadataTest, AbsentFieldsMeanNoMetadataAndSettersCreateIt) {
  Logger logger(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_FALSE(logger.metadata());
  EXPECT_FALSE(logger.component());
  logger.setComponent("com.zintra.x");
  ASSERT_TRUE(logger.metadata());
  EXPECT_EQ(logger.component(), "com.zintra.x");
  EXPECT_FALSE(logger.obfuscatedTumoID());
}

TEST_F(LoggerEmissionTest, RecordsTheCallersSiteThreadAndQueue) {
  const int line = __LINE__ + 1;
  Log::info("here");
  auto queue = platform::dispatch::DispatchQueue::createSerial("com.zintra.test.frontend");
  queue->sync([] { Log::info("on queue"); });
  auto m = capture.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0]->line(), static_cast<uint64_t>(line));
  EXPECT_NE(m[0]->file()->find("FrontEnd_test.cc"), std::string::npos);
  EXPECT_NE(m[0]->function()->find("RecordsTheCallersSiteThreadAndQueue"), std::string::npos);
  EXPECT_EQ(m[1]->dispatchQueueLabel(), "com.zintra.test.frontend");
}

TEST_F(LoggerEmissionTest, FormatStyleLinesCarryNoParameters) {
  const int line = __LINE__ + 1;
  Log::infoFormat("Took %ld ms for %@", 12L, std::string("join"));
  Log::faultFormat({.callstack = std::vector<std::string>{"f"}, .metadata = EUKLogMetadata::metadataWithComponent("c")},
                   "Bad state %d", 3);
  auto m = capture.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0]->level(), 2u);
  EXPECT_EQ(*m[0]->format(), "Took %ld ms for %@");
  EXPECT_TRUE(m[0]->formatIsConstant());
  EXPECT_EQ(*m[0]->formattedString(), "Took 12 ms for join");
  EXPECT_FALSE(m[0]->safeParameters());
  EXPECT_EQ(m[0]->line(), static_cast<uint64_t>(line));
  EXPECT_EQ(m[1]->level(), 4u);
  EXPECT_EQ(*m[1]->formattedString(), "Bad state 3");
  EXPECT_EQ(m[1]->logMetadata()->component(), "c");
  EXPECT_TRUE(std::dynamic_pointer_cast<EUKLogSymbolCallstack>(m[1]->callstack()));
}

TEST(LogMessageConversionTest, PartsStayAbsentWhenNotGiven) {
  EUKLogMessageParts parts;
  parts.level = 3;
  auto m = EUKLogMessageFromParts(parts);
  EXPECT_FALSE(m->format());
  EXPECT_FALSE(m->formatIsConstant());
  EXPECT_FALSE(m->formattedString());
  EXPECT_FALSE(m->file());
  EXPECT_FALSE(m->callstack());
  EXPECT_FALSE(m->safeParameters());
  parts.format = StaticString("x %d");
  auto withFormat = EUKLogMessageFromParts(parts);
  EXPECT_TRUE(withFormat->formatIsConstant());
}

}  // namespace
