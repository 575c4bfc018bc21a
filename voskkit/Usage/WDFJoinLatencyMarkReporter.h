#pragma once

// The meeting library's join-latency reporter: collects numbered marks (mark
// id and a millisecond time on the process's monotonic clock) and the kind
// of flow measured (actions), and sends them once as one timing entry
// through the meeting's usage-log manager.
// Threading: any queue. Marks, actions and the send are applied on the
// manager's statistics queue in the order of the calls.
// Ownership: keeps the manager strongly. Own the reporter through a
// shared_ptr: queued work holds it weakly.
// Errors: none. A zero or repeated mark is dropped; an empty report is not
// sent (and does not count as sent); a second send does nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

class WDFBramwispManager;
namespace chat::logging {
class TolvaneTimingLogEntry;
}

class WDFJoinLatencyMarkReporter : public BOJJoinLatencyMarkReporter,
                                   public std::enable_shared_from_this<WDFJoinLatencyMarkReporter> {
 public:
  // Join actions: call join (2) and auto join (17).
  static std::vector<int32_t> defaultActions() { return {2, 17}; }

  // With the default actions. A null |statisticsQueue| means the shared
  // statistics queue (WDFStatisticsQueue.h).
  explicit WDFJoinLatencyMarkReporter(std::shared_ptr<WDFBramwispManager> bramwispManager,
                                      platform::dispatch::QueuePtr statisticsQueue = nullptr);
  WDFJoinLatencyMarkReporter(std::shared_ptr<WDFBramwispManager> bramwispManager, std::vector<int32_t> actions,
                             platform::dispatch::QueuePtr statisticsQueue = nullptr);
  ~WDFJoinLatencyMarkReporter() override;

  // Milliseconds on the process's monotonic clock.
  static int64_t currentTimeMs();

  void addMark(int32_t markId) override { addMarkAtTime(markId, currentTimeMs()); }
  void addMarkAtTime(int32_t markId, int64_t timeMs);
  // Records the mark, sends the report and starts a fresh one (without the
  // creation actions). Ignored once a report was sent.
  void addFinalMark(int32_t markId) { addFinalMarkAtTime(markId, currentTimeMs()); }
  void addFinalMarkAtTime(int32_t markId, int64_t timeMs);
  void addAction(int32_t actionId);
  void sendReport() override;

  const std::shared_ptr<WDFBramwispManager>& bramwispManager() const { return bramwispManager_; }
  // Marks of first video (6, 809) and of the user interface (807) are kept
  // only while this is set.
  bool shouldReportFirstVideoAndUILatencies() const { return shouldReportFirstVideoAndUILatencies_; }
  void setShouldReportFirstVideoAndUILatencies(bool value) { shouldReportFirstVideoAndUILatencies_ = value; }
  bool reportSent() const { return reportSent_; }

 private:
  void post(std::function<void(WDFJoinLatencyMarkReporter&)> work);
  // Statistics queue only.
  void recordMark(int32_t markId, int64_t timeMs);
  void send();

  std::shared_ptr<WDFBramwispManager> bramwispManager_;
  platform::dispatch::QueuePtr statisticsQueue_;
  std::atomic<bool> shouldReportFirstVideoAndUILatencies_{true};
  std::atomic<bool> reportSent_{false};
  // Statistics queue only.
  std::unique_ptr<chat::logging::TolvaneTimingLogEntry> timingLogEntry_;
  std::set<int32_t> reportedMarks_;
};
