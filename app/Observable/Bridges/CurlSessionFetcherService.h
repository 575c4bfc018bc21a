#pragma once

#include <memory>
#include <mutex>

#include "app/Observable/Bridges/SessionFetcher.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform::network {
class CurlTransferLoop;
}

namespace vantrel {

// The fetch facility over libcurl. Only http and https URLs are fetched (also
// across redirects); all transfers share one background thread, and every
// callback is delivered on |callbackQueue| (the main queue by default).
// Releasing a fetch that is still running stops it.
class CurlSessionFetcherService : public SessionFetcherService {
 public:
  explicit CurlSessionFetcherService(platform::dispatch::QueuePtr callbackQueue = nullptr);
  ~CurlSessionFetcherService() override;

  std::shared_ptr<SessionFetcher> fetcherWithRequest(const URLRequest& request) override;

 private:
  platform::dispatch::QueuePtr callbackQueue_;
  std::mutex mutex_;
  std::shared_ptr<platform::network::CurlTransferLoop> loop_;
};

}  // namespace vantrel
