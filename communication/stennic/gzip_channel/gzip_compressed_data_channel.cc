#include "communication/stennic/gzip_channel/gzip_compressed_data_channel.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protos/wire/chat/frontend/tolvanes/compressed_message_wrapper.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace stennic {

GzipCompressedDataChannel::GzipCompressedDataChannel(std::unique_ptr<DataChannelInterface> inner,
                                                     size_t max_inflated_bytes)
    : inner_(std::move(inner)), max_inflated_bytes_(max_inflated_bytes) {
  RTC_CHECK(inner_) << "inner";
  inner_->SignalMessage.connect(this, &GzipCompressedDataChannel::OnInnerMessage);
  inner_->SignalOpened.connect(this, &GzipCompressedDataChannel::OnInnerOpened);
  inner_->SignalClosed.connect(this, &GzipCompressedDataChannel::OnInnerClosed);
}

GzipCompressedDataChannel::~GzipCompressedDataChannel() { disconnect_all(); }

bool GzipCompressedDataChannel::IsOpen() const { return inner_->IsOpen(); }

bool GzipCompressedDataChannel::Send(const rtc::CopyOnWriteBuffer& data) {
  const std::string_view message(data.cdata<char>(), data.size());
  chat::frontend::tolvanes::CompressedMessageWrapper wrapper;
  std::optional<std::string> gzipped = p2p::GzipCompress(message);
  if (gzipped && gzipped->size() < message.size()) {
    wrapper.set_gzipped_payload(std::move(*gzipped));
  } else {
    if (!gzipped) RTC_LOG(LS_ERROR) << "Unable to gzip payload!";
    wrapper.set_uncompressed_payload(message.data(), message.size());
  }
  const size_t size = wrapper.ByteSizeLong();
  rtc::CopyOnWriteBuffer out(size);
  wrapper.SerializeWithCachedSizesToArray(out.MutableData());
  return inner_->Send(out);
}

void GzipCompressedDataChannel::OnInnerMessage(const rtc::CopyOnWriteBuffer& data) {
  chat::frontend::tolvanes::CompressedMessageWrapper wrapper;
  if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      !wrapper.ParseFromArray(data.cdata(), static_cast<int>(data.size()))) {
    RTC_LOG(LS_ERROR) << "Unable to parse CompressedMessageWrapper!";
    return;
  }
  switch (wrapper.payload_case()) {
    case chat::frontend::tolvanes::CompressedMessageWrapper::kUncompressedPayload: {
      const std::string& payload = wrapper.uncompressed_payload();
      SignalMessage(rtc::CopyOnWriteBuffer(payload.data(), payload.size()));
      return;
    }
    case chat::frontend::tolvanes::CompressedMessageWrapper::kGzippedPayload: {
      // Inflated as a stream up to the cap, with CRC and length checked.
      p2p::GunzipResult inflated = p2p::Gunzip(wrapper.gzipped_payload(), max_inflated_bytes_);
      if (inflated.outcome != p2p::GunzipResult::Outcome::kOk) {
        RTC_LOG(LS_ERROR) << "Unable to gunzip push message!";
        return;
      }
      SignalMessage(rtc::CopyOnWriteBuffer(inflated.output.data(), inflated.output.size()));
      return;
    }
    case chat::frontend::tolvanes::CompressedMessageWrapper::PAYLOAD_NOT_SET:
      break;
  }
  RTC_LOG(LS_ERROR) << "CompressedMessageWrapper doesn't have payload!";
}

void GzipCompressedDataChannel::OnInnerOpened() { SignalOpened(); }

void GzipCompressedDataChannel::OnInnerClosed(const webrtc::RTCError& error) { SignalClosed(error); }

}  // namespace stennic
