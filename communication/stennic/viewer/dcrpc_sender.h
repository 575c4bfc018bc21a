#pragma once

// Sends DcRpc requests over one data channel and matches the answers: every
// try goes out under a fresh id (1, 2, ... for the sender's life), waits for
// the RPC's time-out, and is retried after 1 s, 2 s, ... while tries remain,
// when it timed out or was answered DEADLINE_EXCEEDED or UNAVAILABLE. Other
// answers complete the RPC at once; answers for ids not pending (late,
// duplicate, unknown) are ignored.
// Threading: signalling thread only (checked; a wrong thread is fatal).
// Time-outs and retries are posted to the task queue current at send time,
// guarded so that none runs after the sender is gone.
// Ownership: the channel is borrowed and outlives the sender. Destroying the
// sender drops its RPCs without completing them.

#include <absl/container/flat_hash_map.h>
#include <absl/functional/any_invocable.h>
#include <absl/time/time.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <api/units/time_delta.h>
#include <rtc_base/checks.h>
#include <rtc_base/copy_on_write_buffer.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/newapi/session_helpers/thread_checker.h"
#include "communication/stennic/viewer/dcrpc.h"
#include "protos/rpc/status.pb.h"

namespace stennic {

// Canonical codes the sender itself acts on.
inline constexpr int32_t kDcRpcDeadlineExceeded = 4;
inline constexpr int32_t kDcRpcUnavailable = 14;

template <class Request, class Response>
class DcRpcSender {
 public:
  using IdSetter = absl::AnyInvocable<void(Request&, int64_t)>;
  using IdGetter = absl::AnyInvocable<int64_t(const Response&)>;
  using StatusGetter = absl::AnyInvocable<zintra::rpc::Status(const Response&)>;

  // |data_channel| must not be null.
  DcRpcSender(DataChannelInterface* data_channel, IdSetter set_id, IdGetter get_id, StatusGetter get_status)
      : data_channel_(data_channel),
        set_id_(std::move(set_id)),
        get_id_(std::move(get_id)),
        get_status_(std::move(get_status)) {
    RTC_CHECK(data_channel_) << "data_channel";
  }
  DcRpcSender(const DcRpcSender&) = delete;
  DcRpcSender& operator=(const DcRpcSender&) = delete;

  void Send(std::unique_ptr<DcRpc<Request>> rpc) {
    CheckThread();
    const int64_t id = ++last_request_id_;
    set_id_(rpc->request(), id);
    const absl::Duration timeout = rpc->timeout();
    const Request& request = rpc->request();
    const size_t size = request.ByteSizeLong();
    rtc::CopyOnWriteBuffer buffer(size);
    // Partial: log data may lack required fields the server does not need.
    request.SerializePartialToArray(buffer.MutableData(), static_cast<int>(size));
    auto inserted = pending_.emplace(id, std::move(rpc));
    RTC_CHECK(inserted.second) << "Entry with the same request id already exists: " << id;
    // An unsent request is left to its time-out.
    data_channel_->Send(buffer);
    Queue()->PostDelayedTask(webrtc::SafeTask(safety_.flag(), [this, id] { OnTimeout(id); }), ToTimeDelta(timeout));
  }

  void OnResponseReceived(const Response& response) {
    CheckThread();
    auto it = pending_.find(get_id_(response));
    if (it == pending_.end()) return;
    std::unique_ptr<DcRpc<Request>> rpc = std::move(it->second);
    pending_.erase(it);
    const zintra::rpc::Status status = get_status_(response);
    const std::optional<absl::Duration> delay = rpc->NextRetryDelay();
    if (status.code() != 0 && (status.code() == kDcRpcDeadlineExceeded || status.code() == kDcRpcUnavailable) &&
        delay) {
      PostRetry(std::move(rpc), *delay);
      return;
    }
    rpc->Complete(status);
  }

  size_t pending_count() const { return pending_.size(); }
  int64_t last_request_id() const { return last_request_id_; }

 private:
  // Delayed tasks longer than a few weeks abort libwebrtc: a day is plenty.
  static webrtc::TimeDelta ToTimeDelta(absl::Duration duration) {
    duration = std::clamp(duration, absl::ZeroDuration(), absl::Hours(24));
    return webrtc::TimeDelta::Micros(absl::ToInt64Microseconds(duration));
  }

  static webrtc::TaskQueueBase* Queue() {
    webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
    RTC_CHECK(queue) << "signalling task queue";
    return queue;
  }

  void OnTimeout(int64_t id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    std::unique_ptr<DcRpc<Request>> rpc = std::move(it->second);
    pending_.erase(it);
    if (std::optional<absl::Duration> delay = rpc->NextRetryDelay()) {
      PostRetry(std::move(rpc), *delay);
      return;
    }
    zintra::rpc::Status status;
    status.set_code(kDcRpcDeadlineExceeded);
    status.set_message("RPC timed out");
    rpc->Complete(status);
  }

  void PostRetry(std::unique_ptr<DcRpc<Request>> rpc, absl::Duration delay) {
    Queue()->PostDelayedTask(
        webrtc::SafeTask(safety_.flag(), [this, rpc = std::move(rpc)]() mutable { Send(std::move(rpc)); }),
        ToTimeDelta(delay));
  }

  void CheckThread() const {
    RTC_CHECK(thread_checker_.IsCurrent()) << "Function is NOT invoked on the signaling thread!";
  }

  DataChannelInterface* const data_channel_;
  absl::flat_hash_map<int64_t, std::unique_ptr<DcRpc<Request>>> pending_;
  int64_t last_request_id_ = 0;
  IdSetter set_id_;
  IdGetter get_id_;
  StatusGetter get_status_;
  ThreadChecker thread_checker_;
  // Last: gone first, so no posted task runs into a half-destroyed sender.
  webrtc::ScopedTaskSafety safety_;
};

}  // namespace stennic
