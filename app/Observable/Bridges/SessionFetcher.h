#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "platform/network/HttpMessage.h"

namespace vantrel {

// The HTTP fetch facility the download observable uses: a service that makes
// one fetch per request. Callbacks of a fetch arrive on the service's
// callback queue.

// How a request may be answered from a cache. Only the protocol's own rules
// exist here.
enum class URLRequestCachePolicy { UseProtocolCachePolicy };

struct URLRequest {
  std::string url;
  URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
  // Seconds without progress (or to connect) before the fetch fails.
  double timeoutInterval = 60;
};

// Settings a fetch's configuration callback may change before the transfer.
struct URLSessionConfiguration {
  platform::network::HttpHeaders httpAdditionalHeaders;
  // A larger body fails the fetch instead of exhausting memory or disk.
  int64_t maximumResponseBytes = int64_t{256} << 20;
};

// Error domains of a failed fetch.
// A transfer that did not complete: code is the transport's own error code.
inline constexpr const char* kSessionFetcherTransportErrorDomain = "SessionFetcherTransportError";
// A response outside 200-299: code is the HTTP status.
inline constexpr const char* kSessionFetcherStatusErrorDomain = "SessionFetcherStatusError";
// Storing the body failed (temporary file, rename): code is errno.
inline constexpr const char* kSessionFetcherFileErrorDomain = "SessionFetcherFileError";
// Codes of the transport domain that this layer raises itself.
inline constexpr long kSessionFetcherResponseTooLarge = -1000;

// One fetch. Set it up, then beginFetch() once.
class SessionFetcher {
 public:
  using Data = std::vector<uint8_t>;
  // Bytes (none when a destination file was set) or an error; never both.
  using CompletionHandler = std::function<void(std::optional<Data> data, std::optional<Error> error)>;
  using ConfigurationBlock = std::function<void(SessionFetcher& fetcher, URLSessionConfiguration& configuration)>;
  using ProgressBlock =
      std::function<void(int64_t bytesWritten, int64_t totalBytesWritten, int64_t totalBytesExpectedToWrite)>;

  virtual ~SessionFetcher() = default;

  // With a destination the body goes to that file, which appears (atomically,
  // by rename) only once the whole body arrived with a success status.
  virtual void setDestinationFileURL(std::optional<std::filesystem::path> destination) = 0;
  // Called once, before the transfer starts, on the thread calling beginFetch.
  virtual void setConfigurationBlock(ConfigurationBlock block) = 0;
  // totalBytesExpectedToWrite is -1 when the server did not say.
  virtual void setDownloadProgressBlock(ProgressBlock block) = 0;
  virtual void beginFetch(CompletionHandler completion) = 0;
  // Ends the transfer; a stopped fetch never reports its completion.
  virtual void stopFetching() = 0;
};

class SessionFetcherService {
 public:
  virtual ~SessionFetcherService() = default;
  virtual std::shared_ptr<SessionFetcher> fetcherWithRequest(const URLRequest& request) = 0;
};

}  // namespace vantrel
