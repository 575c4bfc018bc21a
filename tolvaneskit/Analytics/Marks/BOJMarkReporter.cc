#include "tolvaneskit/Analytics/Marks/BOJMarkReporter.h"

#include <cassert>
#include <chrono>

#include "platform/dispatch/Clock.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/wolk/rtc_mark.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

namespace {

std::unique_ptr<chat::logging::TolvaneTimingLogEntry> BOJMarkReporterNewEntry(const std::vector<int32_t>& actions) {
  auto entry = std::make_unique<chat::logging::TolvaneTimingLogEntry>();
  for (int32_t action : actions) {
    // The wire enum is closed: an unknown number cannot travel.
    if (wolk::RtcAction_Id_IsValid(action)) entry->add_actions(static_cast<wolk::RtcAction_Id>(action));
  }
  return entry;
}

}  // namespace

BOJMarkReporter::BOJMarkReporter(std::shared_ptr<BOJBramwispManager> bramwispManager,
                                 platform::dispatch::QueuePtr statisticsQueue, std::vector<int32_t> actions)
    : bramwispManager_(std::move(bramwispManager)),
      statisticsQueue_(std::move(statisticsQueue)),
      timingLogEntry_(BOJMarkReporterNewEntry(actions)) {
  assert(statisticsQueue_ && statisticsQueue_->isSerial());
}

BOJMarkReporter::~BOJMarkReporter() = default;

int64_t BOJMarkReporter::currentTimeMs() {
  auto sinceStart = platform::dispatch::clock().now().time_since_epoch();
  return static_cast<int64_t>(std::chrono::duration<double, std::milli>(sinceStart).count());
}

void BOJMarkReporter::post(std::function<void(BOJMarkReporter&)> work) {
  statisticsQueue_->async([self = shared_from_this(), work = std::move(work)] { work(*self); });
}

void BOJMarkReporter::addMarkAtTime(int32_t markId, int64_t timeMs) {
  post([markId, timeMs](BOJMarkReporter& self) { self.recordMark(markId, timeMs); });
}

void BOJMarkReporter::addFinalMarkAtTime(int32_t markId, int64_t timeMs) {
  post([markId, timeMs](BOJMarkReporter& self) {
    if (self.reportSent_) {
      BOJ_LOG_INFO("Report already sent for this reporter. Ignoring request to add final mark.");
      return;
    }
    BOJ_LOG_INFO("Final marking [%d] at: %lld", markId, static_cast<long long>(timeMs));
    self.recordMark(markId, timeMs);
    self.send();
    self.timingLogEntry_ = BOJMarkReporterNewEntry({});
    self.reportedMarks_.clear();
    self.reportSent_ = false;
  });
}

void BOJMarkReporter::addAction(int32_t actionId) {
  post([actionId](BOJMarkReporter& self) {
    if (actionId == 0 || !wolk::RtcAction_Id_IsValid(actionId)) {
      BOJ_LOG_INFO("Action unset.");
      return;
    }
    BOJ_LOG_INFO("Adding action [%d]", actionId);
    self.timingLogEntry_->add_actions(static_cast<wolk::RtcAction_Id>(actionId));
  });
}

void BOJMarkReporter::sendReport() {
  if (reportSent_) {
    BOJ_LOG_INFO("Report already sent for this reporter. Ignoring request to send report.");
    return;
  }
  post([](BOJMarkReporter& self) { self.send(); });
}

void BOJMarkReporter::recordMark(int32_t markId, int64_t timeMs) {
  assert(statisticsQueue_->isCurrent());
  if (markId == 0 || reportedMarks_.count(markId) || !wolk::RtcMark_Id_IsValid(markId)) {
    BOJ_LOG_INFO("Mark unset or already reported: %d", markId);
    return;
  }
  BOJ_LOG_INFO("Marking [%d] at: %lld", markId, static_cast<long long>(timeMs));
  chat::logging::Mark* mark = timingLogEntry_->add_marks();
  mark->set_id(static_cast<wolk::RtcMark_Id>(markId));
  mark->set_timestamp_ms(timeMs);
  reportedMarks_.insert(markId);
}

void BOJMarkReporter::send() {
  assert(statisticsQueue_->isCurrent());
  if (reportSent_) {
    BOJ_LOG_INFO("Report already sent for this reporter. Ignoring request to send report.");
    return;
  }
  if (timingLogEntry_->marks_size() == 0) {
    BOJ_LOG_INFO("No marks to report. Ignoring request to send report.");
    return;
  }
  BOJ_LOG_INFO("Sending latency report");
  reportSent_ = true;
  if (!bramwispManager_) return;
  std::unique_ptr<chat::logging::TolvaneLogRequest> request = bramwispManager_->defaultLogRequest();
  if (!request) return;  // the manager went away meanwhile
  *request->mutable_tolvane_log_entry()->mutable_client_timing() = *timingLogEntry_;
  bramwispManager_->logTolvaneLogRequest(*request);
}
