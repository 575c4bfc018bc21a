#include "app/Application/QEMMediaLibraryLogging.h"

#include <gtest/gtest.h>

#include <rtc_base/logging.h>

#include "tolvaneskit/Signaling/MainThread/BOJMainThread.h"

namespace {

TEST(QEMMediaLibraryLoggingTest, TheLibrarysOwnLinesFollowTheConsoleSettings) {
  struct Case {
    const char* name;
    uint64_t minimumLevel;
    bool console;
    rtc::LoggingSeverity expected;
  };
  const Case cases[] = {
      {"debug", 1, true, rtc::LS_VERBOSE},   {"info", 2, true, rtc::LS_INFO},
      {"error", 3, true, rtc::LS_ERROR},     {"fault", 4, true, rtc::LS_NONE},
      {"quiet at debug", 1, false, rtc::LS_NONE},
  };
  const rtc::LoggingSeverity before = rtc::LogMessage::GetLogToDebug();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QEMDebugLoggingOptions options;
    options.minimumLevel = c.minimumLevel;
    options.consoleLoggingEnabled = c.console;
    QEMApplyMediaLibraryLogLevel(options);
    EXPECT_EQ(rtc::LogMessage::GetLogToDebug(), c.expected);
    // The first call's set-up of the library's main thread keeps it.
    BOJInstallMainThread();
    EXPECT_EQ(rtc::LogMessage::GetLogToDebug(), c.expected);
  }
  rtc::LogMessage::LogToDebug(before);
}

}  // namespace
