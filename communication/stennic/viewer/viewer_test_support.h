#pragma once

// What the viewer tests share: a manual signalling queue that runs the code
// under test with itself current, and a data channel that keeps each sent
// message with the queue time it went out at.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic::viewer_testing {

class SignalingQueue {
 public:
  // Runs |fn| as a task, so that the queue is current inside it.
  void Run(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void Advance(std::chrono::milliseconds by) { queue_.advance(by); }
  int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(queue_.clock().now().time_since_epoch()).count();
  }
  size_t pending() const { return queue_.pendingCount(); }

 private:
  platform::rtc::ManualTaskQueue queue_;
};

class TimedChannel : public DataChannelInterface {
 public:
  explicit TimedChannel(SignalingQueue* queue) : queue_(queue) {}
  bool IsOpen() const override { return open_; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override {
    if (!open_ || refuse_) return false;
    sent_.emplace_back(queue_->NowMs(), std::string(data.cdata<char>(), data.size()));
    return true;
  }
  void Open() {
    open_ = true;
    SignalOpened();
  }
  void Close() {
    open_ = false;
    SignalClosed(webrtc::RTCError(webrtc::RTCErrorType::NETWORK_ERROR));
  }
  void set_refuse(bool refuse) { refuse_ = refuse; }
  void Deliver(const std::string& bytes) { SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size())); }

  // (queue time in ms, bytes), in order.
  const std::vector<std::pair<int64_t, std::string>>& sent() const { return sent_; }
  template <class Message>
  Message SentMessage(size_t i) const {
    Message message;
    message.ParsePartialFromString(sent_.at(i).second);
    return message;
  }

 private:
  SignalingQueue* const queue_;
  bool open_ = false;
  bool refuse_ = false;
  std::vector<std::pair<int64_t, std::string>> sent_;
};

}  // namespace stennic::viewer_testing
