#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"

class ZintraBreakpadController;

// What the proxy forwards to: the real Breakpad controller's operations.
// ZintraBreakpadController is reached through VDLBreakpadRealControllerFor();
// tests give a fake.
class VDLBreakpadRealController {
 public:
  virtual ~VDLBreakpadRealController() = default;
  virtual void start(bool onMainThread) = 0;
  virtual bool isStarted() const = 0;
  virtual void setUploadingEnabled(bool enabled) = 0;
  virtual void addUploadParameter(const std::string& value, const std::string& key) = 0;
  virtual void removeUploadParameter(const std::string& key) = 0;
  virtual std::map<std::string, std::string> uploadParameters() const = 0;
  // Breakpad's "BreakpadMinidumpLocation": where pending reports wait. Empty
  // when Breakpad has none.
  virtual std::filesystem::path minidumpLocation() const = 0;
};

std::shared_ptr<VDLBreakpadRealController> VDLBreakpadRealControllerFor(
    std::shared_ptr<ZintraBreakpadController> controller);

// Takes the crash count; answers true when the count was consumed.
using VDLBreakpadCrashCountReportBlock = std::function<bool(uint64_t crashCount)>;

class VDLBreakpadControllerProxyPendingReportBlock {
 public:
  // Null (and logged) without a queue or a block.
  static std::shared_ptr<VDLBreakpadControllerProxyPendingReportBlock> initWithQueue(
      platform::dispatch::QueuePtr queue, VDLBreakpadCrashCountReportBlock reportBlock);

  const platform::dispatch::QueuePtr& queue() const { return queue_; }
  const VDLBreakpadCrashCountReportBlock& reportBlock() const { return reportBlock_; }

  VDLBreakpadControllerProxyPendingReportBlock(platform::dispatch::QueuePtr queue,
                                               VDLBreakpadCrashCountReportBlock reportBlock)
      : queue_(std::move(queue)), reportBlock_(std::move(reportBlock)) {}

 private:
  const platform::dispatch::QueuePtr queue_;
  const VDLBreakpadCrashCountReportBlock reportBlock_;
};

// Stands in front of the shared Breakpad controller: passes every operation
// on, and counts the pending crash reports when Breakpad starts (or, at once,
// just before uploads are enabled, since uploading deletes them). The count
// is kept in the user-defaults suite "com.zintra.Vandle.CrashCollectible"
// until a report block consumes it.
class VDLBreakpadControllerProxy : public std::enable_shared_from_this<VDLBreakpadControllerProxy> {
 public:
  static constexpr const char* kSuiteName = "com.zintra.Vandle.CrashCollectible";
  static constexpr const char* kCrashDataKey = "CrashData";
  static constexpr const char* kCrashCountKey = "CrashCount";
  static constexpr const char* kCrashCountDateKey = "CrashCountDate";
  static constexpr const char* kQueueLabel = "VDLBreakpadControllerProxy";
  // Directory entries looked at per low-priority batch.
  static constexpr size_t kLowPriorityBatchSize = 21;

  using Date = std::chrono::system_clock::time_point;

  // Over ZintraBreakpadController::sharedInstance(); null (and logged) when
  // that is missing.
  static std::shared_ptr<VDLBreakpadControllerProxy> init();
  static std::shared_ptr<VDLBreakpadControllerProxy> initWithController(
      std::shared_ptr<VDLBreakpadRealController> realController);

  // Forwarded.
  bool isStarted() const;
  void addUploadParameter(const std::string& value, const std::string& key);
  void removeUploadParameter(const std::string& key);
  std::map<std::string, std::string> uploadParameters() const;
  // Watched: see the class comment.
  void start(bool onMainThread);
  void setUploadingEnabled(bool enabled);

  // Runs |reportBlock| on |queue| once the count is final and valid; dropped
  // when the count is unavailable. |queue| must not be the proxy's own.
  void reportCrashCountCompleteOnQueue(platform::dispatch::QueuePtr queue,
                                       VDLBreakpadCrashCountReportBlock reportBlock);

  // These wait until the count is final.
  bool isCrashCountValid() const;
  uint64_t crashCount() const;
  std::optional<Date> crashCountDate() const;
  bool wasImmediateCount() const;
  // These answer at once.
  bool isProxyStarted() const;
  bool crashCountReported() const;

  static void resetCrashCountPersistence();
  static bool fileNameIsBreakpadConfig(const std::string& fileName);

  const std::shared_ptr<VDLBreakpadRealController>& realBreakpadController() const { return realBreakpadController_; }

  explicit VDLBreakpadControllerProxy(std::shared_ptr<VDLBreakpadRealController> realController);

 private:
  struct CountProgress;

  void startCounting(bool immediateCount);
  void countCrashesInDumpPath(const std::filesystem::path& dumpPath, bool immediateCount);
  void immediateCountInDumpPath(const std::filesystem::path& dumpPath, uint64_t priorCount, std::optional<Date> priorDate,
                      Date nowDate);
  void lowPriorityCountStep(std::shared_ptr<CountProgress> progress);
  void finishCounting(uint64_t count, Date countDate, bool wasImmediateCount);
  void markCountUnavailableLocked(bool wasImmediateCount);
  void handlePendingReportBlocks();
  uint64_t persistedCrashCount(std::optional<Date>& upToDate) const;
  void persistCrashCount(uint64_t count, std::optional<Date> countDate) const;

  const std::shared_ptr<VDLBreakpadRealController> realBreakpadController_;
  mutable std::mutex mutex_;
  mutable std::condition_variable countCondition_;
  bool proxyStarted_ = false;
  bool countComplete_ = false;
  bool crashCountValid_ = false;
  uint64_t crashCount_ = 0;
  std::optional<Date> crashCountDate_;
  bool crashCountReported_ = false;
  bool wasImmediateCount_ = false;
  std::vector<std::shared_ptr<VDLBreakpadControllerProxyPendingReportBlock>> pendingReportBlocks_;
  const platform::dispatch::QueuePtr reportBlockQueue_;
};

// Whoever asks for the shared Breakpad controller gets the proxy.
class VDLBreakpadController {
 public:
  // Made on first use; null when the real controller cannot be had.
  static std::shared_ptr<VDLBreakpadControllerProxy> sharedInstance();
  // For tests: the next sharedInstance() answers |proxy| (null restores the
  // default).
  static void setSharedInstanceForTesting(std::shared_ptr<VDLBreakpadControllerProxy> proxy);
};
