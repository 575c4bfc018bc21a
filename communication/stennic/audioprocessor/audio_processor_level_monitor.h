#pragma once

// Keeps the latest audio level (0 to 5) that the far end's audio processor
// reports on the "audioprocessor" data channel, and answers it only while it
// is fresh: younger than one second.
// Threading: made and used on the signalling thread, where the channel's
// messages arrive.
// Errors: unparsable reports are logged and dropped; reports without levels
// or with a level outside 0 to 5 are dropped silently and refresh nothing.

#include <absl/time/time.h>
#include <api/sequence_checker.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "communication/stennic/dcrpc/data_channel_interface.h"

namespace util {
class Clock;
}  // namespace util

namespace stennic {

// What the statistics polling and the media connection read.
class AudioLevelSourceInterface {
 public:
  virtual ~AudioLevelSourceInterface() = default;
  // The level, or nothing when none is fresh.
  virtual std::optional<int> GetLevel() = 0;
};

class AudioProcessorLevelMonitor : public AudioLevelSourceInterface, public sigslot::has_slots<> {
 public:
  static constexpr absl::Duration kFreshFor = absl::Seconds(1);

  // |channel| must not be null; |clock| (not owned) outlives the monitor.
  AudioProcessorLevelMonitor(std::unique_ptr<DataChannelInterface> channel, util::Clock* clock);
  ~AudioProcessorLevelMonitor() override;

  AudioProcessorLevelMonitor(const AudioProcessorLevelMonitor&) = delete;
  AudioProcessorLevelMonitor& operator=(const AudioProcessorLevelMonitor&) = delete;

  // A level once stale stays forgotten until the next report.
  std::optional<int> GetLevel() override;

  // Parses one report; exposed for the fuzz target.
  void OnMessage(const rtc::CopyOnWriteBuffer& data);

 private:
  webrtc::SequenceChecker thread_checker_;
  std::unique_ptr<DataChannelInterface> channel_;
  util::Clock* const clock_;
  int32_t level_ = 0;
  bool has_level_ = false;
  bool had_first_level_ = false;
  absl::Time last_level_time_ = absl::InfinitePast();
};

}  // namespace stennic
