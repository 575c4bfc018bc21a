// The media library's gzip-wrapped data channel and the "audioprocessor"
// level reports: any bytes from the server are unwrapped, inflated within the
// cap, parsed or dropped without harm; what this side wraps comes back
// unchanged, and a level read is only ever 0 to 5.
#include <absl/time/time.h>
#include <rtc_base/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/audioprocessor/audio_processor_level_monitor.h"
#include "communication/stennic/gzip_channel/gzip_compressed_data_channel.h"
#include "protos/wire/chat/frontend/tolvanes/compressed_message_wrapper.pb.h"

namespace {

constexpr size_t kFuzzGzipCap = 1 << 20;

class FuzzInnerChannel : public stennic::DataChannelInterface {
 public:
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override {
    sent.push_back(data);
    return true;
  }
  std::vector<rtc::CopyOnWriteBuffer> sent;
};

class FuzzMessageSink : public sigslot::has_slots<> {
 public:
  void OnMessage(const rtc::CopyOnWriteBuffer& data) { messages.emplace_back(data.cdata<char>(), data.size()); }
  std::vector<std::string> messages;
};

void FuzzGzipChannel(const uint8_t* data, size_t size) {
  auto inner = std::make_unique<FuzzInnerChannel>();
  FuzzInnerChannel* view = inner.get();
  stennic::GzipCompressedDataChannel channel(std::move(inner), kFuzzGzipCap);
  FuzzMessageSink sink;
  channel.SignalMessage.connect(&sink, &FuzzMessageSink::OnMessage);

  // As an envelope from the server.
  view->SignalMessage(rtc::CopyOnWriteBuffer(data, size));
  // As a gzip stream inside a well-formed envelope.
  chat::frontend::tolvanes::CompressedMessageWrapper wrapper;
  wrapper.set_gzipped_payload(data, size);
  const std::string wrapped = wrapper.SerializeAsString();
  view->SignalMessage(rtc::CopyOnWriteBuffer(wrapped.data(), wrapped.size()));
  for (const std::string& message : sink.messages) {
    if (message.size() > kFuzzGzipCap) std::abort();
  }

  // What this side sends reads back unchanged.
  sink.messages.clear();
  if (!channel.Send(rtc::CopyOnWriteBuffer(data, size)) || view->sent.size() != 1) std::abort();
  view->SignalMessage(view->sent[0]);
  if (sink.messages.size() != 1 || sink.messages[0] != std::string(reinterpret_cast<const char*>(data), size)) {
    std::abort();
  }
}

void FuzzLevelMonitor(const uint8_t* data, size_t size) {
  util::SimulatedClock clock;
  auto inner = std::make_unique<FuzzInnerChannel>();
  FuzzInnerChannel* view = inner.get();
  stennic::AudioProcessorLevelMonitor monitor(std::move(inner), &clock);
  view->SignalMessage(rtc::CopyOnWriteBuffer(data, size));
  const std::optional<int> level = monitor.GetLevel();
  if (level && (*level < 0 || *level > 5)) std::abort();
  clock.AdvanceTime(absl::Seconds(1));
  if (monitor.GetLevel()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    return true;
  }();
  (void)quiet;
  FuzzGzipChannel(data, size);
  FuzzLevelMonitor(data, size);
  return 0;
}
