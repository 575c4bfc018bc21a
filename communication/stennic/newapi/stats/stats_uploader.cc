#include "communication/stennic/newapi/stats/stats_uploader.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <string>
#include <utility>

namespace stennic {

StatsUploader::StatsUploader(std::unique_ptr<AnalyticsLogger> analytics_logger, std::unique_ptr<PersistentQueue> queue,
                             std::unique_ptr<KvozRpcExecutor> uploader, util::Clock* clock,
                             bool continue_uploading_queued_after_disconnect)
    : analytics_logger_(std::move(analytics_logger)),
      queue_(std::move(queue)),
      uploader_(std::move(uploader)),
      clock_(clock),
      continue_after_disconnect_(continue_uploading_queued_after_disconnect) {
  RTC_CHECK(queue_);
  RTC_CHECK(uploader_);
}

StatsUploader::~StatsUploader() = default;

void StatsUploader::Upload(const chat::frontend::tolvanes::MediaSessionLogRequest& request) {
  auto item = std::make_unique<QueueItem>();
  const std::string bytes = request.SerializePartialAsString();
  item->payload.SetData(bytes.data(), bytes.size());
  item->id = next_id_++;
  if (!queue_->Push(std::move(item))) {
    RTC_LOG(LS_WARNING) << "Failed to queue statistics request; " << queue_->size() << " queued.";
  }
  paused_ = false;
  SendHead();
}

void StatsUploader::SetUploader(std::unique_ptr<KvozRpcExecutor> uploader) {
  if (!uploader) return;
  // The old route dies with its RPC in flight, which then never completes:
  // that request is sent again on the new one.
  uploader_ = std::move(uploader);
  if (!in_flight_) return;
  in_flight_ = false;
  in_flight_rpc_ = nullptr;
  SendHead();
}

void StatsUploader::OnSessionDisconnected() {
  if (!continue_after_disconnect_) paused_ = true;
}

void StatsUploader::SendHead() {
  while (!in_flight_ && !paused_ && !queue_->empty()) {
    QueueItem* head = queue_->Peek();
    RTC_CHECK(head) << "queue_->Peek()";
    auto rpc = std::make_unique<MediaSessionLogRpc>(kMediaSessionLogPath);
    if (!rpc->mutable_request()->ParsePartialFromArray(head->payload.data(), static_cast<int>(head->payload.size()))) {
      RTC_LOG(LS_WARNING) << "Dropping a queued statistics request that does not parse.";
      queue_->Pop();
      continue;
    }
    rpc->SignalComplete.connect(this, &StatsUploader::OnUploadComplete);
    in_flight_ = true;
    in_flight_rpc_ = rpc.get();
    uploader_->Execute(std::move(rpc));
  }
}

void StatsUploader::OnUploadComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                     chat::frontend::ClientResponseStatus /*status*/) {
  // Only the request in flight; one abandoned on an old route is resent.
  if (!in_flight_ || rpc != in_flight_rpc_) return;
  in_flight_ = false;
  in_flight_rpc_ = nullptr;
  if (result == KvozRpcResult::kSuccess) {
    queue_->Pop();
    SendHead();
    return;
  }
  // Retried behind the newer requests, with the next one to be queued.
  QueueItem* head = queue_->Peek();
  if (!head) return;
  auto copy = std::make_unique<QueueItem>();
  copy->payload.SetData(head->payload.data(), head->payload.size());
  copy->id = next_id_++;
  queue_->Pop();
  if (!queue_->Push(std::move(copy))) RTC_LOG(LS_WARNING) << "Failed to requeue buffer to persistent queue.";
  paused_ = true;
}

std::shared_ptr<StatsUploader> AcquireSharedStatsUploader(
    absl::FunctionRef<std::shared_ptr<StatsUploader>()> make) {
  // Touched on the signalling thread only.
  static std::weak_ptr<StatsUploader>* shared = new std::weak_ptr<StatsUploader>();
  if (std::shared_ptr<StatsUploader> alive = shared->lock()) return alive;
  std::shared_ptr<StatsUploader> made = make();
  *shared = made;
  return made;
}

}  // namespace stennic
