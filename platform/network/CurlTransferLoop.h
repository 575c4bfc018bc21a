#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {

class CurlTransfer;

// Runs libcurl transfers on one background thread. add() and remove() may be
// called from any thread; the loop owns a transfer from add() until it
// finishes or is removed. Destroying the loop ends every transfer without a
// completion and joins the thread.
class CurlTransferLoop {
 public:
  CurlTransferLoop();
  ~CurlTransferLoop();
  CurlTransferLoop(const CurlTransferLoop&) = delete;
  CurlTransferLoop& operator=(const CurlTransferLoop&) = delete;

  void add(std::shared_ptr<CurlTransfer> transfer);
  void remove(std::shared_ptr<CurlTransfer> transfer);

 private:
  void run();
  // Loop thread: applies queued adds and removes; false once asked to quit.
  bool applyCommands();
  void finishCompleted();
  void detach(CURL* handle);

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<CurlTransfer>> toAdd_;
  std::vector<std::shared_ptr<CurlTransfer>> toRemove_;
  bool quit_ = false;
  // Loop thread only.
  std::map<CURL*, std::shared_ptr<CurlTransfer>> running_;
  std::thread thread_;
};

}  // namespace vantrel
