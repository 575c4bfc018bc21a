#pragma once

// Times the two REST requests that set up a media session
// ("media_sessions/add" and "tolvanes/bulk") and reports their started, done
// and failed marks once: when both kinds have ended with the last end a
// success, 40 seconds after the first bulk start, or when the call leaves.
// Threading: markStart/markEnd from any thread (the REST transport's
// completion queue); the request times are guarded. The 40-second fallback
// fires on the main queue; the call-left handler runs on the queue that was
// current at make().
// Ownership: holds the call weakly; subscribes on it until the report goes.
// Errors: none. A request of neither kind is ignored.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "platform/dispatch/Clock.h"
#include "tolvaneskit/Analytics/Marks/BOJMarkReporter.h"

class BOJTolvaneCalling;

struct BOJKvozMark {
  std::string loksetPathPrefix;
  int32_t startedMark;
  int32_t doneMark;
  int32_t failedMark;
};

class BOJKvozMarkReporter : public BOJMarkReporter, public PSObject {
 public:
  static constexpr double kFallbackSeconds = 40.0;

  // Subscribes to the call's left event. |call| may be null (no call-left
  // trigger).
  static std::shared_ptr<BOJKvozMarkReporter> make(const std::shared_ptr<BOJTolvaneCalling>& call,
                                                   std::shared_ptr<BOJBramwispManager> bramwispManager,
                                                   platform::dispatch::QueuePtr statisticsQueue);
  ~BOJKvozMarkReporter() override;

  void markStartDatapoint(const std::string& path);
  void markEndDatapoint(const std::string& path, bool success);
  // Cancels the fallback and sends what was measured (nothing when no
  // request started).
  void sendReport() override;

  static const std::vector<BOJKvozMark>& kvozMarksToReport();

  // Use make().
  BOJKvozMarkReporter(std::shared_ptr<BOJBramwispManager> bramwispManager,
                      platform::dispatch::QueuePtr statisticsQueue);

 private:
  void handleCallLeft();
  void fallbackFired();
  // mutex_ held.
  void cancelFallbackLocked();

  std::weak_ptr<BOJTolvaneCalling> call_;
  // The clock the fallback was scheduled on (kept so cancel() reaches it).
  const std::shared_ptr<platform::dispatch::Clock> clock_;

  std::mutex mutex_;
  // Guarded by mutex_.
  std::vector<std::string> completedRequests_;
  std::map<std::string, int64_t> startTimes_;
  std::map<std::string, int64_t> endTimes_;
  std::optional<platform::dispatch::TimerId> fallbackTimer_;
  // Set by the first sendReport that found a start: later ones add nothing.
  bool reportClaimed_ = false;
};
