#pragma once

// The kit's log path. Until BOJEnableEUKLogger() runs, each kit line goes
// straight into libwebrtc's log (so the call's log holds kit and media lines
// together); afterwards it goes to the shared log multiplexer with the kit's
// metadata, and BOJRTCLogger copies it into libwebrtc's log.
//   BOJ_LOG_INFO("logSource: %ld", source);
// Threading: any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogInterfaces.h"

// The kit's log metadata (component "OrvandaKit"), made once.
std::shared_ptr<EUKLogMetadata> BOJLogMetadata();

// Writes one info record into libwebrtc's log whose file is
// "<bundle display name>:<fileName>" and whose text is |message|.
void BOJLogToWebRTC(const std::string& fileName, int line, const std::string& message);

// Whether kit lines go through the multiplexer.
bool BOJIsEUKLoggerEnabled();
// Turns that on and, once per process, adds a BOJRTCLogger to the shared
// multiplexer's synchronous loggers.
void BOJEnableEUKLogger();

// Copies the multiplexer's "OrvandaKit" lines into libwebrtc's log.
class BOJRTCLogger : public EUKSyncLogger {
 public:
  BOJRTCLogger();
  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override;
  std::shared_ptr<EUKLogFilter> filter() override { return filter_; }

  // libwebrtc's severity (rtc::LoggingSeverity) for a log level: 1 verbose,
  // 2 info, 3 and 4 error, anything else info.
  static int severityForLevel(uint64_t level);

 private:
  std::shared_ptr<EUKLogFilter> filter_;
};

// "dir/file.cc" → "file.cc".
const char* BOJFileBaseName(const char* path);

template <typename... Args>
__attribute__((always_inline)) inline void BOJLogLine(uint64_t level, const char* file, const char* function,
                                                      int line, const EUKLogFormatParam& format, const Args&... args) {
  if (BOJIsEUKLoggerEnabled()) {
    EUKLogWithFormat(level, file, function, static_cast<uint64_t>(line), BOJLogMetadata(), format, args...);
    return;
  }
  if (!format.text()) return;
  std::string text;
  if constexpr (sizeof...(Args) == 0) {
    text = EUKFormatLogString(*format.text(), nullptr, 0);
  } else {
    const EUKLogArgument arguments[] = {EUKMakeLogArgument(args)...};
    text = EUKFormatLogString(*format.text(), arguments, sizeof...(Args));
  }
  BOJLogToWebRTC(BOJFileBaseName(file), line, text);
}

#define BOJ_LOG(level, format, ...) BOJLogLine((level), __FILE__, __func__, __LINE__, format __VA_OPT__(, ) __VA_ARGS__)
#define BOJ_LOG_DEBUG(format, ...) BOJ_LOG(EUKLogLevelDebug, format __VA_OPT__(, ) __VA_ARGS__)
#define BOJ_LOG_INFO(format, ...) BOJ_LOG(EUKLogLevelInfo, format __VA_OPT__(, ) __VA_ARGS__)
#define BOJ_LOG_ERROR(format, ...) BOJ_LOG(EUKLogLevelError, format __VA_OPT__(, ) __VA_ARGS__)
