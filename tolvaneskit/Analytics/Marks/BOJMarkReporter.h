#pragma once

// Collects numbered latency marks (mark id and a millisecond time on the
// monotonic clock) and the actions that name the measured flow, and sends
// them once as one timing entry through the call's usage-log manager.
// Threading: any thread. Marks, actions and sends are applied on the
// statistics queue in the order of the calls; reportSent() may be read
// anywhere.
// Ownership: keeps the manager strongly. Own the reporter through a
// shared_ptr: queued work keeps it alive until it has run.
// Errors: none. A zero, unknown or repeated mark is dropped with a log line;
// an empty report is not sent (and not counted as sent); a second send
// does nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"

class BOJBramwispManager;
namespace chat::logging {
class TolvaneTimingLogEntry;
}

class BOJMarkReporter : public std::enable_shared_from_this<BOJMarkReporter> {
 public:
  // |statisticsQueue| must be serial: the kit's statistics queue.
  BOJMarkReporter(std::shared_ptr<BOJBramwispManager> bramwispManager, platform::dispatch::QueuePtr statisticsQueue,
                  std::vector<int32_t> actions = {});
  virtual ~BOJMarkReporter();

  // Milliseconds of the monotonic clock, truncated toward zero.
  static int64_t currentTimeMs();

  void addMark(int32_t markId) { addMarkAtTime(markId, currentTimeMs()); }
  void addMarkAtTime(int32_t markId, int64_t timeMs);
  // Records the mark, sends the report and starts collecting a fresh one
  // (without the creation actions). Ignored once a report was sent.
  void addFinalMark(int32_t markId) { addFinalMarkAtTime(markId, currentTimeMs()); }
  void addFinalMarkAtTime(int32_t markId, int64_t timeMs);
  void addAction(int32_t actionId);
  virtual void sendReport();

  bool reportSent() const { return reportSent_.load(); }
  const std::shared_ptr<BOJBramwispManager>& bramwispManager() const { return bramwispManager_; }
  const platform::dispatch::QueuePtr& statisticsQueue() const { return statisticsQueue_; }

 private:
  void post(std::function<void(BOJMarkReporter&)> work);
  // Statistics queue only.
  void recordMark(int32_t markId, int64_t timeMs);
  void send();

  const std::shared_ptr<BOJBramwispManager> bramwispManager_;
  const platform::dispatch::QueuePtr statisticsQueue_;
  // Written on the statistics queue, read anywhere.
  std::atomic<bool> reportSent_{false};
  // Statistics queue only.
  std::unique_ptr<chat::logging::TolvaneTimingLogEntry> timingLogEntry_;
  std::set<int32_t> reportedMarks_;
};
