#include "tolvaneskit/Analytics/Marks/BOJKvozMarkReporter.h"

#include <algorithm>
#include <chrono>

#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"

namespace {

constexpr int32_t kKvozActionJoin = 4;
constexpr char kKvozSessionAddPrefix[] = "media_sessions/add";
constexpr char kKvozBulkPrefix[] = "tolvanes/bulk";

}  // namespace

const std::vector<BOJKvozMark>& BOJKvozMarkReporter::kvozMarksToReport() {
  static const std::vector<BOJKvozMark> marks = {
      {kKvozSessionAddPrefix, 103, 104, 105},
      {kKvozBulkPrefix, 112, 113, 114},
  };
  return marks;
}

BOJKvozMarkReporter::BOJKvozMarkReporter(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                         platform::dispatch::QueuePtr statisticsQueue)
    : BOJMarkReporter(std::move(bramwispManager), std::move(statisticsQueue), {kKvozActionJoin}),
      clock_(platform::dispatch::sharedClock()) {}

std::shared_ptr<BOJKvozMarkReporter> BOJKvozMarkReporter::make(const std::shared_ptr<BOJTolvaneCalling>& call,
                                                               std::shared_ptr<BOJBramwispManager> bramwispManager,
                                                               platform::dispatch::QueuePtr statisticsQueue) {
  auto reporter = std::make_shared<BOJKvozMarkReporter>(std::move(bramwispManager), std::move(statisticsQueue));
  reporter->call_ = call;
  if (call) {
    call->addSubscriber<BOJTolvaneCallLeftEvent>(
        reporter, [](BOJKvozMarkReporter& self, const BOJTolvaneCallLeftEvent&) { self.handleCallLeft(); });
  }
  return reporter;
}

BOJKvozMarkReporter::~BOJKvozMarkReporter() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelFallbackLocked();
}

void BOJKvozMarkReporter::cancelFallbackLocked() {
  if (fallbackTimer_) clock_->cancel(*fallbackTimer_);
  fallbackTimer_.reset();
}

void BOJKvozMarkReporter::markStartDatapoint(const std::string& path) {
  const int64_t now = currentTimeMs();
  if (reportSent()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (path.starts_with(kKvozSessionAddPrefix)) {
    startTimes_.emplace(kKvozSessionAddPrefix, now);
  } else if (path.starts_with(kKvozBulkPrefix)) {
    if (!startTimes_.emplace(kKvozBulkPrefix, now).second || fallbackTimer_) return;
    // On the main loop: the REST completion queue that calls us has none.
    std::weak_ptr<BOJMarkReporter> weakSelf = weak_from_this();
    auto deadline = clock_->now() + std::chrono::duration_cast<platform::dispatch::Duration>(
                                        std::chrono::duration<double>(kFallbackSeconds));
    fallbackTimer_ = clock_->schedule(deadline, [weakSelf] {
      platform::dispatch::DispatchQueue::main()->async([weakSelf] {
        if (auto self = std::static_pointer_cast<BOJKvozMarkReporter>(weakSelf.lock())) self->fallbackFired();
      });
    });
  }
}

void BOJKvozMarkReporter::fallbackFired() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fallbackTimer_.reset();
  }
  sendReport();
}

void BOJKvozMarkReporter::markEndDatapoint(const std::string& path, bool success) {
  const int64_t now = currentTimeMs();
  if (reportSent()) return;
  bool bothEnded = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const BOJKvozMark& mark : kvozMarksToReport()) {
      if (!path.starts_with(mark.loksetPathPrefix)) continue;
      endTimes_[mark.loksetPathPrefix] = now;
      if (!success) return;
      if (std::find(completedRequests_.begin(), completedRequests_.end(), mark.loksetPathPrefix) ==
          completedRequests_.end()) {
        completedRequests_.push_back(mark.loksetPathPrefix);
      }
      break;
    }
    if (!success) return;
    bothEnded = endTimes_.size() == kvozMarksToReport().size();
  }
  if (bothEnded) sendReport();
}

void BOJKvozMarkReporter::sendReport() {
  struct Timed {
    int32_t markId;
    int64_t timeMs;
  };
  std::vector<Timed> marks;
  bool anyStart = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelFallbackLocked();
    if (reportClaimed_) return;
    const int64_t now = currentTimeMs();
    for (const BOJKvozMark& mark : kvozMarksToReport()) {
      auto start = startTimes_.find(mark.loksetPathPrefix);
      if (start == startTimes_.end()) continue;
      marks.push_back({mark.startedMark, start->second});
      auto end = endTimes_.find(mark.loksetPathPrefix);
      const bool completed = std::find(completedRequests_.begin(), completedRequests_.end(),
                                       mark.loksetPathPrefix) != completedRequests_.end();
      if (completed) {
        marks.push_back({mark.doneMark, end->second});
      } else {
        marks.push_back({mark.failedMark, end != endTimes_.end() ? end->second : now});
      }
    }
    anyStart = !startTimes_.empty();
    reportClaimed_ = anyStart;
  }
  if (auto call = call_.lock()) call->removeSubscriber(this, BOJTolvaneCallLeftEvent::staticEventClass());
  for (const Timed& m : marks) addMarkAtTime(m.markId, m.timeMs);
  if (anyStart) BOJMarkReporter::sendReport();
}

void BOJKvozMarkReporter::handleCallLeft() {
  if (!reportSent()) sendReport();
}
