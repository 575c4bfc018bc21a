#include "communication/stennic/processors/k12v_sync_processor.h"

#include <rtc_base/logging.h>

#include <utility>

#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"

namespace stennic {

K12vSyncProcessor::K12vSyncProcessor(std::unique_ptr<DataChannelInterface> channel) : channel_(std::move(channel)) {
  RTC_LOG(LS_INFO) << "Starting K12vSyncProcessor";
  if (!channel_) {
    RTC_LOG(LS_ERROR) << "Failed to open k12v-sync data channel";
    return;
  }
  RTC_LOG(LS_INFO) << "About to connect to the data channel in K12vSyncProcessor";
  channel_->SignalMessage.connect(this, &K12vSyncProcessor::OnMessage);
  RTC_LOG(LS_INFO) << "Connected to the data channel in K12vSyncProcessor";
}

K12vSyncProcessor::~K12vSyncProcessor() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  RTC_LOG(LS_VERBOSE) << "Stopping K12vSyncProcessor";
}

void K12vSyncProcessor::set_enabled(bool enabled) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  enabled_ = enabled;
}

absl::Status K12vSyncProcessor::SendUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!enabled_) return absl::FailedPreconditionError("K12v-Sync is not enabled");
  if (!channel_) return absl::FailedPreconditionError("K12v-Sync has no data channel");
  RTC_LOG(LS_INFO) << "Attempting to send k12v-sync update.";
  communication::meetings::k12vsync::CoActivityChannelInbound message;
  *message.mutable_update() = update;
  rtc::CopyOnWriteBuffer buffer(message.ByteSizeLong());
  message.SerializeWithCachedSizesToArray(buffer.MutableData());
  if (!channel_->Send(buffer)) {
    return absl::InternalError("Failed to send k12v-sync update, data channel send failed.");
  }
  return absl::OkStatus();
}

void K12vSyncProcessor::OnMessage(const rtc::CopyOnWriteBuffer& buffer) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!enabled_) {
    RTC_LOG(LS_INFO) << "Dropping the k12v-sync update. The feature is not enabled.";
    return;
  }
  RTC_LOG(LS_INFO) << "Received k12v-sync update from the data channel.";
  communication::meetings::k12vsync::CoActivityChannelOutbound event;
  if (!event.ParseFromArray(buffer.cdata(), static_cast<int>(buffer.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse k12v-sync update!";
    return;
  }
  SignalK12vSyncEventReceived(event);
}

}  // namespace stennic
