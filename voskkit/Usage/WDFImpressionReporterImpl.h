#pragma once

// Turns one impression into one usage-log request: stores the type in the
// recent-impression buffer and logs the request through the usage-log
// manager, all on the statistics queue.
// Threading: any queue; each report posts one block to the statistics queue
// and returns at once, so impressions keep their order among themselves.
// Ownership: keeps the manager and the buffer strongly.
// Errors: none.

#include <memory>

#include "platform/dispatch/DispatchQueue.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"

class BOJBramwispManager;
class BOJImpressionBuffer;

class WDFImpressionReporterImpl : public WDFImpressionReporter {
 public:
  // A null |statisticsQueue| means the shared one (WDFStatisticsQueue.h).
  WDFImpressionReporterImpl(std::shared_ptr<BOJBramwispManager> bramwispManager,
                            std::shared_ptr<BOJImpressionBuffer> impressionBuffer,
                            platform::dispatch::QueuePtr statisticsQueue = nullptr);

  void reportImpressionWithFields(int32_t type, const WDFImpressionFields& fields) override;

  const std::shared_ptr<BOJImpressionBuffer>& impressionBuffer() const { return impressionBuffer_; }
  const std::shared_ptr<BOJBramwispManager>& bramwispManager() const { return bramwispManager_; }

 private:
  std::shared_ptr<BOJBramwispManager> bramwispManager_;
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer_;
  platform::dispatch::QueuePtr statisticsQueue_;
};
