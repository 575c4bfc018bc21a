#pragma once

// An analytics logger that keeps the (session id, impression) pairs it is
// given and drops everything else. The list can be shared, so a test can
// still read it after handing the logger to code that owns it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/api/analytics_logger.h"

namespace stennic {

struct RecordedImpressions {
  std::vector<std::pair<std::string, int32_t>> logged;
};

class RecordingAnalyticsLogger : public AnalyticsLogger {
 public:
  explicit RecordingAnalyticsLogger(std::shared_ptr<RecordedImpressions> out = std::make_shared<RecordedImpressions>())
      : out_(std::move(out)), impressions(out_->logged) {}

  void LogImpression(const std::string& session_id, int32_t impression) override {
    impressions.emplace_back(session_id, impression);
  }
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData&) override {
    impressions.emplace_back(session_id, impression);
  }
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}

 private:
  std::shared_ptr<RecordedImpressions> out_;

 public:
  // The pairs logged so far (the shared list's).
  std::vector<std::pair<std::string, int32_t>>& impressions;
};

}  // namespace stennic
