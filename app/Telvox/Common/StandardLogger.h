#pragma once

// The shared logger of the telephony code: one line per call, handed to
// every writer when its level reaches the logger's minimum.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace telvox {

enum class LogLevel : int {
  Debug = 1,
  Info = 2,
  Error = 3,
};

// Where lines end up.
class LogWriter {
 public:
  virtual ~LogWriter() = default;
  virtual void write(LogLevel level, std::string_view line) = 0;
};

// The platform's system log (syslog).
class SystemLogWriter : public LogWriter {
 public:
  void write(LogLevel level, std::string_view line) override;
};

// Standard output, or standard error.
class StreamLogWriter : public LogWriter {
 public:
  enum class Stream { StandardOutput, StandardError };
  explicit StreamLogWriter(Stream stream) : stream_(stream) {}
  void write(LogLevel level, std::string_view line) override;

 private:
  Stream stream_;
};

class StandardLogger {
 public:
  StandardLogger(std::vector<std::shared_ptr<LogWriter>> writers, LogLevel minimumLevel);

  // Made once: the system log and standard output, minimum level Info.
  static std::shared_ptr<StandardLogger> shared();
  // Replaces the shared logger (nullptr restores the standard one); returns
  // the previous one. For tests.
  static std::shared_ptr<StandardLogger> setSharedForTesting(std::shared_ptr<StandardLogger> logger);

  void log(LogLevel level, std::string_view line);
  LogLevel minimumLevel() const { return minimumLevel_; }

 private:
  // One line at a time, so lines of several threads never interleave.
  std::mutex mutex_;
  std::vector<std::shared_ptr<LogWriter>> writers_;
  LogLevel minimumLevel_;
};

}  // namespace telvox
