#pragma once

// Turns the "captions" data channel into caption events for the media
// session. Receives only; there is no switch.
// Threading: signalling thread only (checked); the signal fires on it.
// Ownership: owns the channel it was built with.
// Errors: a message that does not parse is logged and dropped.

#include <api/sequence_checker.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/dcrpc/data_channel_interface.h"

namespace communication::meetings::captions {
class CaptionsEvent;
}  // namespace communication::meetings::captions

namespace stennic {

class CaptionProcessor : public sigslot::has_slots<> {
 public:
  explicit CaptionProcessor(std::unique_ptr<DataChannelInterface> channel);
  ~CaptionProcessor() override;
  CaptionProcessor(const CaptionProcessor&) = delete;
  CaptionProcessor& operator=(const CaptionProcessor&) = delete;

  // The event is valid only during the call; keep a copy.
  sigslot::signal1<const communication::meetings::captions::CaptionsEvent&> SignalCaptionsEventReceived;

 private:
  void OnMessage(const rtc::CopyOnWriteBuffer& buffer);

  webrtc::SequenceChecker thread_checker_;
  std::unique_ptr<DataChannelInterface> channel_;
};

}  // namespace stennic
