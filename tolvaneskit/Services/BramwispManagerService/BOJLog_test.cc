#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

#include <gtest/gtest.h>

#include <rtc_base/logging.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMessage.h"
#include "tolvaneskit/Categories/BOJVersion.h"

namespace {

struct BOJCapturedLine {
  std::string file;
  int line;
  rtc::LoggingSeverity severity;
  std::string message;  // ends in the newline libwebrtc adds
  std::string text;  // libwebrtc's own rendering of the line
};

class BOJCapturingSink : public rtc::LogSink {
 public:
  BOJCapturingSink() { rtc::LogMessage::AddLogToStream(this, rtc::LS_VERBOSE); }
  ~BOJCapturingSink() override { rtc::LogMessage::RemoveLogToStream(this); }

  void OnLogMessage(const std::string& message) override {}
  void OnLogMessage(const rtc::LogLineRef& line) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({std::string(line.filename()), line.line(), line.severity(), std::string(line.message()),
                      line.DefaultLogLine()});
  }
  std::vector<BOJCapturedLine> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(lines_);
  }

 private:
  std::mutex mutex_;
  std::vector<BOJCapturedLine> lines_;
};

std::shared_ptr<EUKLogMessage> BOJMessage(uint64_t level, const char* text) {
  EUKLogMessage::Fields fields;
  fields.level = level;
  fields.file = "/src/kit/BOJCall.cc";
  fields.function = "join";
  fields.line = 77;
  fields.formattedString = text;
  return EUKLogMessage::make(std::move(fields));
}

TEST(BOJLogTest, MultiplexerLinesGoToWebRTCWithTheirSeverity) {
  BOJCapturingSink sink;
  BOJRTCLogger logger;
  struct Case {
    uint64_t level;
    rtc::LoggingSeverity severity;
  } cases[] = {{1, rtc::LS_VERBOSE}, {2, rtc::LS_INFO}, {3, rtc::LS_ERROR}, {4, rtc::LS_ERROR}, {0, rtc::LS_INFO},
               {9, rtc::LS_INFO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    logger.logWithMessage(BOJMessage(c.level, "joined"));
    auto lines = sink.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, c.severity);
    EXPECT_EQ(lines[0].file, "BOJCall.cc");
    EXPECT_EQ(lines[0].line, 77);
    EXPECT_EQ(lines[0].message, "join: joined\n");
  }
  logger.logWithMessage(nullptr);
  EXPECT_TRUE(sink.take().empty());

  // Only the kit's component passes the logger's filter.
  ASSERT_NE(logger.filter(), nullptr);
  EUKLogMessage::Fields kit;
  kit.logMetadata = BOJLogMetadata();
  EXPECT_TRUE(logger.filter()->allowLogMessage(EUKLogMessage(kit)));
  EXPECT_FALSE(logger.filter()->allowLogMessage(EUKLogMessage(EUKLogMessage::Fields{})));
  EXPECT_EQ(BOJLogMetadata()->component(), "OrvandaKit");
}

TEST(BOJLogTest, KitLinesReachWebRTCBeforeAndAfterTheSwitch) {
  BOJSetMainBundleForTesting(BOJBundleInfo{"com.example.app", "1", "1", "Orvanda", "", ""});
  BOJCapturingSink sink;

  BOJLogToWebRTC("BOJFoo.cc", 42, "hello");
  auto lines = sink.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].file, "Orvanda:BOJFoo.cc");
  EXPECT_EQ(lines[0].line, 42);
  EXPECT_EQ(lines[0].severity, rtc::LS_INFO);
  EXPECT_NE(lines[0].text.find("(Orvanda:BOJFoo.cc:42): hello"), std::string::npos) << lines[0].text;

  // Before the switch: formatted here, file base name only, always info.
  ASSERT_FALSE(BOJIsEUKLoggerEnabled());
  const int line = __LINE__ + 1;
  BOJ_LOG_ERROR("state %d of %@", 3, std::string("call"));
  lines = sink.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].file, "Orvanda:BOJLog_test.cc");
  EXPECT_EQ(lines[0].line, line);
  EXPECT_EQ(lines[0].severity, rtc::LS_INFO);
  EXPECT_EQ(lines[0].message, "state 3 of call\n");

  // After it: through the multiplexer, which hands it to BOJRTCLogger.
  BOJEnableEUKLogger();
  BOJEnableEUKLogger();
  EXPECT_TRUE(BOJIsEUKLoggerEnabled());
  BOJ_LOG_ERROR("state %d", 4);
  lines = sink.take();
  ASSERT_EQ(lines.size(), 1u);  // one logger, although enabled twice
  EXPECT_EQ(lines[0].file, "BOJLog_test.cc");
  EXPECT_EQ(lines[0].severity, rtc::LS_ERROR);
  EXPECT_EQ(lines[0].message, "TestBody: state 4\n");
  BOJSetMainBundleForTesting(std::nullopt);
}

}  // namespace
