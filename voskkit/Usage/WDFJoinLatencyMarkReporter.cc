#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/Clock.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/wolk/rtc_mark.pb.h"
#include "voskkit/Usage/WDFBramwispManager.h"
#include "voskkit/Usage/WDFStatisticsQueue.h"

namespace {

// First remote feed, user interface fully loaded, first remote video frame.
bool WDFJoinLatencyIsVideoOrUIMark(int32_t markId) { return markId == 6 || markId == 807 || markId == 809; }

std::unique_ptr<chat::logging::TolvaneTimingLogEntry> WDFJoinLatencyNewEntry(const std::vector<int32_t>& actions) {
  auto entry = std::make_unique<chat::logging::TolvaneTimingLogEntry>();
  for (int32_t action : actions) {
    if (action != 0 && wolk::RtcAction_Id_IsValid(action)) entry->add_actions(static_cast<wolk::RtcAction_Id>(action));
  }
  return entry;
}

}  // namespace

WDFJoinLatencyMarkReporter::WDFJoinLatencyMarkReporter(std::shared_ptr<WDFBramwispManager> bramwispManager,
                                                       platform::dispatch::QueuePtr statisticsQueue)
    : WDFJoinLatencyMarkReporter(std::move(bramwispManager), defaultActions(), std::move(statisticsQueue)) {}

WDFJoinLatencyMarkReporter::WDFJoinLatencyMarkReporter(std::shared_ptr<WDFBramwispManager> bramwispManager,
                                                       std::vector<int32_t> actions,
                                                       platform::dispatch::QueuePtr statisticsQueue)
    : bramwispManager_(std::move(bramwispManager)),
      statisticsQueue_(statisticsQueue ? std::move(statisticsQueue) : WDFStatisticsQueue()),
      timingLogEntry_(WDFJoinLatencyNewEntry(actions)) {}

WDFJoinLatencyMarkReporter::~WDFJoinLatencyMarkReporter() { EUK_LOG_DEBUG("Dealloc."); }

int64_t WDFJoinLatencyMarkReporter::currentTimeMs() {
  auto sinceStart = platform::dispatch::clock().now().time_since_epoch();
  return static_cast<int64_t>(std::chrono::duration<double, std::milli>(sinceStart).count());
}

void WDFJoinLatencyMarkReporter::post(std::function<void(WDFJoinLatencyMarkReporter&)> work) {
  statisticsQueue_->async([weakSelf = weak_from_this(), work = std::move(work)] {
    if (auto self = weakSelf.lock()) work(*self);
  });
}

void WDFJoinLatencyMarkReporter::addMarkAtTime(int32_t markId, int64_t timeMs) {
  if (!shouldReportFirstVideoAndUILatencies_ && WDFJoinLatencyIsVideoOrUIMark(markId)) return;
  post([markId, timeMs](WDFJoinLatencyMarkReporter& self) { self.recordMark(markId, timeMs); });
}

void WDFJoinLatencyMarkReporter::addFinalMarkAtTime(int32_t markId, int64_t timeMs) {
  if (!shouldReportFirstVideoAndUILatencies_ && WDFJoinLatencyIsVideoOrUIMark(markId)) return;
  post([markId, timeMs](WDFJoinLatencyMarkReporter& self) {
    if (self.reportSent_) {
      EUK_LOG_INFO("Report already sent for this reporter. Ignoring request to add final mark.");
      return;
    }
    EUK_LOG_INFO("Final marking [%d] at: %lld", markId, static_cast<long long>(timeMs));
    self.recordMark(markId, timeMs);
    self.send();
    self.timingLogEntry_ = WDFJoinLatencyNewEntry({});
    self.reportedMarks_.clear();
    self.reportSent_ = false;
  });
}

void WDFJoinLatencyMarkReporter::addAction(int32_t actionId) {
  post([actionId](WDFJoinLatencyMarkReporter& self) {
    if (actionId == 0 || !wolk::RtcAction_Id_IsValid(actionId)) {
      EUK_LOG_INFO("Action unset.");
      return;
    }
    EUK_LOG_INFO("Adding action [%d]", actionId);
    self.timingLogEntry_->add_actions(static_cast<wolk::RtcAction_Id>(actionId));
  });
}

void WDFJoinLatencyMarkReporter::sendReport() {
  EUK_LOG_INFO("Sending report.");
  if (reportSent_) {
    EUK_LOG_INFO("Report already sent for this reporter. Ignoring request to send report.");
    return;
  }
  post([](WDFJoinLatencyMarkReporter& self) { self.send(); });
}

void WDFJoinLatencyMarkReporter::recordMark(int32_t markId, int64_t timeMs) {
  if (markId == 0 || reportedMarks_.count(markId) || !wolk::RtcMark_Id_IsValid(markId)) {
    EUK_LOG_INFO("Mark unset or already reported: %d", markId);
    return;
  }
  EUK_LOG_INFO("Marking [%d] at: %lld", markId, static_cast<long long>(timeMs));
  chat::logging::Mark* mark = timingLogEntry_->add_marks();
  mark->set_id(static_cast<wolk::RtcMark_Id>(markId));
  mark->set_timestamp_ms(timeMs);
  reportedMarks_.insert(markId);
}

void WDFJoinLatencyMarkReporter::send() {
  if (reportSent_) {
    EUK_LOG_INFO("Report already sent for this reporter. Ignoring request to send report.");
    return;
  }
  if (timingLogEntry_->marks_size() == 0) {
    EUK_LOG_INFO("No marks to report. Ignoring request to send report.");
    return;
  }
  EUK_LOG_INFO("Sending latency report");
  reportSent_ = true;
  if (!bramwispManager_) return;
  std::unique_ptr<chat::logging::TolvaneLogRequest> request = bramwispManager_->defaultLogRequest();
  *request->mutable_tolvane_log_entry()->mutable_client_timing() = *timingLogEntry_;
  bramwispManager_->logTolvaneLogRequest(*request);
}
