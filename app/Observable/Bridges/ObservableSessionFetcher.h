#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/FileManager/FileManagerService.h"
#include "app/Observable/Bridges/ObservableSessionFetcherResult.h"
#include "app/Observable/Bridges/SessionFetcher.h"
#include "app/Observable/Observable.h"

namespace vantrel {

// Downloads one URL once and delivers the outcome as a single value: the
// bytes, or an Error. The download starts with the first subscriber, later
// subscribers join it, and subscribers after the end get the stored outcome
// at once. With a destination file the body is kept there (it appears only
// once complete) and, when cached values are allowed, a later object answers
// from that file without any network access.
//
// Every subscriber's token keeps the object, and so the download, alive.
// Leaving (cancel or release) never affects the other subscribers; when the
// last one leaves before the end, the download is stopped and the next
// subscriber starts a fresh one. The outcome arrives on the fetch facility's
// callback queue.
class ObservableSessionFetcher : public Observable<ObservableSessionFetcherResult>,
                                 public std::enable_shared_from_this<ObservableSessionFetcher> {
  struct Passkey {};

 public:
  using Error = ObservableSessionFetcherError;
  using Result = ObservableSessionFetcherResult;
  using Data = SessionFetcher::Data;
  struct ProgressData {
    int64_t bytesWritten = 0;
    int64_t totalBytesWritten = 0;
    int64_t totalBytesExpectedToWrite = 0;
  };
  using ConfigurationBlock = SessionFetcher::ConfigurationBlock;
  using ProgressBlock = std::function<void(const ProgressData&)>;

  static std::shared_ptr<ObservableSessionFetcher> create(
      std::string url, std::optional<std::filesystem::path> destinationURL, bool returnCachedValues,
      std::shared_ptr<FileManagerService> fileManager, std::shared_ptr<SessionFetcherService> sessionFetcherService);

  ObservableSessionFetcher(Passkey, std::string url, std::optional<std::filesystem::path> destinationURL,
                           bool returnCachedValues, std::shared_ptr<FileManagerService> fileManager,
                           std::shared_ptr<SessionFetcherService> sessionFetcherService);
  ~ObservableSessionFetcher() override;

  // Replace the callback and return this object, for chaining after create().
  // The configuration callback is read when the download starts; the
  // progress callback at every progress report.
  std::shared_ptr<ObservableSessionFetcher> withConfigurationBlock(ConfigurationBlock block);
  std::shared_ptr<ObservableSessionFetcher> withProgressBlock(ProgressBlock block);

  using Observable<Result>::subscribe;
  ObservationTokenPtr subscribe(ValueCallback<Result> valueDidChange) override;

  const std::string& url() const { return url_; }
  const std::optional<std::filesystem::path>& destinationURL() const { return destinationURL_; }
  bool returnCachedValues() const { return returnCachedValues_; }
  bool isFinished() const;
  std::optional<Result> result() const;
  // The running or finished fetch; none before the first download and after
  // a download was stopped.
  std::shared_ptr<SessionFetcher> fetcher() const;

 private:
  // Serves a complete destination file as the outcome when allowed.
  void adoptCachedFile();
  void startDownload(uint64_t generation);
  void subscriberLeft();
  void complete(uint64_t generation, std::optional<Data> data, std::optional<::Error> error);
  void reportProgress(int64_t written, int64_t total, int64_t expected);

  const std::shared_ptr<SessionFetcherService> sessionFetcherService_;
  const std::string url_;
  const std::optional<std::filesystem::path> destinationURL_;
  const std::shared_ptr<FileManagerService> fileManager_;
  const bool returnCachedValues_;

  // Guards the fields below; never held while calling out.
  mutable std::mutex mutex_;
  bool isFinished_ = false;
  std::shared_ptr<SessionFetcher> fetcher_;
  std::optional<Result> result_;
  ConfigurationBlock configurationBlock_;
  ProgressBlock progressBlock_;
  // Subscribers whose tokens are live, while not finished.
  int activeSubscribers_ = 0;
  bool downloading_ = false;
  // Bumped whenever a download is stopped, so its late callbacks are ignored.
  uint64_t generation_ = 0;
};

}  // namespace vantrel
