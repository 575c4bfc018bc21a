#pragma once

// Trades latency for smoothness while the local participant only listens.
// With the microphone muted the listener raises the minimum playout delay of
// the remote audio step by step up to the passive latency (about a second);
// unmuted, it lowers it step by step to the active latency of a
// conversation. Every mode switch or new connection cancels the walk under
// way and starts a new one from the current latency, after a short wait.
// Threading: signalling thread only; steps are delayed tasks on the task
// queue current at construction, guarded by a safety flag that a switch, a
// new connection or destruction replaces.
// Ownership: the media session owns the listener; the media connection is
// borrowed and must outlive its use here or be replaced
// with SetSession(nullptr) first.
// Errors: a connection that refuses a latency leaves the current latency as
// it was and the walk retries at the next step; a bad configuration is a
// programming error (fatal check).

#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <optional>
#include <string>

#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"

namespace stennic {

// The listener's timings and bounds; the defaults are what the media session uses.
struct PassiveListenerConfig {
  int64_t passive_switch_delay_ms = 1100;  // before the first step towards passive
  int64_t active_switch_delay_ms = 400;    // before the first step towards active
  int64_t initial_sync_delay_ms = 5000;    // before the first step on a new connection
  int64_t passive_step_interval_ms = 500;
  int64_t active_step_interval_ms = 300;
  double passive_mode_latency_seconds = 1.0;  // upper bound
  double active_mode_latency_seconds = 0.08;  // lower bound
  double latency_delta_step_seconds = 0.05;
};

class PassiveListener : public sigslot::has_slots<> {
 public:
  using Config = PassiveListenerConfig;

  explicit PassiveListener(const Config& config = Config());
  ~PassiveListener() override;
  PassiveListener(const PassiveListener&) = delete;
  PassiveListener& operator=(const PassiveListener&) = delete;

  // The media connection of the new connection pair, or null.
  void SetSession(MediaConnectionInterface* connection);
  // Passive while the local microphone is muted.
  void SetPassive(bool passive);
  // Slot for the local audio source's SignalMuteStateChanged.
  void OnLocalAudioMuteStateChanged(MediaSourceInterface* source, bool muted);

  bool passive() const { return passive_; }
  double current_latency_seconds() const { return current_latency_seconds_; }

 private:
  void RestartWalk();
  void ScheduleStep(int64_t delay_ms, bool first);
  void Step(bool first);

  const Config config_;
  webrtc::TaskQueueBase* const task_queue_;
  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker thread_checker_;
  bool passive_ = false;
  double current_latency_seconds_;
  MediaConnectionInterface* connection_ = nullptr;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety_;
};

}  // namespace stennic
