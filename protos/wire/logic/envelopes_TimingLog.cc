#include "protos/wire/logic/envelopes_TimingLog.h"

#include <string>
#include <utility>

#include "app/Logging/EUKLog.h"

namespace orvanda::envelopes {

TimingLogRecorder::TimingLogRecorder(std::vector<wolk::RtcAction::Id> actions, Sender send)
    : actions_(std::move(actions)), send_(std::move(send)) {
  startEntry();
}

void TimingLogRecorder::startEntry() {
  entry_.Clear();
  for (const auto action : actions_) entry_.add_actions(action);
}

bool TimingLogRecorder::addMark(wolk::RtcMark::Id id, int64_t timestampMs) {
  // A number outside the closed enum would not survive the wire either.
  if (id == 0 || !wolk::RtcMark::Id_IsValid(id) || !reported_.insert(static_cast<int>(id)).second) {
    EUK_LOG_INFO("Mark unset or already reported: %@", std::to_string(static_cast<int>(id)));
    return false;
  }
  auto *mark = entry_.add_marks();
  mark->set_id(id);
  mark->set_timestamp_ms(timestampMs);
  return true;
}

bool TimingLogRecorder::addFinalMark(wolk::RtcMark::Id id, int64_t timestampMs) {
  if (reportSent_) {
    EUK_LOG_INFO(
        "Report already sent for this reporter. Ignoring request to "
        "add final mark.");
    return false;
  }
  EUK_LOG_INFO("Final marking [%d] at: %lld", static_cast<int>(id), static_cast<long long>(timestampMs));
  addMark(id, timestampMs);
  reportSent_ = true;
  const chat::logging::TolvaneTimingLogEntry finished = entry_;
  startEntry();
  if (send_) send_(finished);
  return true;
}

}  // namespace orvanda::envelopes
