#pragma once

// Reports the call kit's impressions (usage-log impression codes), metric
// events and the media library's timing entries, each at once as its own
// log request through the call's usage-log manager; every impression is
// also kept in the call's recent-impression buffer.
// Threading: any thread. Requests are built and sent on the statistics
// queue in call order; the buffer is stored there too, so it may lag a
// report that was just made.
// Ownership: keeps the manager and the buffer strongly. Own the reporter
// through a shared_ptr: queued work keeps it alive until it has run.
// Errors: none; a manager that gives no request drops the report.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/DispatchQueue.h"

class BOJBramwispManager;
class BOJImpressionBuffer;
namespace chat::logging {
class ImpressionEntry_ImpressionData;
class TolvaneTimingLogEntry;
}  // namespace chat::logging

class BOJImpressionReporter : public std::enable_shared_from_this<BOJImpressionReporter> {
 public:
  // The impression code of a metric event.
  static constexpr int32_t kUsageMetricEventImpression = 3015;

  BOJImpressionReporter(std::shared_ptr<BOJBramwispManager> bramwispManager,
                        std::shared_ptr<BOJImpressionBuffer> impressionBuffer,
                        platform::dispatch::QueuePtr statisticsQueue);

  void reportImpression(int32_t impression) { reportImpression(impression, std::string(), nullptr); }
  void reportImpression(int32_t impression, const std::string& sessionID) {
    reportImpression(impression, sessionID, nullptr);
  }
  void reportImpression(int32_t impression, std::shared_ptr<const chat::logging::ImpressionEntry_ImpressionData> data) {
    reportImpression(impression, std::string(), std::move(data));
  }
  // An empty |sessionID| keeps the manager's; |data| may be null.
  void reportImpression(int32_t impression, const std::string& sessionID,
                        std::shared_ptr<const chat::logging::ImpressionEntry_ImpressionData> data);
  // histogramType: 0 histogram, 1 linear (others are sent as histogram).
  // Not kept in the buffer.
  void reportUsageMetricEvent(int32_t eventID, int32_t histogramType, int32_t value);
  void reportTimingLogEntry(std::shared_ptr<const chat::logging::TolvaneTimingLogEntry> entry,
                            const std::string& sessionID);

  const std::shared_ptr<BOJImpressionBuffer>& impressionBuffer() const { return impressionBuffer_; }

 private:
  void post(std::function<void(BOJImpressionReporter&)> work);

  const std::shared_ptr<BOJBramwispManager> bramwispManager_;
  const std::shared_ptr<BOJImpressionBuffer> impressionBuffer_;
  const platform::dispatch::QueuePtr statisticsQueue_;
};
