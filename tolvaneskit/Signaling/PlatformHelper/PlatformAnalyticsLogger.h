#pragma once

// The media library's analytics logger over the call's impression reporter
// and first-remote-media tracer, both held weakly: once either is gone its
// reports are dropped.
// Threading: any thread (the reporter posts its own work).

#include <memory>

#include "communication/stennic/api/analytics_logger.h"

class BOJFirstRemoteMediaTracer;
class BOJImpressionReporter;

class PlatformAnalyticsLogger : public stennic::AnalyticsLogger {
 public:
  PlatformAnalyticsLogger(std::weak_ptr<BOJImpressionReporter> impressionReporter,
                          std::weak_ptr<BOJFirstRemoteMediaTracer> tracer);

  void LogImpression(const std::string& session_id, int32_t impression) override;
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData& data) override;
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry, const std::string& session_id) override;
  void BeginSection(const std::string& name) override;
  void EndSection(const std::string& name) override;

  // The tracer's number for a section name, or -1 when it has none.
  static int sectionNumber(const std::string& name);

 private:
  std::weak_ptr<BOJImpressionReporter> impressionReporter_;
  std::weak_ptr<BOJFirstRemoteMediaTracer> tracer_;
};
