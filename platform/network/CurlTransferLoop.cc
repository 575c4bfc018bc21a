#include "platform/network/CurlTransferLoop.h"

#include <utility>

#include "platform/network/CurlClient.h"

namespace platform::network {
namespace {

// Upper bound on one wait; libcurl shortens it for its own timers, and
// add()/remove() wake the loop at once.
constexpr int kCurlTransferLoopPollMilliseconds = 1000;

}  // namespace

CurlTransferLoop::CurlTransferLoop(long maxConnectionsPerHost) {
  CurlClient::initializeLibrary();
  multi_ = curl_multi_init();
  if (maxConnectionsPerHost > 0) curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
  thread_ = std::thread([this] { run(); });
}

CurlTransferLoop::~CurlTransferLoop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  curl_multi_wakeup(multi_);
  thread_.join();
  curl_multi_cleanup(multi_);
}

void CurlTransferLoop::add(std::shared_ptr<CurlLoopTransfer> transfer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    toAdd_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
}

void CurlTransferLoop::remove(std::shared_ptr<CurlLoopTransfer> transfer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    toRemove_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
}

bool CurlTransferLoop::applyCommands() {
  std::vector<std::shared_ptr<CurlLoopTransfer>> adds, removes;
  bool quit;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    adds.swap(toAdd_);
    removes.swap(toRemove_);
    quit = quit_;
  }
  for (auto& transfer : adds) {
    if (transfer->isStopped()) continue;
    curl_multi_add_handle(multi_, transfer->handle());
    running_[transfer->handle()] = transfer;
  }
  for (auto& transfer : removes) {
    if (running_.count(transfer->handle())) detach(transfer->handle());
    transfer->discard();
  }
  return !quit;
}

void CurlTransferLoop::detach(CURL* handle) {
  curl_multi_remove_handle(multi_, handle);
  running_.erase(handle);
}

void CurlTransferLoop::finishCompleted() {
  int remaining = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &remaining)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* handle = message->easy_handle;
    CURLcode code = message->data.result;
    auto it = running_.find(handle);
    if (it == running_.end()) continue;
    auto transfer = it->second;
    detach(handle);
    transfer->finish(code);
  }
}

void CurlTransferLoop::run() {
  while (applyCommands()) {
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    finishCompleted();
    curl_multi_poll(multi_, nullptr, 0, kCurlTransferLoopPollMilliseconds, nullptr);
  }
  for (auto& [handle, transfer] : std::exchange(running_, {})) {
    curl_multi_remove_handle(multi_, handle);
    transfer->discard();
  }
}

}  // namespace platform::network
