#include "app/Telvox/Common/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using telvox::Logger;
using telvox::LogLevel;
using telvox::StandardLogger;

struct RecordingWriter : telvox::LogWriter {
  std::vector<std::pair<LogLevel, std::string>> lines;
  void write(LogLevel level, std::string_view line) override { lines.emplace_back(level, std::string(line)); }
};

class TelvoxLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writer_ = std::make_shared<RecordingWriter>();
    previous_ = StandardLogger::setSharedForTesting(
        std::make_shared<StandardLogger>(std::vector<std::shared_ptr<telvox::LogWriter>>{writer_}, LogLevel::Info));
  }
  void TearDown() override { StandardLogger::setSharedForTesting(previous_); }

  std::shared_ptr<RecordingWriter> writer_;
  std::shared_ptr<StandardLogger> previous_;
};

TEST_F(TelvoxLoggerTest, FormatsTheLocationAfterTheMessage) {
  struct Case {
    const char* file;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"ServiceContainer", "Started file:ServiceContainer clear()[61:16]"},
      {"/src/app/Telvox/ServiceContainer.cc", "Started file:ServiceContainer.cc clear()[61:16]"},
      {"", "Started file: clear()[61:16]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Logger::formatLine("Started", c.file, "clear()", 61, 16), c.expected);
  }
}

TEST_F(TelvoxLoggerTest, InfoAndErrorReachTheStandardLoggerAtTheirLevels) {
  Logger::info([] { return std::string("Ended deallocation services. Task ID:") + "42"; }, "ServiceContainer",
               "clear()", 63, 16);
  Logger::error([] { return std::string("bad"); });
  ASSERT_EQ(writer_->lines.size(), 2u);
  EXPECT_EQ(writer_->lines[0].first, LogLevel::Info);
  EXPECT_EQ(writer_->lines[0].second, "Ended deallocation services. Task ID:42 file:ServiceContainer clear()[63:16]");
  EXPECT_EQ(writer_->lines[1].first, LogLevel::Error);
  EXPECT_EQ(writer_->lines[1].second.rfind("bad file:Logger_test.cc ", 0), 0u) << writer_->lines[1].second;
}

TEST_F(TelvoxLoggerTest, LinesBelowTheMinimumLevelAreDropped) {
  StandardLogger logger({writer_}, LogLevel::Info);
  logger.log(LogLevel::Debug, "hidden");
  logger.log(LogLevel::Info, "shown");
  ASSERT_EQ(writer_->lines.size(), 1u);
  EXPECT_EQ(writer_->lines[0].second, "shown");
  EXPECT_EQ(StandardLogger::setSharedForTesting(nullptr)->minimumLevel(), LogLevel::Info);
  EXPECT_EQ(StandardLogger::shared()->minimumLevel(), LogLevel::Info);
}

}  // namespace
