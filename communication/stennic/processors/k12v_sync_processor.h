#pragma once

// Turns the "k12v-sync" data channel into co-activity updates for the media
// session and sends local activity updates on it. Off until the media
// session switches it on.
// Threading: signalling thread only (checked); the signal fires on it.
// Ownership: owns the channel it was built with (may be none).
// Errors: while off, received updates are dropped (logged) and SendUpdate
// answers FAILED_PRECONDITION, as it does without a channel; a refused send
// answers INTERNAL; an update that does not parse is logged and dropped.

#include <absl/status/status.h>
#include <api/sequence_checker.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/dcrpc/data_channel_interface.h"

namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
class CoActivityChannelOutbound;
}  // namespace communication::meetings::k12vsync

namespace stennic {

class K12vSyncSenderInterface {
 public:
  virtual ~K12vSyncSenderInterface() = default;
  virtual absl::Status SendUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) = 0;
};

class K12vSyncProcessor : public K12vSyncSenderInterface, public sigslot::has_slots<> {
 public:
  explicit K12vSyncProcessor(std::unique_ptr<DataChannelInterface> channel);
  ~K12vSyncProcessor() override;
  K12vSyncProcessor(const K12vSyncProcessor&) = delete;
  K12vSyncProcessor& operator=(const K12vSyncProcessor&) = delete;

  absl::Status SendUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) override;

  void set_enabled(bool enabled);
  bool enabled() const { return enabled_; }
  bool has_data_channel() const { return channel_ != nullptr; }

  // The event is valid only during the call; keep a copy.
  sigslot::signal1<const communication::meetings::k12vsync::CoActivityChannelOutbound&> SignalK12vSyncEventReceived;

 private:
  void OnMessage(const rtc::CopyOnWriteBuffer& buffer);

  webrtc::SequenceChecker thread_checker_;
  std::unique_ptr<DataChannelInterface> channel_;
  bool enabled_ = false;
};

}  // namespace stennic
