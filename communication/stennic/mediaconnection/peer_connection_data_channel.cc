#include "communication/stennic/mediaconnection/peer_connection_data_channel.h"

#include <rtc_base/logging.h>
#include <rtc_base/thread.h>

#include <utility>

namespace stennic {

PeerConnectionDataChannel::PeerConnectionDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel)
    : channel_(std::move(channel)), label_(channel_->label()), thread_(rtc::Thread::Current()) {
  channel_->RegisterObserver(this);
}

PeerConnectionDataChannel::~PeerConnectionDataChannel() {
  channel_->UnregisterObserver();
  channel_->Close();
}

bool PeerConnectionDataChannel::IsOpen() const { return channel_->state() == webrtc::DataChannelInterface::kOpen; }

bool PeerConnectionDataChannel::Send(const rtc::CopyOnWriteBuffer& data) {
  if (!IsOpen()) {
    RTC_LOG(LS_WARNING) << "Data channel " << label_ << " is not open; message dropped.";
    return false;
  }
  return channel_->Send(webrtc::DataBuffer(data, /*binary=*/true));
}

void PeerConnectionDataChannel::OnStateChange() {
  if (!thread_ || thread_->IsCurrent()) {
    OnStateOnOwnThread();
    return;
  }
  thread_->PostTask(webrtc::SafeTask(safety_.flag(), [this] { OnStateOnOwnThread(); }));
}

void PeerConnectionDataChannel::OnStateOnOwnThread() {
  const webrtc::DataChannelInterface::DataState state = channel_->state();
  if (state == webrtc::DataChannelInterface::kOpen && !reported_open_) {
    reported_open_ = true;
    SignalOpened();
  } else if (state == webrtc::DataChannelInterface::kClosed && !reported_closed_) {
    reported_closed_ = true;
    SignalClosed(channel_->error());
  }
}

void PeerConnectionDataChannel::OnMessage(const webrtc::DataBuffer& buffer) {
  if (!thread_ || thread_->IsCurrent()) {
    SignalMessage(buffer.data);
    return;
  }
  thread_->PostTask(webrtc::SafeTask(safety_.flag(), [this, data = buffer.data] { SignalMessage(data); }));
}

}  // namespace stennic
