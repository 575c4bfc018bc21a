#pragma once

// The analytics logger used when the platform offers none: it writes what it
// is given to the log at info level and traces no sections.
// Threading: any; it keeps no state.

#include <cstdint>
#include <memory>
#include <string>

#include "communication/stennic/api/analytics_logger.h"

namespace stennic {

class PlatformHelperInterface;

class EmptyAnalyticsLogger : public AnalyticsLogger {
 public:
  void LogImpression(const std::string& session_id, int32_t impression) override;
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData& data) override;
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry, const std::string& session_id) override;
  void BeginSection(const std::string& name) override;
  void EndSection(const std::string& name) override;
};

// The platform's logger when |platform_helper| exists and gives one, else an
// EmptyAnalyticsLogger. Never null.
std::unique_ptr<AnalyticsLogger> CreateAnalyticsLogger(PlatformHelperInterface* platform_helper);

}  // namespace stennic
