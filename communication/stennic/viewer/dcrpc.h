#pragma once

// One request/response RPC over a data channel: the request (whose id the
// sender rewrites on every try), how many tries it may take, how long each
// try waits for its answer, and the completion that hears the outcome once.
// Threading: signalling thread only (checked; a wrong thread is fatal).
// Ownership: the sender owns it while a try is pending, a retry task while
// it waits to be sent again; whoever drops it uncompleted never calls the
// completion.

#include <absl/functional/any_invocable.h>
#include <absl/time/time.h>
#include <rtc_base/checks.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "communication/stennic/newapi/session_helpers/thread_checker.h"
#include "protos/rpc/status.pb.h"

namespace stennic {

template <class Request>
class DcRpc {
 public:
  using Completion = absl::AnyInvocable<void(const zintra::rpc::Status&)>;

  DcRpc(std::unique_ptr<Request> request, int32_t max_attempts, absl::Duration timeout, Completion completion)
      : request_(std::move(request)),
        max_attempts_(max_attempts),
        timeout_(timeout),
        completion_(std::move(completion)) {
    RTC_CHECK(request_) << "request_";
  }
  DcRpc(const DcRpc&) = delete;
  DcRpc& operator=(const DcRpc&) = delete;

  Request& request() {
    CheckThread();
    return *request_;
  }
  absl::Duration timeout() const { return timeout_; }

  // The wait before the next try (1 s, 2 s, 4 s, ...), counting it as
  // granted; none once the tries are used up.
  std::optional<absl::Duration> NextRetryDelay() {
    CheckThread();
    if (attempts_ + 1 >= max_attempts_) return std::nullopt;
    const int32_t previous = attempts_++;
    return absl::Seconds(int64_t{1} << std::min(previous, 20));
  }

  void Complete(const zintra::rpc::Status& status) {
    CheckThread();
    RTC_CHECK(!has_completed_) << "Already completed earlier!";
    has_completed_ = true;
    if (completion_) completion_(status);
  }

 private:
  void CheckThread() const {
    RTC_CHECK(thread_checker_.IsCurrent()) << "Function is NOT invoked on the signaling thread!";
  }

  std::unique_ptr<Request> request_;
  int32_t attempts_ = 0;
  bool has_completed_ = false;
  const int32_t max_attempts_;
  const absl::Duration timeout_;
  Completion completion_;
  ThreadChecker thread_checker_;
};

}  // namespace stennic
