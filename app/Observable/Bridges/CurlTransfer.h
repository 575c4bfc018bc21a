#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/Observable/Bridges/SessionFetcher.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/CurlClient.h"
#include "platform/network/CurlTransferLoop.h"

namespace vantrel {

// One fetch over the shared libcurl client: where the body goes, and the
// callbacks to post to the callback queue. Set up on the caller's thread, then
// driven only by the transfer loop; the callback queue reads nothing but the
// stop flag and the handlers fixed at setup.
class CurlTransfer : public platform::network::CurlLoopTransfer, public std::enable_shared_from_this<CurlTransfer> {
 public:
  CurlTransfer(URLRequest request, platform::dispatch::QueuePtr callbackQueue);
  ~CurlTransfer() override;
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Builds the handle. On failure the error is posted as the completion and
  // false is returned: the transfer must not be started.
  bool prepare(const URLSessionConfiguration& configuration, std::optional<std::filesystem::path> destination,
               SessionFetcher::ProgressBlock progress, SessionFetcher::CompletionHandler completion);

  CURL* handle() const override { return client_ ? client_->handle() : nullptr; }
  bool isStopped() const override { return stopped_.load(std::memory_order_acquire); }
  void stop() { stopped_.store(true, std::memory_order_release); }

  // Loop thread: the transfer ended with |code|; settles the body and posts
  // the completion.
  void finish(CURLcode code) override;
  // Loop thread (or teardown): drops a half-written body.
  void discard() override;

 private:
  // Loop thread: one chunk of a success response's body.
  bool receive(std::string_view chunk);
  void postCompletion(std::optional<SessionFetcher::Data> data, std::optional<Error> error);

  const URLRequest request_;
  const platform::dispatch::QueuePtr callbackQueue_;
  std::atomic<bool> stopped_{false};

  std::unique_ptr<platform::network::CurlClient> client_;

  SessionFetcher::ProgressBlock progress_;
  SessionFetcher::CompletionHandler completion_;

  // The body: in memory, or in a temporary file beside the destination that
  // is renamed over it only after a complete, successful transfer.
  std::optional<std::filesystem::path> destination_;
  std::filesystem::path temporaryPath_;
  int fd_ = -1;
  SessionFetcher::Data body_;
  int64_t received_ = 0;
  int64_t maximumBytes_ = 0;
  int writeErrno_ = 0;
};

}  // namespace vantrel
