#include "tolvaneskit/Signaling/PlatformHelper/PlatformAnalyticsLogger.h"

#include <map>

#include "protos/wire/chat/logging/log_entry.pb.h"
#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

PlatformAnalyticsLogger::PlatformAnalyticsLogger(std::weak_ptr<BOJImpressionReporter> impressionReporter,
                                                 std::weak_ptr<BOJFirstRemoteMediaTracer> tracer)
    : impressionReporter_(std::move(impressionReporter)), tracer_(std::move(tracer)) {}

void PlatformAnalyticsLogger::LogImpression(const std::string& session_id, int32_t impression) {
  if (auto reporter = impressionReporter_.lock()) reporter->reportImpression(impression, session_id);
}

void PlatformAnalyticsLogger::LogImpression(const std::string& session_id, int32_t impression,
                                            const chat::logging::ImpressionEntry_ImpressionData& data) {
  if (auto reporter = impressionReporter_.lock()) {
    reporter->reportImpression(impression, session_id,
                               std::make_shared<chat::logging::ImpressionEntry_ImpressionData>(data));
  }
}

void PlatformAnalyticsLogger::LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry,
                                             const std::string& session_id) {
  if (auto reporter = impressionReporter_.lock()) {
    reporter->reportTimingLogEntry(std::make_shared<chat::logging::TolvaneTimingLogEntry>(entry), session_id);
  }
}

int PlatformAnalyticsLogger::sectionNumber(const std::string& name) {
  static const std::map<std::string, int> kSections = {{"MEDIA_SESSION_CONNECT", 15}};
  auto it = kSections.find(name);
  return it == kSections.end() ? -1 : it->second;
}

void PlatformAnalyticsLogger::BeginSection(const std::string& name) {
  const int section = sectionNumber(name);
  if (section < 0) return;
  if (auto tracer = tracer_.lock()) tracer->beginSection(section);
}

void PlatformAnalyticsLogger::EndSection(const std::string& name) {
  const int section = sectionNumber(name);
  if (section < 0) return;
  if (auto tracer = tracer_.lock()) tracer->endSection(section);
}
