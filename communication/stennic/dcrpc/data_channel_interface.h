#pragma once

// The side of a WebRTC data channel the media library's processors use:
// send one message, ask whether it is open, and hear messages, the opening
// and the closing. The real channel adapts webrtc::DataChannelInterface.
// Threading: signalling thread only; signals fire on it.

#include <api/rtc_error.h>
#include <rtc_base/copy_on_write_buffer.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

namespace stennic {

class DataChannelInterface {
 public:
  virtual ~DataChannelInterface() = default;
  virtual bool IsOpen() const = 0;
  // Sends |data| as one binary message; false when the channel refused it.
  virtual bool Send(const rtc::CopyOnWriteBuffer& data) = 0;

  sigslot::signal1<const rtc::CopyOnWriteBuffer&> SignalMessage;
  sigslot::signal0<> SignalOpened;
  sigslot::signal1<const webrtc::RTCError&> SignalClosed;
};

}  // namespace stennic
