#pragma once

// Runs Kvoz RPCs over REST through the platform's LoksetClient: fills the
// request header, the attempt number, the last sync cookie and the routing
// destination, marks the timing log, retries busy and unexpected failures
// with the RPC's back-off, and fires the RPC's SignalComplete once.
// One client serves a whole media session.
// Threading: signalling thread (the task queue current at construction) only;
// the LoksetClient must report there too.
// Ownership: Execute takes the RPC; the LoksetClient takes each call and
// deletes it after SignalDone. RPCs waiting for a retry when the client dies
// are dropped without an outcome.

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "communication/stennic/api/kvoz_client_info.h"
#include "communication/stennic/api/lokset_client.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
// Complete types: callers destroy the unique_ptr arguments they pass.
#include "communication/stennic/timing/timing_log.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

// Sent with every request once the back end named a destination, and read
// from every response (any letter case).
inline constexpr char kKvozRoutingDestinationHeader[] = "X-Vorblin-Routing-Destination";
// Used when the option's time-out is 0 or less, which would never end.
inline constexpr int32_t kKvozDefaultRpcTimeoutSeconds = 40;
// Longer time-outs are cut to this: a delayed task of weeks aborts libwebrtc.
inline constexpr int32_t kKvozMaxRpcTimeoutSeconds = 24 * 60 * 60;

// The whole-second time-out the client gives each call for |option_seconds|.
webrtc::TimeDelta KvozRpcTimeout(int32_t option_seconds);

// One attempt of one RPC as the LoksetClient sees it. Owns the RPC and the
// timing log of the request until the Kvoz client takes them back.
class LoksetCall : public LoksetRpcInterface {
 public:
  LoksetCall(webrtc::TimeDelta timeout, std::unique_ptr<KvozRpcInterface> rpc, std::unique_ptr<TimingLog> timing_log);
  ~LoksetCall() override;

  const std::string& path() const override;
  const google::protobuf::MessageLite& request() const override;
  google::protobuf::MessageLite* mutable_response() override;
  int64_t timeout() const override;
  const std::unordered_map<std::string, std::string>& request_headers() const override;
  void SetResponseHeader(absl::Span<const uint8_t> name, absl::Span<const uint8_t> value) override;

  // Null once taken.
  KvozRpcInterface* rpc() const { return rpc_.get(); }
  TimingLog* timing_log() const { return timing_log_.get(); }
  std::unique_ptr<KvozRpcInterface> TakeRpc() { return std::move(rpc_); }
  std::unique_ptr<TimingLog> TakeTimingLog() { return std::move(timing_log_); }
  webrtc::TimeDelta timeout_delta() const { return timeout_; }

 private:
  webrtc::TimeDelta timeout_;
  std::unique_ptr<KvozRpcInterface> rpc_;
  std::unique_ptr<TimingLog> timing_log_;
  // The RPC's extra headers as the LoksetClient reads them; fixed per attempt.
  std::unordered_map<std::string, std::string> request_headers_;
};

class KvozClient : public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  // |timing_log_helper| may be null (no timing marks).
  KvozClient(std::shared_ptr<LoksetClient> lokset_client, std::unique_ptr<TimingLogHelper> timing_log_helper,
             KvozClientInfo client_info, VideoCallOptions options);
  virtual ~KvozClient();

  KvozClient(const KvozClient&) = delete;
  KvozClient& operator=(const KvozClient&) = delete;

  // Applies to every later response.
  virtual void SetRequestRetryEnabled(bool enabled);
  virtual void Execute(std::unique_ptr<KvozRpcInterface> rpc);
  // An older cookie (smaller timestamp) never replaces the held one.
  virtual void SetCookie(const std::string& cookie, int64_t timestamp);
  virtual const KvozClientInfo& client_info() const { return client_info_; }

  TimingLogHelper* timing_log_helper() const { return timing_log_helper_.get(); }
  const std::optional<std::pair<std::string, int64_t>>& cookie() const { return cookie_; }
  const std::optional<std::string>& routing_destination() const { return routing_destination_; }

  // Replaces the one-in-1,000 draw that picks the successful RPCs whose
  // timing entry is logged.
  void SetTimingSamplerForTesting(std::function<bool()> sampler) { timing_sampler_ = std::move(sampler); }

 private:
  std::unique_ptr<LoksetCall> MakeCall(std::unique_ptr<KvozRpcInterface> rpc);
  void Send(std::unique_ptr<LoksetCall> call);
  void HandleRpcResponse(LoksetRpcInterface* call, bool success);
  void UpdateFromResponse(const KvozRpcInterface& rpc);
  bool ShouldLogTimingEntry();

  webrtc::TaskQueueBase* signaling_queue_;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> safety_flag_;
  std::shared_ptr<LoksetClient> lokset_client_;
  std::unique_ptr<TimingLogHelper> timing_log_helper_;
  KvozClientInfo client_info_;
  VideoCallOptions options_;
  webrtc::TimeDelta timeout_;
  std::optional<std::pair<std::string, int64_t>> cookie_;
  std::optional<std::string> routing_destination_;
  bool request_retry_enabled_ = true;
  std::function<bool()> timing_sampler_;
};

// Forwards to a Kvoz client that outlives it.
class KvozClientExecutor : public KvozRpcExecutor {
 public:
  explicit KvozClientExecutor(KvozClient* client) : client_(client) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { client_->Execute(std::move(rpc)); }

 private:
  KvozClient* client_;
};

}  // namespace stennic
