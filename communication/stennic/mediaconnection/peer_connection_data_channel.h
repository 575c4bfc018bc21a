#pragma once

// The media library's data channel over one WebRTC data channel, named by
// its label. Messages, the opening and the closing are signalled on the
// thread that made the object (the signalling thread), whichever thread
// WebRTC reports them on.
// Ownership: holds a reference to the WebRTC channel and closes it when
// destroyed.

#include <api/data_channel_interface.h>
#include <api/scoped_refptr.h>
#include <api/task_queue/pending_task_safety_flag.h>

#include <string>

#include "communication/stennic/dcrpc/data_channel_interface.h"

namespace rtc {
class Thread;
}

namespace stennic {

class PeerConnectionDataChannel : public DataChannelInterface, public webrtc::DataChannelObserver {
 public:
  explicit PeerConnectionDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel);
  ~PeerConnectionDataChannel() override;

  PeerConnectionDataChannel(const PeerConnectionDataChannel&) = delete;
  PeerConnectionDataChannel& operator=(const PeerConnectionDataChannel&) = delete;

  const std::string& label() const { return label_; }
  webrtc::DataChannelInterface* channel() const { return channel_.get(); }

  // DataChannelInterface
  bool IsOpen() const override;
  bool Send(const rtc::CopyOnWriteBuffer& data) override;

  // webrtc::DataChannelObserver
  void OnStateChange() override;
  void OnMessage(const webrtc::DataBuffer& buffer) override;

 private:
  void OnStateOnOwnThread();

  const rtc::scoped_refptr<webrtc::DataChannelInterface> channel_;
  const std::string label_;
  rtc::Thread* const thread_;
  bool reported_open_ = false;
  bool reported_closed_ = false;
  webrtc::ScopedTaskSafety safety_;
};

}  // namespace stennic
