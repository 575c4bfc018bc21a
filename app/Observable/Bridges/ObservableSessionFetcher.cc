#include "app/Observable/Bridges/ObservableSessionFetcher.h"

#include <utility>

#include "platform/storage/AtomicFile.h"

namespace vantrel {
namespace {

constexpr double kRequestTimeoutSeconds = 60;

std::optional<ObservableSessionFetcher::Data> readWholeFile(const std::filesystem::path& path) {
  auto contents = platform::storage::readFile(path);
  if (!contents) return std::nullopt;
  return ObservableSessionFetcher::Data(contents->begin(), contents->end());
}

}  // namespace

std::shared_ptr<ObservableSessionFetcher> ObservableSessionFetcher::create(
    std::string url, std::optional<std::filesystem::path> destinationURL, bool returnCachedValues,
    std::shared_ptr<FileManagerService> fileManager, std::shared_ptr<SessionFetcherService> sessionFetcherService) {
  return std::make_shared<ObservableSessionFetcher>(Passkey{}, std::move(url), std::move(destinationURL),
                                                    returnCachedValues, std::move(fileManager),
                                                    std::move(sessionFetcherService));
}

ObservableSessionFetcher::ObservableSessionFetcher(Passkey, std::string url,
                                                   std::optional<std::filesystem::path> destinationURL,
                                                   bool returnCachedValues,
                                                   std::shared_ptr<FileManagerService> fileManager,
                                                   std::shared_ptr<SessionFetcherService> sessionFetcherService)
    : sessionFetcherService_(std::move(sessionFetcherService)),
      url_(std::move(url)),
      destinationURL_(std::move(destinationURL)),
      fileManager_(std::move(fileManager)),
      returnCachedValues_(returnCachedValues) {}

ObservableSessionFetcher::~ObservableSessionFetcher() {
  if (!isFinished_ && fetcher_) fetcher_->stopFetching();
}

std::shared_ptr<ObservableSessionFetcher> ObservableSessionFetcher::withConfigurationBlock(ConfigurationBlock block) {
  std::lock_guard<std::mutex> lock(mutex_);
  configurationBlock_ = std::move(block);
  return shared_from_this();
}

std::shared_ptr<ObservableSessionFetcher> ObservableSessionFetcher::withProgressBlock(ProgressBlock block) {
  std::lock_guard<std::mutex> lock(mutex_);
  progressBlock_ = std::move(block);
  return shared_from_this();
}

bool ObservableSessionFetcher::isFinished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return isFinished_;
}

std::optional<ObservableSessionFetcher::Result> ObservableSessionFetcher::result() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return result_;
}

std::shared_ptr<SessionFetcher> ObservableSessionFetcher::fetcher() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fetcher_;
}

void ObservableSessionFetcher::adoptCachedFile() {
  if (!returnCachedValues_ || !destinationURL_ || isFinished()) return;
  if (!fileManager_->fileExists(*destinationURL_)) return;
  // The fetch facility renames a body into place only once it is complete,
  // so an existing destination is a whole download. A failed read is
  // ignored: the download proceeds.
  auto bytes = readWholeFile(*destinationURL_);
  if (!bytes) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (isFinished_) return;
  result_ = Result::success(std::move(*bytes));
  isFinished_ = true;
}

ObservationTokenPtr ObservableSessionFetcher::subscribe(ValueCallback<Result> valueDidChange) {
  adoptCachedFile();

  std::optional<Result> finishedResult;
  ObservationTokenPtr subscription;
  bool start = false;
  uint64_t generation = 0;
  {
    // Checking for the end and registering are one step, so an outcome
    // arriving meanwhile reaches this subscriber one way or the other.
    std::lock_guard<std::mutex> lock(mutex_);
    if (isFinished_) {
      finishedResult = result_;
    } else {
      subscription = Observable<Result>::subscribe(valueDidChange);
      ++activeSubscribers_;
      start = !downloading_;
      downloading_ = true;
      generation = generation_;
    }
  }
  if (!subscription) {
    if (finishedResult && valueDidChange) valueDidChange(*finishedResult);
    return CancellableToken::make();
  }
  if (start) startDownload(generation);
  auto leave = CancellableToken::make([self = shared_from_this()] { self->subscriberLeft(); });
  return ObservationTokens::make({std::move(subscription), std::move(leave)});
}

void ObservableSessionFetcher::startDownload(uint64_t generation) {
  if (destinationURL_) {
    // A failure shows up as the fetch's own error.
    (void)fileManager_->createDirectory(destinationURL_->parent_path());
  }
  URLRequest request;
  request.url = url_;
  request.cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
  request.timeoutInterval = kRequestTimeoutSeconds;
  auto fetcher = sessionFetcherService_->fetcherWithRequest(request);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Everyone left while the fetch was being made.
    if (generation != generation_) return;
    fetcher_ = fetcher;
  }
  std::weak_ptr<ObservableSessionFetcher> weakSelf = weak_from_this();
  fetcher->setDestinationFileURL(destinationURL_);
  fetcher->setConfigurationBlock([weakSelf](SessionFetcher& fetch, URLSessionConfiguration& configuration) {
    auto self = weakSelf.lock();
    if (!self) return;
    ConfigurationBlock block;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      block = self->configurationBlock_;
    }
    if (block) block(fetch, configuration);
  });
  fetcher->setDownloadProgressBlock([weakSelf](int64_t written, int64_t total, int64_t expected) {
    if (auto self = weakSelf.lock()) self->reportProgress(written, total, expected);
  });
  fetcher->beginFetch([weakSelf, generation](std::optional<Data> data, std::optional<::Error> error) {
    if (auto self = weakSelf.lock()) self->complete(generation, std::move(data), std::move(error));
  });
}

void ObservableSessionFetcher::reportProgress(int64_t written, int64_t total, int64_t expected) {
  ProgressBlock block;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    block = progressBlock_;
  }
  if (block) block(ProgressData{written, total, expected});
}

void ObservableSessionFetcher::subscriberLeft() {
  std::shared_ptr<SessionFetcher> toStop;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--activeSubscribers_ > 0 || isFinished_ || !downloading_) return;
    // Nobody is left to hear the outcome: stop, and let the next subscriber
    // start afresh rather than wait on a download that will never end.
    downloading_ = false;
    ++generation_;
    toStop = std::move(fetcher_);
  }
  if (toStop) toStop->stopFetching();
}

void ObservableSessionFetcher::complete(uint64_t generation, std::optional<Data> data,
                                        std::optional<::Error> error) {
  std::optional<Result> outcome;
  if (error) {
    outcome = Result::failure(Error::networkError(std::move(*error)));
  } else if (data) {
    outcome = Result::success(std::move(*data));
  } else if (destinationURL_) {
    auto bytes = readWholeFile(*destinationURL_);
    outcome = bytes ? Result::success(std::move(*bytes)) : Result::failure(Error::unknown());
  } else {
    outcome = Result::failure(Error::unknown());
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_ || isFinished_) return;
    result_ = outcome;
    isFinished_ = true;
  }
  notifyObservers(*outcome);
}

}  // namespace vantrel
