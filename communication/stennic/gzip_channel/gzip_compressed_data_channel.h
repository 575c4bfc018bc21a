#pragma once

// A data channel that wraps every message in a CompressedMessageWrapper,
// gzip-compressed when that makes it smaller, around another channel; users
// see plain messages both ways. Used for the labels the server configured
// for compression.
// Threading: signalling thread only, like the channel it wraps.
// Errors: a message that cannot be compressed goes out uncompressed; a
// received envelope that does not parse, has no payload or does not inflate
// (bad data, wrong trailer, larger than the cap) is logged and dropped.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstddef>
#include <memory>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/push/push_processor.h"

namespace stennic {

class GzipCompressedDataChannel : public DataChannelInterface, public sigslot::has_slots<> {
 public:
  // |inner| must not be null. A message that would inflate past
  // |max_inflated_bytes| is dropped: the trailer's length is the sender's
  // word, never the size of an allocation.
  explicit GzipCompressedDataChannel(std::unique_ptr<DataChannelInterface> inner,
                                     size_t max_inflated_bytes = PushProcessor::kDefaultMaxInflatedBytes);
  ~GzipCompressedDataChannel() override;

  GzipCompressedDataChannel(const GzipCompressedDataChannel&) = delete;
  GzipCompressedDataChannel& operator=(const GzipCompressedDataChannel&) = delete;

  bool IsOpen() const override;
  bool Send(const rtc::CopyOnWriteBuffer& data) override;

  DataChannelInterface* inner() const { return inner_.get(); }

 private:
  void OnInnerMessage(const rtc::CopyOnWriteBuffer& data);
  void OnInnerOpened();
  void OnInnerClosed(const webrtc::RTCError& error);

  const std::unique_ptr<DataChannelInterface> inner_;
  const size_t max_inflated_bytes_;
};

}  // namespace stennic
