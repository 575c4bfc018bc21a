#include "app/Observable/Bridges/CurlSessionFetcherService.h"

#include <utility>

#include "app/Observable/Bridges/CurlTransfer.h"
#include "platform/network/CurlTransferLoop.h"

namespace vantrel {
namespace {

class CurlSessionFetcher : public SessionFetcher {
 public:
  CurlSessionFetcher(URLRequest request, platform::dispatch::QueuePtr callbackQueue,
                     std::shared_ptr<platform::network::CurlTransferLoop> loop)
      : transfer_(std::make_shared<CurlTransfer>(std::move(request), std::move(callbackQueue))),
        loop_(std::move(loop)) {}

  // Nobody can hear the outcome any more: free the connection.
  ~CurlSessionFetcher() override { stopFetching(); }

  void setDestinationFileURL(std::optional<std::filesystem::path> destination) override {
    destination_ = std::move(destination);
  }
  void setConfigurationBlock(ConfigurationBlock block) override { configurationBlock_ = std::move(block); }
  void setDownloadProgressBlock(ProgressBlock block) override { progressBlock_ = std::move(block); }

  void beginFetch(CompletionHandler completion) override {
    if (begun_) return;
    begun_ = true;
    URLSessionConfiguration configuration;
    if (configurationBlock_) configurationBlock_(*this, configuration);
    if (transfer_->prepare(configuration, destination_, progressBlock_, std::move(completion))) {
      loop_->add(transfer_);
      started_ = true;
    }
  }

  void stopFetching() override {
    if (transfer_->isStopped()) return;
    transfer_->stop();
    if (started_) loop_->remove(transfer_);
  }

 private:
  std::shared_ptr<CurlTransfer> transfer_;
  std::shared_ptr<platform::network::CurlTransferLoop> loop_;
  std::optional<std::filesystem::path> destination_;
  ConfigurationBlock configurationBlock_;
  ProgressBlock progressBlock_;
  bool begun_ = false;
  bool started_ = false;
};

}  // namespace

CurlSessionFetcherService::CurlSessionFetcherService(platform::dispatch::QueuePtr callbackQueue)
    : callbackQueue_(callbackQueue ? std::move(callbackQueue) : platform::dispatch::DispatchQueue::main()) {}

CurlSessionFetcherService::~CurlSessionFetcherService() = default;

std::shared_ptr<SessionFetcher> CurlSessionFetcherService::fetcherWithRequest(const URLRequest& request) {
  // One transfer thread per service, started by its first fetch.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!loop_) loop_ = std::make_shared<platform::network::CurlTransferLoop>();
  return std::make_shared<CurlSessionFetcher>(request, callbackQueue_, loop_);
}

}  // namespace vantrel
