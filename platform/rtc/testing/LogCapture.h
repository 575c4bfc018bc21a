#pragma once

// Collects libwebrtc log lines at or above a severity while it lives, so a
// test can check what was logged (and what was not).
// Threading: lines may arrive from any thread.

#include <rtc_base/logging.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform::rtc {

class LogCapture : public ::rtc::LogSink {
 public:
  explicit LogCapture(::rtc::LoggingSeverity min_severity = ::rtc::LS_INFO) {
    ::rtc::LogMessage::AddLogToStream(this, min_severity);
  }
  ~LogCapture() override { ::rtc::LogMessage::RemoveLogToStream(this); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void OnLogMessage(const std::string& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(message);
  }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Every line so far, one after another.
  std::string text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += line;
    return all;
  }
  // How many lines contain |fragment|.
  int Count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) n += line.find(fragment) != std::string::npos;
    return n;
  }
  bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace platform::rtc
