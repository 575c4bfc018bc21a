#include "communication/stennic/audioprocessor/audio_processor_level_monitor.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <limits>
#include <utility>

#include "base/util/time/clock.h"
#include "protos/wire/communication/meetings/audioprocessor/audio_processor_event.pb.h"

namespace stennic {

AudioProcessorLevelMonitor::AudioProcessorLevelMonitor(std::unique_ptr<DataChannelInterface> channel,
                                                       util::Clock* clock)
    : channel_(std::move(channel)), clock_(clock) {
  RTC_CHECK(channel_) << "channel";
  RTC_CHECK(clock_) << "clock";
  RTC_LOG(LS_VERBOSE) << "AudioProcessor: Starting level monitor";
  channel_->SignalMessage.connect(this, &AudioProcessorLevelMonitor::OnMessage);
}

AudioProcessorLevelMonitor::~AudioProcessorLevelMonitor() {
  RTC_LOG(LS_VERBOSE) << "AudioProcessor: Stopping level monitor";
  disconnect_all();
  channel_.reset();
}

void AudioProcessorLevelMonitor::OnMessage(const rtc::CopyOnWriteBuffer& data) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  communication::meetings::audioprocessor::AudioProcessorEvent event;
  if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      !event.ParseFromArray(data.cdata(), static_cast<int>(data.size()))) {
    RTC_LOG(LS_ERROR) << "AudioProcessor: Unable to parse audio levels!";
    return;
  }
  if (!event.has_levels()) return;
  // Unsigned, so negative levels are out of range too.
  if (static_cast<uint32_t>(event.levels().level()) > 5) return;
  if (!had_first_level_) RTC_LOG(LS_VERBOSE) << "AudioProcessor: First audio level";
  had_first_level_ = true;
  level_ = event.levels().level();
  has_level_ = true;
  last_level_time_ = clock_->TimeNow();
}

std::optional<int> AudioProcessorLevelMonitor::GetLevel() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (clock_->TimeNow() - last_level_time_ >= kFreshFor) has_level_ = false;
  if (!has_level_) return std::nullopt;
  return level_;
}

}  // namespace stennic
