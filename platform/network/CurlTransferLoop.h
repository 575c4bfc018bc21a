#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::network {

// One transfer the loop drives: an easy handle set up by its owner.
class CurlLoopTransfer {
 public:
  virtual ~CurlLoopTransfer() = default;
  virtual CURL* handle() const = 0;
  // A stopped transfer that is still queued is never started.
  virtual bool isStopped() const = 0;
  // Loop thread: libcurl ended the transfer with |code|.
  virtual void finish(CURLcode code) = 0;
  // Loop thread (or teardown): the transfer was removed or the loop ended.
  virtual void discard() = 0;
};

// Runs libcurl transfers on one background thread. add() and remove() may be
// called from any thread; the loop owns a transfer from add() until it
// finishes or is removed. Destroying the loop ends every transfer without a
// completion and joins the thread.
class CurlTransferLoop {
 public:
  // |maxConnectionsPerHost| above 0 caps the parallel connections to one
  // host; further transfers to it wait in the loop's queue.
  explicit CurlTransferLoop(long maxConnectionsPerHost = 0);
  ~CurlTransferLoop();
  CurlTransferLoop(const CurlTransferLoop&) = delete;
  CurlTransferLoop& operator=(const CurlTransferLoop&) = delete;

  void add(std::shared_ptr<CurlLoopTransfer> transfer);
  void remove(std::shared_ptr<CurlLoopTransfer> transfer);

 private:
  void run();
  // Loop thread: applies queued adds and removes; false once asked to quit.
  bool applyCommands();
  void finishCompleted();
  void detach(CURL* handle);

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<CurlLoopTransfer>> toAdd_;
  std::vector<std::shared_ptr<CurlLoopTransfer>> toRemove_;
  bool quit_ = false;
  // Loop thread only.
  std::map<CURL*, std::shared_ptr<CurlLoopTransfer>> running_;
  std::thread thread_;
};

}  // namespace platform::network
