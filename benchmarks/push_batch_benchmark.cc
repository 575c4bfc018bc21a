// One gzip push batch of the "collections" data channel: BM_PushThroughProcessor
// hands it to the media library's push processor (thread check, capped
// streaming inflate, parse, signals), BM_PushBareInflateAndParse
// inflates and parses the same bytes directly. The ratio shows what the
// processor costs per batch.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/push/push_processor.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace {

class PushBenchChannel : public stennic::DataChannelInterface {
 public:
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer&) override { return true; }
};

class PushBenchConsumer : public stennic::PushConsumer {
 public:
  void OnPush(const chat::frontend::tolvanes::PushNotification&) override { ++pushes; }
  int64_t pushes = 0;
};

// Twenty device pushes of the meetings API, one device each, gzip-wrapped.
std::string pushBenchBatch() {
  chat::frontend::tolvanes::TolvaneClientBatchNotification batch;
  for (int i = 0; i < 20; ++i) {
    auto* update = batch.add_notification()->mutable_push_notification()->mutable_meetings_update();
    update->mutable_devices_update()->add_modified()->set_meeting_device_id("device-" + std::to_string(i));
  }
  return p2p::GzipCompress(batch.SerializeAsString()).value();
}

void BM_PushThroughProcessor(benchmark::State& state) {
  const std::string gz = pushBenchBatch();
  const rtc::CopyOnWriteBuffer buffer(gz.data(), gz.size());
  platform::rtc::ManualTaskQueue queue;
  queue.PostTask([&] {
    stennic::PushProcessor processor(/*gzip=*/true);
    auto channel = std::make_unique<PushBenchChannel>();
    PushBenchChannel* raw = channel.get();
    processor.Start(std::move(channel));
    PushBenchConsumer consumer;
    processor.SetConsumer("bench", &consumer);
    for (auto _ : state) raw->SignalMessage(buffer);
    benchmark::DoNotOptimize(consumer.pushes);
    processor.Stop();
  });
  queue.runUntilIdle();
}
BENCHMARK(BM_PushThroughProcessor);

void BM_PushBareInflateAndParse(benchmark::State& state) {
  const std::string gz = pushBenchBatch();
  for (auto _ : state) {
    p2p::GunzipResult inflated = p2p::Gunzip(gz, stennic::PushProcessor::kDefaultMaxInflatedBytes);
    chat::frontend::tolvanes::TolvaneClientBatchNotification batch;
    benchmark::DoNotOptimize(batch.ParseFromString(inflated.output));
  }
}
BENCHMARK(BM_PushBareInflateAndParse);

}  // namespace
