#pragma once

// Records the formatted text of every log line written while it lives.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

class ScopedLogCapture {
 public:
  ScopedLogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_); }
  ~ScopedLogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& m : logger_->messages()) out.push_back(m->formattedString().value_or(""));
    return out;
  }
  bool contains(const std::string& line) const {
    std::vector<std::string> all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_ = std::make_shared<RecordingSyncLogger>();
};
