// The media library's data-channel processors: any bytes from the server,
// on any channel, are parsed or dropped without harm, and any order of
// channel events leaves the processor in a state it can be in.
#include <rtc_base/logging.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/processors/caption_processor.h"
#include "communication/stennic/processors/data_channel_processor.h"
#include "communication/stennic/processors/k12v_sync_processor.h"
#include "communication/stennic/processors/reactions_processor.h"

namespace {

// Owned by the processor; the fuzzer keeps a view to feed it.
template <typename Processor>
void FeedChannelProcessor(const rtc::CopyOnWriteBuffer& message, bool enable) {
  auto channel = std::make_unique<stennic::FakeDataChannel>("fuzz");
  stennic::FakeDataChannel* view = channel.get();
  Processor processor(std::move(channel));
  if constexpr (!std::is_same_v<Processor, stennic::CaptionProcessor>) processor.set_enabled(enable);
  view->Receive(message);
}

// Each byte is one event: channel given (closed or open), opened, closed,
// refusing, a send of the next bytes, ended or failed.
void DriveDataChannelProcessor(const uint8_t* data, size_t size) {
  stennic::DataChannelProcessor processor("fuzz");
  stennic::FakeDataChannel* channel = nullptr;
  for (size_t i = 0; i < size; ++i) {
    const bool terminal_before = processor.state() == stennic::DataChannelProcessor::kDisconnected ||
                                 processor.state() == stennic::DataChannelProcessor::kFailed;
    const auto before = processor.state();
    switch (data[i] % 8) {
      case 0:
      case 1: {
        auto next = std::make_unique<stennic::FakeDataChannel>("fuzz");
        if (data[i] % 8 == 1) next->Open();
        stennic::FakeDataChannel* view = next.get();
        processor.SetDataChannel(std::move(next));
        if (!terminal_before) channel = view;
        break;
      }
      case 2:
        if (channel) channel->Open();
        break;
      case 3:
        if (channel) channel->Close(webrtc::RTCError(webrtc::RTCErrorType::NETWORK_ERROR));
        break;
      case 4:
        if (channel) channel->set_refuse_sends(data[i] & 8);
        break;
      case 5: {
        const size_t n = std::min<size_t>(data[i] >> 3, size - i - 1);
        processor.Send(data + i + 1, n);
        break;
      }
      case 6:
        processor.SetDataChannel(nullptr);
        channel = nullptr;
        break;
      case 7:
        processor.FailConnection();
        break;
    }
    if (terminal_before && processor.state() != before) std::abort();
    if (processor.pending_count() > stennic::DataChannelProcessor::kMaxPendingMessages) std::abort();
    if (processor.state() == stennic::DataChannelProcessor::kConnected && processor.pending_count() != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    return true;
  }();
  (void)quiet;
  const rtc::CopyOnWriteBuffer message(data, size);
  FeedChannelProcessor<stennic::CaptionProcessor>(message, true);
  FeedChannelProcessor<stennic::ReactionsProcessor>(message, true);
  FeedChannelProcessor<stennic::K12vSyncProcessor>(message, true);
  DriveDataChannelProcessor(data, size);
  return 0;
}
