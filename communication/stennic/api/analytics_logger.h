#pragma once

// Impressions, timing entries and traced sections of the media library, as
// the platform records them (PlatformHelperInterface::NewAnalyticsLogger).
// Threading: called on the signalling thread; implementations post their work.

#include <cstdint>
#include <string>

namespace chat::logging {
class ImpressionEntry_ImpressionData;
class TolvaneTimingLogEntry;
}  // namespace chat::logging

namespace stennic {

class AnalyticsLogger {
 public:
  virtual ~AnalyticsLogger() = default;
  virtual void LogImpression(const std::string& session_id, int32_t impression) = 0;
  virtual void LogImpression(const std::string& session_id, int32_t impression,
                             const chat::logging::ImpressionEntry_ImpressionData& data) = 0;
  virtual void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry, const std::string& session_id) = 0;
  // Named sections of the first-remote-media trace; unknown names are ignored.
  virtual void BeginSection(const std::string& name) = 0;
  virtual void EndSection(const std::string& name) = 0;
};

}  // namespace stennic
