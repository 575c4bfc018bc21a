#include "communication/stennic/processors/data_channel_processor.h"

#include <rtc_base/logging.h>

#include <utility>

namespace stennic {

DataChannelProcessor::DataChannelProcessor(std::string label)
    : label_(std::move(label)), liveness_(std::make_shared<int>(0)) {}

DataChannelProcessor::~DataChannelProcessor() = default;

void DataChannelProcessor::SetObserver(Observer* observer) { observer_ = observer; }

bool DataChannelProcessor::RefuseInTerminalState(const char* operation) const {
  if (!IsTerminal()) return false;
  RTC_LOG(LS_ERROR) << "Cannot invoke " << operation << " in a terminal state: " << static_cast<int>(state_);
  return true;
}

void DataChannelProcessor::SetDataChannel(std::unique_ptr<DataChannelInterface> channel) {
  if (RefuseInTerminalState("SetDataChannel")) return;
  if (!channel) {
    Disconnect();
    return;
  }
  state_ = (state_ == kNew || state_ == kConnecting) ? kConnecting : kReconnecting;
  // Destroying the old channel drops its signal connections.
  channel_ = std::move(channel);
  channel_->SignalOpened.connect(this, &DataChannelProcessor::OnChannelOpened);
  channel_->SignalMessage.connect(this, &DataChannelProcessor::OnChannelMessage);
  channel_->SignalClosed.connect(this, &DataChannelProcessor::OnChannelClosed);
  if (channel_->IsOpen()) OnChannelOpened();
}

void DataChannelProcessor::FailConnection() {
  if (RefuseInTerminalState("FailConnection")) return;
  state_ = kFailed;
  if (observer_) observer_->OnConnectionFailed();
}

bool DataChannelProcessor::Send(const void* data, size_t size) {
  if (IsTerminal()) return false;
  rtc::CopyOnWriteBuffer buffer(static_cast<const uint8_t*>(data), size);
  // While earlier messages still wait (an observer sending from OnConnected,
  // before the flush), a new one queues behind them to keep the order.
  if (state_ == kConnected && pending_.empty()) {
    if (channel_->Send(buffer)) return true;
    RTC_LOG(LS_ERROR) << "Failed to send on data channel: " << label_;
    return false;
  }
  if (pending_.size() >= kMaxPendingMessages) {
    RTC_LOG(LS_ERROR) << "Channel " << label_ << " has " << pending_.size()
                      << " queued messages; refusing another until it opens.";
    return false;
  }
  pending_.push_back(std::move(buffer));
  return true;
}

void DataChannelProcessor::OnChannelOpened() {
  if (IsTerminal()) return;
  const State previous = state_;
  state_ = kConnected;
  RTC_LOG(LS_INFO) << "Channel " << label_ << " " << (previous == kConnecting ? "Connected" : "Reconnected")
                   << " with " << pending_.size() << " queued messages.";
  if (previous == kConnecting && observer_) observer_->OnConnected();
  Flush();
}

void DataChannelProcessor::Flush() {
  if (flushing_) return;
  flushing_ = true;
  // The observer or the channel may end or close things on the way; what is
  // left waits for the next open.
  while (state_ == kConnected && channel_ && !pending_.empty()) {
    rtc::CopyOnWriteBuffer buffer = std::move(pending_.front());
    pending_.pop_front();
    channel_->Send(buffer);
  }
  flushing_ = false;
}

void DataChannelProcessor::OnChannelMessage(const rtc::CopyOnWriteBuffer& buffer) {
  if (!observer_ || IsTerminal()) return;
  const std::string bytes(buffer.cdata<char>(), buffer.size());
  observer_->OnMessage(bytes.data(), bytes.size());
}

void DataChannelProcessor::OnChannelClosed(const webrtc::RTCError& error) {
  if (IsTerminal()) return;
  last_error_ = error;
  state_ = kReconnecting;
}

void DataChannelProcessor::Disconnect() {
  RTC_LOG(LS_INFO) << "Channel " << label_ << " Disconnected.";
  state_ = kDisconnected;
  channel_.reset();
  if (observer_) observer_->OnDisconnected(last_error_);
}

}  // namespace stennic
