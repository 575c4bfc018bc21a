#include "communication/stennic/processors/reactions_processor.h"

#include <rtc_base/logging.h>

#include <utility>

#include "protos/wire/communication/meetings/reactions/reactions.pb.h"

namespace stennic {

ReactionsProcessor::ReactionsProcessor(std::unique_ptr<DataChannelInterface> channel) : channel_(std::move(channel)) {
  RTC_LOG(LS_INFO) << "Starting ReactionsProcessor";
  if (!channel_) {
    RTC_LOG(LS_ERROR) << "Failed to open reactions data channel";
    return;
  }
  channel_->SignalMessage.connect(this, &ReactionsProcessor::OnMessage);
}

ReactionsProcessor::~ReactionsProcessor() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  RTC_LOG(LS_VERBOSE) << "Stopping ReactionsProcessor";
}

void ReactionsProcessor::set_enabled(bool enabled) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  enabled_ = enabled && channel_;
}

absl::Status ReactionsProcessor::SendReaction(const communication::meetings::reactions::Reaction& reaction) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!enabled_) return absl::FailedPreconditionError("Reactions are not enabled");
  communication::meetings::reactions::ReactionsChannelFromClient message;
  auto* request = message.mutable_rpc_request();
  // The id advances even when the send below fails.
  request->set_request_id(next_request_id_++);
  *request->mutable_react()->mutable_reaction() = reaction;
  rtc::CopyOnWriteBuffer buffer(message.ByteSizeLong());
  message.SerializeWithCachedSizesToArray(buffer.MutableData());
  if (!channel_->Send(buffer)) return absl::InternalError("Failed to send reaction, data channel send failed.");
  return absl::OkStatus();
}

void ReactionsProcessor::OnMessage(const rtc::CopyOnWriteBuffer& buffer) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  if (!enabled_) return;
  communication::meetings::reactions::ReactionsChannelToClient event;
  if (!event.ParseFromArray(buffer.cdata(), static_cast<int>(buffer.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse reactions!";
    return;
  }
  SignalReactionsEventReceived(event);
}

}  // namespace stennic
