#pragma once

// One RPC's outcome, written on the signalling thread when the RPC
// completes, read by the test thread.

#include <absl/base/thread_annotations.h>
#include <absl/synchronization/mutex.h>
#include <gtest/gtest.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <chrono>
#include <string>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"

namespace stennic {

class RpcOutcome : public sigslot::has_slots<> {
 public:
  void OnComplete(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status) {
    absl::MutexLock lock(&mutex_);
    done_ = true;
    result_ = result;
    status_ = status;
    response_ = rpc->mutable_response()->SerializeAsString();
    finished_at_ = std::chrono::steady_clock::now();
  }
  bool done() const {
    absl::MutexLock lock(&mutex_);
    return done_;
  }
  KvozRpcResult result() const {
    absl::MutexLock lock(&mutex_);
    return result_;
  }
  chat::frontend::ClientResponseStatus status() const {
    absl::MutexLock lock(&mutex_);
    return status_;
  }
  template <class Response>
  Response response() const {
    absl::MutexLock lock(&mutex_);
    Response parsed;
    EXPECT_TRUE(parsed.ParseFromString(response_));
    return parsed;
  }
  std::chrono::steady_clock::time_point finished_at() const {
    absl::MutexLock lock(&mutex_);
    return finished_at_;
  }

 private:
  mutable absl::Mutex mutex_;
  bool done_ ABSL_GUARDED_BY(mutex_) = false;
  KvozRpcResult result_ ABSL_GUARDED_BY(mutex_) = KvozRpcResult::kSendFailed;
  chat::frontend::ClientResponseStatus status_ ABSL_GUARDED_BY(mutex_) = chat::frontend::UNKNOWN;
  std::string response_ ABSL_GUARDED_BY(mutex_);
  std::chrono::steady_clock::time_point finished_at_ ABSL_GUARDED_BY(mutex_);
};

}  // namespace stennic
