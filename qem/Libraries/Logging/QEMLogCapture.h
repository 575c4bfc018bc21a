#pragma once

// Test support: records every line that reaches the shared log multiplexer
// while the object lives.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

class QEMLogCapture {
 public:
  QEMLogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder_); }
  ~QEMLogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder_); }
  QEMLogCapture(const QEMLogCapture&) = delete;
  QEMLogCapture& operator=(const QEMLogCapture&) = delete;

  std::vector<std::shared_ptr<EUKLogMessage>> messages() const { return recorder_->messages(); }

  // Lines whose formatted text contains |text|, optionally at |level| only.
  size_t count(const std::string& text, uint64_t level = 0) const {
    auto all = messages();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& m) {
      return (level == 0 || m->level() == level) && m->formattedString() &&
             m->formattedString()->find(text) != std::string::npos;
    }));
  }

  std::vector<std::string> texts(uint64_t level = 0) const {
    std::vector<std::string> out;
    for (const auto& m : messages()) {
      if ((level == 0 || m->level() == level) && m->formattedString()) out.push_back(*m->formattedString());
    }
    return out;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> recorder_ = std::make_shared<RecordingSyncLogger>();
};
