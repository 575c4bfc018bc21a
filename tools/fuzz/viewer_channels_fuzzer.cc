// The large-audience viewer's "viewer" and "logs" channels: any bytes from
// the server are parsed or dropped without harm, a viewer connection's state
// only ever moves forward, and every RPC completes at most once.
#include <rtc_base/logging.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/viewer/log_data_processor.h"
#include "communication/stennic/viewer/meetings_viewer_signaling_connection.h"
#include "communication/stennic/viewer/viewer_processor.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace {

using FuzzLogRpc = stennic::KvozRpc<chat::frontend::tolvanes::MediaSessionLogRequest,
                                    chat::frontend::tolvanes::MediaSessionLogResponse>;

void OnFuzzQueue(platform::rtc::ManualTaskQueue& queue, std::function<void()> fn) {
  queue.PostTask([fn = std::move(fn)] { fn(); });
  queue.runUntilIdle();
}

class FuzzStateWatch : public sigslot::has_slots<> {
 public:
  void OnState(stennic::SignalingConnectionInterface*, stennic::SignalingConnectionInterface::SessionState state,
               stennic::MediaStateChangeReason) {
    // kDisconnected is final, and kWaiting never follows kConnected.
    if (last == stennic::SignalingConnectionInterface::kDisconnected) std::abort();
    if (last == stennic::SignalingConnectionInterface::kConnected &&
        state == stennic::SignalingConnectionInterface::kWaiting) {
      std::abort();
    }
    last = state;
  }
  void OnLogDone(stennic::KvozRpcInterface*, stennic::KvozRpcResult, chat::frontend::ClientResponseStatus) {
    if (++log_completions > 1) std::abort();
  }
  stennic::SignalingConnectionInterface::SessionState last = stennic::SignalingConnectionInterface::kConnecting;
  int log_completions = 0;
};

// The input is one or more messages, each a length byte and that many bytes.
template <typename Deliver>
void DeliverFuzzMessages(const uint8_t* data, size_t size, Deliver deliver) {
  deliver(rtc::CopyOnWriteBuffer(data, size));
  for (size_t i = 0; i < size;) {
    const size_t n = std::min<size_t>(data[i], size - i - 1);
    deliver(rtc::CopyOnWriteBuffer(data + i + 1, n));
    i += n + 1;
  }
}

void FuzzViewerChannel(const uint8_t* data, size_t size) {
  platform::rtc::ManualTaskQueue queue;
  FuzzStateWatch watch;
  auto channel = std::make_unique<stennic::FakeDataChannel>("viewer");
  stennic::FakeDataChannel* view = channel.get();
  std::unique_ptr<stennic::MeetingsViewerSignalingConnection> connection;
  OnFuzzQueue(queue, [&] {
    connection = std::make_unique<stennic::MeetingsViewerSignalingConnection>(
        "fuzz", nullptr, std::make_unique<stennic::ViewerProcessor>(
            std::move(channel), com::zintra::wolk::mediaengines::sdk::VideoCallOptions()));
    connection->SignalSessionStateChanged.connect(&watch, &FuzzStateWatch::OnState);
    view->Open();
  });
  DeliverFuzzMessages(data, size, [&](const rtc::CopyOnWriteBuffer& message) {
    OnFuzzQueue(queue, [&] { view->Receive(message); });
  });
  queue.advance(std::chrono::hours(1));
  OnFuzzQueue(queue, [&] {
    // Each tile gives exactly one source of each kind.
    const size_t tiles = connection->tile_assignment_manager().size();
    if (connection->video_sources().size() != tiles || connection->audio_sources().size() != tiles) std::abort();
    connection.reset();
  });
}

void FuzzLogsChannel(const uint8_t* data, size_t size) {
  platform::rtc::ManualTaskQueue queue;
  FuzzStateWatch watch;
  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
  options.mutable_viewer_config()->set_enable_viewer_mode(true);
  auto channel = std::make_unique<stennic::FakeDataChannel>("logs");
  stennic::FakeDataChannel* view = channel.get();
  view->Open();
  std::unique_ptr<stennic::LogDataProcessor> processor;
  OnFuzzQueue(queue, [&] {
    processor = std::make_unique<stennic::LogDataProcessor>(std::move(channel), options);
    auto rpc = std::make_unique<FuzzLogRpc>("log");
    rpc->SignalComplete.connect(&watch, &FuzzStateWatch::OnLogDone);
    processor->Upload(std::move(rpc));
  });
  DeliverFuzzMessages(data, size, [&](const rtc::CopyOnWriteBuffer& message) {
    OnFuzzQueue(queue, [&] { view->Receive(message); });
  });
  queue.advance(std::chrono::minutes(2));
  if (watch.log_completions != 1) std::abort();
  OnFuzzQueue(queue, [&] { processor.reset(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    return true;
  }();
  (void)quiet;
  FuzzViewerChannel(data, size);
  FuzzLogsChannel(data, size);
  return 0;
}
