#pragma once

// Sends the statistics requests of every media session of the process, one at
// a time, oldest first, through a persistent queue: requests that cannot be
// sent now (no network, process ending) are sent on a later call. Shared by
// the media sessions alive at one time (AcquireSharedStatsUploader).
// Threading: signalling thread only.
// Errors: a failed upload moves its request to the back of the queue and
// sending pauses until the next request; a queued request that no longer
// parses (damaged file) is dropped with a log line.

#include <absl/functional/function_ref.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>

#include "base/util/time/clock.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/persistent_queue/persistent_queue.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {

inline constexpr char kMediaSessionLogPath[] = "media_sessions/log?alt=proto";

using MediaSessionLogRpc =
    KvozRpc<chat::frontend::tolvanes::MediaSessionLogRequest, chat::frontend::tolvanes::MediaSessionLogResponse>;

class StatsUploader : public sigslot::has_slots<> {
 public:
  // |analytics_logger| may be null; |clock| must outlive the uploader (it
  // outlives the sessions that share it).
  StatsUploader(std::unique_ptr<AnalyticsLogger> analytics_logger, std::unique_ptr<PersistentQueue> queue,
                std::unique_ptr<KvozRpcExecutor> uploader, util::Clock* clock,
                bool continue_uploading_queued_after_disconnect);
  ~StatsUploader() override;

  StatsUploader(const StatsUploader&) = delete;
  StatsUploader& operator=(const StatsUploader&) = delete;

  // Queues |request| and sends the queue's requests, oldest first.
  virtual void Upload(const chat::frontend::tolvanes::MediaSessionLogRequest& request);
  // Later uploads go through |uploader| (a session's data-channel route); a
  // request in flight on the old route is sent again on the new one.
  void SetUploader(std::unique_ptr<KvozRpcExecutor> uploader);
  // The current route, for identity checks only.
  const KvozRpcExecutor* uploader() const { return uploader_.get(); }
  // The session ended: unless told to continue, queued requests wait for the
  // next request (of this or a later session) once the current one is done.
  void OnSessionDisconnected();

  int queued() const { return queue_->size(); }
  bool upload_in_flight() const { return in_flight_; }

 private:
  void SendHead();
  void OnUploadComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);

  std::unique_ptr<AnalyticsLogger> analytics_logger_;
  std::unique_ptr<PersistentQueue> queue_;
  std::unique_ptr<KvozRpcExecutor> uploader_;
  util::Clock* clock_;
  const bool continue_after_disconnect_;
  int32_t next_id_ = 1;
  bool in_flight_ = false;
  // Identity only; owned by the route.
  const KvozRpcInterface* in_flight_rpc_ = nullptr;
  bool paused_ = false;
};

// The uploader that a living media session holds, else one made by |make|;
// either way shared by the sessions until the last one releases it.
std::shared_ptr<StatsUploader> AcquireSharedStatsUploader(
    absl::FunctionRef<std::shared_ptr<StatsUploader>()> make);

}  // namespace stennic
