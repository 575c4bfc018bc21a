#include "communication/stennic/timing/timing_log.h"

#include <absl/time/time.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "base/util/time/clock.h"

namespace stennic {

TimingLog::TimingLog(TimingLogSink* sink, util::Clock* clock)
    : log_entry_(chat::logging::TolvaneTimingLogEntry()), sink_(sink), clock_(clock) {}

TimingLog::~TimingLog() = default;

void TimingLog::AddMark(int32_t mark_id) {
  RTC_CHECK(log_entry_) << "Cannot add mark, already logged.";
  // The generated setter asserts on numbers its enumeration lacks.
  if (!wolk::RtcMark::Id_IsValid(mark_id)) {
    RTC_LOG(LS_WARNING) << "Dropping unknown timing mark " << mark_id;
    return;
  }
  chat::logging::Mark* mark = log_entry_->add_marks();
  mark->set_id(static_cast<wolk::RtcMark::Id>(mark_id));
  mark->set_timestamp_ms(absl::ToUnixMillis(clock_->TimeNow()));
}

void TimingLog::AddAction(int32_t action_id) {
  RTC_CHECK(log_entry_) << "Cannot add action, already logged.";
  if (!wolk::RtcAction::Id_IsValid(action_id)) {
    RTC_LOG(LS_WARNING) << "Dropping unknown timing action " << action_id;
    return;
  }
  log_entry_->add_actions(static_cast<wolk::RtcAction::Id>(action_id));
}

void TimingLog::Log() {
  RTC_CHECK(log_entry_) << "Can only log once.";
  chat::logging::TolvaneTimingLogEntry entry = std::move(*log_entry_);
  log_entry_.reset();
  sink_->LogTimingEntry(entry);
}

TimingLogHelper::TimingLogHelper(std::unique_ptr<AnalyticsLogger> analytics_logger, util::Clock* clock)
    : analytics_logger_(std::move(analytics_logger)), clock_(clock) {}

TimingLogHelper::~TimingLogHelper() = default;

std::unique_ptr<TimingLog> TimingLogHelper::CreateTimingLog() { return std::make_unique<TimingLog>(this, clock_); }

void TimingLogHelper::LogTimingEntry(const chat::logging::TolvaneTimingLogEntry& entry) {
  if (session_id_.empty()) {
    buffered_entries_.push_back(entry);
    return;
  }
  analytics_logger_->LogTimingEntry(entry, session_id_);
}

void TimingLogHelper::SetSessionId(const std::string& session_id) {
  session_id_ = session_id;
  if (session_id_.empty()) return;
  while (!buffered_entries_.empty()) {
    const chat::logging::TolvaneTimingLogEntry entry = std::move(buffered_entries_.front());
    buffered_entries_.pop_front();
    analytics_logger_->LogTimingEntry(entry, session_id_);
  }
}

void TimingLogHelper::ConnectSessionIdSource(sigslot::signal1<const std::string&>& session_id_changed,
                                             const std::string& current_session_id) {
  session_id_changed.connect(this, &TimingLogHelper::SetSessionId);
  SetSessionId(current_session_id);
}

}  // namespace stennic
