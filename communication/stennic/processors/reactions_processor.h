#pragma once

// Turns the "reactions" data channel into reaction events for the media
// session and sends the user's reactions on it. Off until the media session
// switches it on; it cannot be switched on without a channel.
// Threading: signalling thread only (checked); the signal fires on it.
// Ownership: owns the channel it was built with (may be none).
// Errors: while off, received messages are dropped and SendReaction answers
// FAILED_PRECONDITION; a refused send answers INTERNAL; a message that does
// not parse is logged and dropped.

#include <absl/status/status.h>
#include <api/sequence_checker.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>

#include "communication/stennic/dcrpc/data_channel_interface.h"

namespace communication::meetings::reactions {
class Reaction;
class ReactionsChannelToClient;
}  // namespace communication::meetings::reactions

namespace stennic {

class ReactionsSenderInterface {
 public:
  virtual ~ReactionsSenderInterface() = default;
  virtual absl::Status SendReaction(const communication::meetings::reactions::Reaction& reaction) = 0;
};

class ReactionsProcessor : public ReactionsSenderInterface, public sigslot::has_slots<> {
 public:
  explicit ReactionsProcessor(std::unique_ptr<DataChannelInterface> channel);
  ~ReactionsProcessor() override;
  ReactionsProcessor(const ReactionsProcessor&) = delete;
  ReactionsProcessor& operator=(const ReactionsProcessor&) = delete;

  absl::Status SendReaction(const communication::meetings::reactions::Reaction& reaction) override;

  // Stays off without a channel whatever is asked.
  void set_enabled(bool enabled);
  bool enabled() const { return enabled_; }
  bool has_data_channel() const { return channel_ != nullptr; }

  // The event is valid only during the call; keep a copy.
  sigslot::signal1<const communication::meetings::reactions::ReactionsChannelToClient&> SignalReactionsEventReceived;

 private:
  void OnMessage(const rtc::CopyOnWriteBuffer& buffer);

  webrtc::SequenceChecker thread_checker_;
  std::unique_ptr<DataChannelInterface> channel_;
  bool enabled_ = false;
  int64_t next_request_id_ = 1;
};

}  // namespace stennic
