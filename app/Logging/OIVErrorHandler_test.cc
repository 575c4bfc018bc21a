#include <gtest/gtest.h>

#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/Logging/EUKOSLogLogger.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/Logging/ZEBLogger.h"

namespace {

class OIVErrorHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto quiet = std::make_shared<ZEBLogger>();
    quiet->setWriter(nullptr);
    ZEBLogger::setSharedLogger(quiet);
    OIVErrorHandler::resetAfterTest();
  }
  void TearDown() override {
    OIVErrorHandler::resetAfterTest();
    ZEBLogger::setSharedLogger(nullptr);
  }
};

bool ReportingFunction(int* line) {
  *line = __LINE__ + 1;
  OIV_REPORT_ERROR("|%@| cannot be nil! (%d)", std::string("scopeTag"), 3);
  return false;
}

TEST_F(OIVErrorHandlerTest, ReportsRegisterTheHandlerAndReachTheCallback) {
  std::vector<OIVErrorDescription> seen;
  OIVErrorHandler::sharedInstance()->registerErrorHandlerBlock([&](const OIVErrorDescription& d) { seen.push_back(d); });
  int line = 0;
  EXPECT_FALSE(ReportingFunction(&line));
  auto loggers = EUKLogMultiplexer::sharedInstance()->syncLoggers();
  EXPECT_NE(std::find(loggers->begin(), loggers->end(), OIVErrorHandler::sharedInstance()), loggers->end());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].filePath, __FILE__);
  EXPECT_EQ(seen[0].functionName, "ReportingFunction");
  EXPECT_EQ(seen[0].lineNumber, static_cast<uint64_t>(line));
  EXPECT_EQ(seen[0].rawFormatString, "|%@| cannot be nil! (%d)");
  EXPECT_EQ(seen[0].errorMessage, "|scopeTag| cannot be nil! (3)");
  EXPECT_EQ(OIVErrorHandler::sharedInstance()->errorCount(), 1);
}

TEST_F(OIVErrorHandlerTest, CountsEveryFaultLineButNothingBelow) {
  int line;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] {
              EUK_LOG_FAULT("plain fault");
              EUK_LOG_ERROR("error");
              EUK_LOG_INFO("info");
              EUKLogWithFormat(9, "f", "g", 1, nullptr, "above fault");
            }),
            2);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] {
              ReportingFunction(&line);
              ReportingFunction(&line);
            }),
            2);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] {}), 0);
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(nullptr), 0);
}

TEST_F(OIVErrorHandlerTest, CountingInABlockKeepsTheRegisteredCallback) {
  int calls = 0;
  auto handler = OIVErrorHandler::sharedInstance();
  handler->registerErrorHandlerBlock([&](const OIVErrorDescription&) { ++calls; });
  int line;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { ReportingFunction(&line); }), 1);
  EXPECT_EQ(calls, 0);  // the do-nothing callback ran inside the block
  ASSERT_TRUE(handler->errorHandlerBlock());
  ReportingFunction(&line);
  EXPECT_EQ(calls, 1);
}

TEST_F(OIVErrorHandlerTest, CallbackRegistrationMistakesAreReported) {
  auto handler = OIVErrorHandler::sharedInstance();
  auto recorder = std::make_shared<RecordingSyncLogger>(std::make_shared<EUKLogMinimumLevelFilter>(4));
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder);
  int first = 0;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { handler->registerErrorHandlerBlock(nullptr); }), 1);
  handler->registerErrorHandlerBlock([&](const OIVErrorDescription&) { ++first; });
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [&] { handler->registerErrorHandlerBlock([](const OIVErrorDescription&) { FAIL(); }); }),
            1);
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder);
  auto got = recorder->messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->formattedString(), "|errorHandlerBlock| cannot be nil!.");
  EXPECT_EQ(got[1]->formattedString(), "An ErrorHandlerBlock was already set!.");
  int line;
  ReportingFunction(&line);
  EXPECT_EQ(first, 1);  // the first callback stayed
}

TEST_F(OIVErrorHandlerTest, CallbackMayReportAgainOnTheSameThread) {
  auto handler = OIVErrorHandler::sharedInstance();
  bool nested = false;
  handler->registerErrorHandlerBlock([&](const OIVErrorDescription&) {
    if (nested) return;
    nested = true;
    OIV_REPORT_ERROR("nested");
  });
  int line;
  ReportingFunction(&line);
  EXPECT_EQ(handler->errorCount(), 2);
}

TEST_F(OIVErrorHandlerTest, AssertHelpers) {
  int line;
  auto reports = [&] { ReportingFunction(&line); };
  auto silent = [] {};
  EXPECT_NO_THROW(OIVErrorHandler::assertBlockReportsError(reports));
  EXPECT_NO_THROW(OIVErrorHandler::assertBlockDoesNotReportError(silent));
  try {
    OIVErrorHandler::assertBlockReportsError(silent);
    FAIL() << "no exception";
  } catch (const OIVAssertionFailed& e) {
    EXPECT_STREQ(OIVAssertionFailed::name(), "Assertion Failed!");
    EXPECT_STREQ(e.what(), "\n\n     <(•̀_•́)>     Expected block to report an error!\n\n");
  }
  try {
    OIVErrorHandler::assertBlockDoesNotReportError(reports);
    FAIL() << "no exception";
  } catch (const OIVAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "\n\n     <(•̀_•́)>     Expected block to report no errors!\n\n");
  }
}

TEST_F(OIVErrorHandlerTest, ResetClearsCallbackAndCount) {
  auto handler = OIVErrorHandler::sharedInstance();
  handler->registerErrorHandlerBlock([](const OIVErrorDescription&) {});
  int line;
  ReportingFunction(&line);
  OIVErrorHandler::resetAfterTest();
  EXPECT_EQ(handler->errorCount(), 0);
  EXPECT_FALSE(handler->errorHandlerBlock());
  EXPECT_EQ(std::dynamic_pointer_cast<EUKLogMinimumLevelFilter>(handler->filter())->minimumLevel(), 4u);
}

TEST(EUKOSLogLoggerTest, WritesLevelTaggedLines) {
  std::vector<std::string> lines;
  auto write = [&](std::string_view line) { lines.emplace_back(line); };
  EUKOSLogLogger plain(nullptr, false, nullptr, write);
  EUKOSLogLogger mapped(nullptr, true, nullptr, write);
  struct Case {
    uint64_t level;
    std::string function;
    std::string text;
    std::string expected;  // empty: nothing written
  };
  const Case cases[] = {
      {3, "fn", "broke", "[ERROR] fn: broke"}, {1, "", "detail", "[DEBUG] detail"}, {2, "f", "i", "[INFO] f: i"},
      {4, "f", "x", "[FAULT] f: x"},           {0, "f", "x", ""},                   {5, "f", "x", ""},
      {3, "", "", ""},
  };
  for (const auto& c : cases) {
    EUKLogMessage::Fields f;
    f.level = c.level;
    f.function = c.function;
    f.formattedString = c.text;
    auto m = EUKLogMessage::make(f);
    for (EUKOSLogLogger* logger : {&plain, &mapped}) {
      lines.clear();
      logger->logWithMessage(m);
      if (c.expected.empty()) {
        EXPECT_TRUE(lines.empty()) << c.level;
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
      }
    }
  }
}

}  // namespace
