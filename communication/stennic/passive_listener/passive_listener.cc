#include "communication/stennic/passive_listener/passive_listener.h"

#include <api/units/time_delta.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <cmath>

namespace stennic {

PassiveListener::PassiveListener(const Config& config)
    : config_(config),
      task_queue_(webrtc::TaskQueueBase::Current()),
      current_latency_seconds_(config.active_mode_latency_seconds),
      safety_(webrtc::PendingTaskSafetyFlag::Create()) {
  RTC_CHECK(task_queue_ != nullptr) << "PassiveListener needs a current task queue.";
  RTC_CHECK_GE(config_.latency_delta_step_seconds, 0.0);
  RTC_CHECK_GT(config_.passive_mode_latency_seconds, 0.0);
  RTC_CHECK_GE(config_.active_mode_latency_seconds, 0.0);
  RTC_CHECK_LT(config_.passive_mode_latency_seconds, 10.0);
  RTC_CHECK_LT(config_.active_mode_latency_seconds, config_.passive_mode_latency_seconds);
}

PassiveListener::~PassiveListener() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  safety_->SetNotAlive();
}

void PassiveListener::SetSession(MediaConnectionInterface* connection) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  connection_ = connection;
  RestartWalk();
  if (connection_ == nullptr) return;
  // A latency the connection cannot have been given reads as none.
  const std::optional<double> reported = connection_->playout_latency();
  current_latency_seconds_ =
      reported && std::isfinite(*reported) ? *reported : config_.active_mode_latency_seconds;
  ScheduleStep(config_.initial_sync_delay_ms, /*first=*/true);
  RTC_LOG(LS_WARNING) << "Synced with session: " << connection_->signaling_connection_id();
}

void PassiveListener::SetPassive(bool passive) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (passive == passive_) return;
  passive_ = passive;
  RestartWalk();
  ScheduleStep(passive_ ? config_.passive_switch_delay_ms : config_.active_switch_delay_ms, /*first=*/true);
}

void PassiveListener::OnLocalAudioMuteStateChanged(MediaSourceInterface* /*source*/, bool muted) {
  SetPassive(muted);
}

void PassiveListener::RestartWalk() {
  safety_->SetNotAlive();
  safety_ = webrtc::PendingTaskSafetyFlag::Create();
}

void PassiveListener::ScheduleStep(int64_t delay_ms, bool first) {
  task_queue_->PostDelayedTask(webrtc::SafeTask(safety_, [this, first] { Step(first); }),
                               webrtc::TimeDelta::Millis(delay_ms));
}

void PassiveListener::Step(bool first) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (first) RTC_LOG(LS_WARNING) << (passive_ ? "Passive" : "Active") << " listener mode is enabled.";
  const double delta = passive_ ? config_.latency_delta_step_seconds : -config_.latency_delta_step_seconds;
  const double candidate = std::clamp(current_latency_seconds_ + delta, config_.active_mode_latency_seconds,
                                      config_.passive_mode_latency_seconds);
  if (connection_ != nullptr && connection_->SetPlayoutLatency(candidate)) current_latency_seconds_ = candidate;
  if ((passive_ && current_latency_seconds_ >= config_.passive_mode_latency_seconds) ||
      (!passive_ && current_latency_seconds_ <= config_.active_mode_latency_seconds)) {
    RTC_LOG(LS_WARNING) << "Finish transition to " << (passive_ ? "passive" : "active") << " listener mode.";
    return;
  }
  ScheduleStep(passive_ ? config_.passive_step_interval_ms : config_.active_step_interval_ms, /*first=*/false);
}

}  // namespace stennic
