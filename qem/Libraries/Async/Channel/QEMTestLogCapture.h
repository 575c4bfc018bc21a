#pragma once

// Test helper: records every log line sent to the shared multiplexer while it
// lives.

#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

class QEMTestLogCapture {
 public:
  QEMTestLogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_); }
  ~QEMTestLogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }
  QEMTestLogCapture(const QEMTestLogCapture&) = delete;
  QEMTestLogCapture& operator=(const QEMTestLogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& m : logger_->messages()) out.push_back(m->formattedString().value_or(""));
    return out;
  }
  // Lines containing |text| (and, when |level| is non-zero, at that level).
  size_t count(const std::string& text, uint64_t level = 0) const {
    size_t n = 0;
    for (const auto& m : logger_->messages()) {
      if (m->formattedString().value_or("").find(text) == std::string::npos) continue;
      if (level != 0 && m->level() != level) continue;
      ++n;
    }
    return n;
  }
  bool contains(const std::string& text, uint64_t level = 0) const { return count(text, level) > 0; }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_ = std::make_shared<RecordingSyncLogger>();
};
