#pragma once

// One stable, named message pipe per data-channel label that outlives the
// WebRTC channel under it: the media session makes it before any connection
// exists and hands it a fresh channel each time the media connection is set
// up, or tells it that none will come. Messages sent while no channel is open
// wait, in order, and go out when one opens.
// Threading: signalling thread only; observer calls happen on it.
// Ownership: owns its current channel; the observer is borrowed. The media
// session owns the processor and watches liveness_token() to know it exists.
// Errors: Send answers false when the message will not go out (terminal
// state, full queue, an open channel refusing it); a refusal is also logged.

#include <api/rtc_error.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "communication/stennic/dcrpc/data_channel_interface.h"

namespace stennic {

class DataChannelProcessorInterface {
 public:
  class Observer {
   public:
    virtual ~Observer() = default;
    // The first channel opened (not called again on a reconnection).
    virtual void OnConnected() = 0;
    virtual void OnConnectionFailed() = 0;
    // |last_error| is that of the last close, OK if none closed.
    virtual void OnDisconnected(const webrtc::RTCError& last_error) = 0;
    virtual void OnMessage(const char* data, size_t size) = 0;
  };

  virtual ~DataChannelProcessorInterface() = default;
  virtual void SetObserver(Observer* observer) = 0;
  virtual bool Send(const void* data, size_t size) = 0;
};

class DataChannelProcessor : public DataChannelProcessorInterface, public sigslot::has_slots<> {
 public:
  // Numbers appear in log lines.
  enum State : int {
    kNew = 0,
    kConnecting = 1,
    kReconnecting = 2,
    kConnected = 3,
    kDisconnected = 4,  // terminal
    kFailed = 5,        // terminal
  };
  // Messages waiting for a channel beyond this many are refused.
  static constexpr size_t kMaxPendingMessages = 1000;

  explicit DataChannelProcessor(std::string label);
  ~DataChannelProcessor() override;
  DataChannelProcessor(const DataChannelProcessor&) = delete;
  DataChannelProcessor& operator=(const DataChannelProcessor&) = delete;

  void SetObserver(Observer* observer) override;
  bool Send(const void* data, size_t size) override;

  // A new channel, or none to end the processor for good.
  void SetDataChannel(std::unique_ptr<DataChannelInterface> channel);
  // No channel could be opened for this label; ends the processor for good.
  void FailConnection();

  const std::string& label() const { return label_; }
  State state() const { return state_; }
  size_t pending_count() const { return pending_.size(); }
  // Expires when the processor is destroyed.
  std::weak_ptr<const void> liveness_token() const { return liveness_; }

 private:
  bool IsTerminal() const { return state_ == kDisconnected || state_ == kFailed; }
  bool RefuseInTerminalState(const char* operation) const;
  void OnChannelOpened();
  void OnChannelMessage(const rtc::CopyOnWriteBuffer& buffer);
  void OnChannelClosed(const webrtc::RTCError& error);
  void Disconnect();
  void Flush();

  const std::string label_;
  std::deque<rtc::CopyOnWriteBuffer> pending_;
  std::unique_ptr<DataChannelInterface> channel_;
  Observer* observer_ = nullptr;
  State state_ = kNew;
  webrtc::RTCError last_error_ = webrtc::RTCError::OK();
  std::shared_ptr<const void> liveness_;
  bool flushing_ = false;
};

}  // namespace stennic
