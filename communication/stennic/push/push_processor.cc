#include "communication/stennic/push/push_processor.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace stennic {

PushProcessor::PushProcessor(bool gzip, size_t max_inflated_bytes)
    : signaling_thread_(webrtc::TaskQueueBase::Current()), gzip_(gzip), max_inflated_bytes_(max_inflated_bytes) {}

PushProcessor::~PushProcessor() {
  disconnect_all();
  data_channel_.reset();
}

void PushProcessor::Start(std::unique_ptr<DataChannelInterface> data_channel) {
  RTC_LOG(LS_VERBOSE) << "Starting PushProcessor.";
  RTC_CHECK(data_channel) << "data_channel";
  disconnect_all();
  data_channel_ = std::move(data_channel);
  data_channel_->SignalMessage.connect(this, &PushProcessor::OnMessage);
}

void PushProcessor::Stop() {
  RTC_LOG(LS_VERBOSE) << "Stopping PushProcessor";
  disconnect_all();
  data_channel_.reset();
}

void PushProcessor::SetConsumer(const std::string& collection, PushConsumer* consumer) {
  auto it = std::find_if(consumers_.begin(), consumers_.end(),
                         [&](const auto& entry) { return entry.first == collection; });
  if (it != consumers_.end()) consumers_.erase(it);
  if (consumer) consumers_.emplace_back(collection, consumer);
}

void PushProcessor::OnMessage(const rtc::CopyOnWriteBuffer& buffer) {
  RTC_LOG(LS_VERBOSE) << "Receiving push on data channel.";
  if (webrtc::TaskQueueBase::Current() != signaling_thread_) {
    RTC_LOG(LS_ERROR) << "Push-message not received on signaling thread!!";
    return;
  }
  std::string_view bytes(buffer.cdata<char>(), buffer.size());
  p2p::GunzipResult inflated;
  if (gzip_) {
    // Inflated as a stream up to the cap: the trailer's length is the
    // sender's word and is not trusted for the allocation.
    inflated = p2p::Gunzip(bytes, max_inflated_bytes_);
    if (inflated.outcome != p2p::GunzipResult::Outcome::kOk) {
      RTC_LOG(LS_ERROR) << "Unable to gunzip push message!";
      return;
    }
    bytes = inflated.output;
  }
  chat::frontend::tolvanes::TolvaneClientBatchNotification batch;
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      !batch.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse push message!";
    return;
  }
  for (const auto& entry : batch.notification()) {
    const auto& push = entry.push_notification();
    if (push.has_meetings_update()) {
      SignalMeetingsPush(push);
      continue;
    }
    SignalPush(push);
    // By index: a consumer may register another while it handles a push.
    for (size_t i = 0; i < consumers_.size(); ++i) consumers_[i].second->OnPush(push);
  }
}

}  // namespace stennic
