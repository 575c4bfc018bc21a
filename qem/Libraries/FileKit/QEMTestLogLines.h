#pragma once

// Test helper: records the log lines sent to the shared multiplexer while it
// lives.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

class QEMTestLogLines {
 public:
  QEMTestLogLines() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_); }
  ~QEMTestLogLines() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }
  QEMTestLogLines(const QEMTestLogLines&) = delete;
  QEMTestLogLines& operator=(const QEMTestLogLines&) = delete;

  // Lines containing |text|, at |level| unless it is 0.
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
  // Every line at |level|.
  size_t countAtLevel(uint64_t level) const {
    size_t n = 0;
    for (const auto& m : logger_->messages()) n += m->level() == level ? 1 : 0;
    return n;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_ = std::make_shared<RecordingSyncLogger>();
};
