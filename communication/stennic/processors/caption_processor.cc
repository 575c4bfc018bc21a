#include "communication/stennic/processors/caption_processor.h"

#include <rtc_base/logging.h>

#include <utility>

#include "protos/wire/communication/meetings/captions/captions.pb.h"

namespace stennic {

CaptionProcessor::CaptionProcessor(std::unique_ptr<DataChannelInterface> channel) : channel_(std::move(channel)) {
  RTC_LOG(LS_INFO) << "Starting CaptionProcessor";
  if (!channel_) {
    RTC_LOG(LS_ERROR) << "CaptionProcessor has no data channel; no captions will arrive.";
    return;
  }
  channel_->SignalMessage.connect(this, &CaptionProcessor::OnMessage);
}

CaptionProcessor::~CaptionProcessor() {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  RTC_LOG(LS_VERBOSE) << "Stopping CaptionProcessor";
}

void CaptionProcessor::OnMessage(const rtc::CopyOnWriteBuffer& buffer) {
  RTC_DCHECK_RUN_ON(&thread_checker_);
  communication::meetings::captions::CaptionsEvent event;
  if (!event.ParseFromArray(buffer.cdata(), static_cast<int>(buffer.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse caption!";
    return;
  }
  SignalCaptionsEventReceived(event);
}

}  // namespace stennic
