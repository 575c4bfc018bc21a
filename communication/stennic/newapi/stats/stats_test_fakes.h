#pragma once

// Fakes shared by the statistics tests: a recording RPC executor and a
// scratch directory for the persistent queue.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/newapi/stats/stats_uploader.h"

namespace stennic {

// Keeps every RPC until the test completes it.
class StatsTestExecutor : public KvozRpcExecutor {
 public:
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { rpcs.push_back(std::move(rpc)); }

  const chat::frontend::tolvanes::MediaSessionLogRequest& request(size_t i) const {
    return static_cast<const chat::frontend::tolvanes::MediaSessionLogRequest&>(rpcs.at(i)->request());
  }
  void Complete(size_t i, KvozRpcResult result) {
    KvozRpcInterface* rpc = rpcs.at(i).get();
    rpc->SignalComplete(rpc, result, chat::frontend::OK);
  }

  std::vector<std::unique_ptr<KvozRpcInterface>> rpcs;
};

// Forwards to an executor the test keeps.
class StatsTestExecutorRef : public KvozRpcExecutor {
 public:
  explicit StatsTestExecutorRef(StatsTestExecutor* target) : target_(target) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { target_->Execute(std::move(rpc)); }

 private:
  StatsTestExecutor* target_;
};

class StatsTestDirectory {
 public:
  StatsTestDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stats-queue-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~StatsTestDirectory() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace stennic
