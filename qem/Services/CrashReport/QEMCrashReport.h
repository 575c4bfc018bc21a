#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One crash report as the crash handler wrote it: the signal, the crashing
// thread, the annotations current at the crash (binary values as raw bytes)
// and the backtrace lines.
struct QEMCrashReport {
  std::string reportID;
  int64_t processID = 0;
  // Seconds since 1970.
  int64_t crashTime = 0;
  int signal = 0;
  std::string signalName;
  std::optional<int64_t> signalCode;
  std::optional<uint64_t> faultAddress;
  int64_t threadID = 0;
  std::string threadName;
  std::map<std::string, std::string> annotations;
  // A writer was changing the annotations when the process crashed.
  bool annotationsIncomplete = false;
  std::vector<std::string> backtrace;

  bool operator==(const QEMCrashReport&) const = default;
  size_t hash() const;

  // Report files larger than this are refused unread.
  static constexpr size_t kMaxFileSize = 1 << 20;

  // Reads a report's text. Malformed text gives no report and, when |error|
  // is given, a sentence saying what was wrong.
  static std::optional<QEMCrashReport> parse(std::string_view text, std::string* error = nullptr);
  // Reads a report file (at most kMaxFileSize bytes).
  static std::optional<QEMCrashReport> readFile(const std::string& path, std::string* error = nullptr);
};
