#include "app/Observable/Bridges/CurlTransfer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <variant>

namespace vantrel {
namespace {

Error makeError(const char* domain, long code, std::string description) {
  Error::UserInfo info;
  info[kErrorLocalizedDescriptionKey] = std::move(description);
  return Error(domain, code, std::move(info));
}

Error fileError(int err, const std::filesystem::path& path) {
  return makeError(kSessionFetcherFileErrorDomain, err, std::strerror(err) + std::string(": ") + path.string())
      .addingUserInfo("NSFilePath", path.string());
}

}  // namespace

CurlTransfer::CurlTransfer(URLRequest request, platform::dispatch::QueuePtr callbackQueue)
    : request_(std::move(request)), callbackQueue_(std::move(callbackQueue)) {}

CurlTransfer::~CurlTransfer() { discard(); }

bool CurlTransfer::prepare(const URLSessionConfiguration& configuration,
                           std::optional<std::filesystem::path> destination, SessionFetcher::ProgressBlock progress,
                           SessionFetcher::CompletionHandler completion) {
  progress_ = std::move(progress);
  completion_ = std::move(completion);
  destination_ = std::move(destination);
  maximumBytes_ = configuration.maximumResponseBytes;

  platform::network::CurlRequest request;
  request.url = request_.url;
  request.headers = configuration.httpAdditionalHeaders;
  request.maximumRedirects = 10;
  request.acceptEncoding = true;
  // Like a request timeout: fail after this long to connect or without any
  // bytes.
  const auto timeout = std::chrono::seconds(std::max(1L, static_cast<long>(std::ceil(request_.timeoutInterval))));
  request.connectTimeout = timeout;
  request.stallTimeout = timeout;
  // An error page is neither kept nor reported as progress.
  request.dropErrorBodies = true;
  request.maximumBodyBytes = maximumBytes_;
  request.onBody = [this](std::string_view chunk) { return receive(chunk); };

  client_ = std::make_unique<platform::network::CurlClient>(std::move(request));
  if (auto error = client_->prepare()) {
    if (error->kind == platform::network::CurlError::kUnsupportedUrl) {
      postCompletion(std::nullopt, makeError(kSessionFetcherTransportErrorDomain, CURLE_UNSUPPORTED_PROTOCOL,
                                             "Only http and https URLs can be fetched: " + request_.url));
    } else {
      postCompletion(std::nullopt, makeError(kSessionFetcherTransportErrorDomain, error->code, error->message));
    }
    client_.reset();
    return false;
  }

  if (destination_) {
    std::string pattern = (destination_->parent_path() / ("." + destination_->filename().string() + ".XXXXXX"))
                              .string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
      postCompletion(std::nullopt, fileError(errno, *destination_));
      client_.reset();
      return false;
    }
    temporaryPath_ = pattern;
  }
  return true;
}

bool CurlTransfer::receive(std::string_view chunk) {
  if (isStopped()) return false;
  if (fd_ >= 0) {
    size_t written = 0;
    while (written < chunk.size()) {
      ssize_t n = ::write(fd_, chunk.data() + written, chunk.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        writeErrno_ = errno;
        return false;
      }
      written += static_cast<size_t>(n);
    }
  } else {
    body_.insert(body_.end(), chunk.begin(), chunk.end());
  }
  received_ += static_cast<int64_t>(chunk.size());

  if (progress_) {
    callbackQueue_->async([self = shared_from_this(), chunkSize = static_cast<int64_t>(chunk.size()),
                           total = received_, expected = client_->expectedBodyLength()] {
      if (!self->isStopped()) self->progress_(chunkSize, total, expected);
    });
  }
  return true;
}

void CurlTransfer::finish(CURLcode code) {
  if (isStopped()) {
    discard();
    return;
  }
  std::optional<Error> error;
  platform::network::CurlResult result = client_->finish(code);
  if (const auto* failure = std::get_if<platform::network::CurlError>(&result)) {
    if (failure->kind == platform::network::CurlError::kTooLarge) {
      error = makeError(kSessionFetcherTransportErrorDomain, kSessionFetcherResponseTooLarge,
                        "The response is larger than " + std::to_string(maximumBytes_) + " bytes");
    } else if (writeErrno_ != 0) {
      error = fileError(writeErrno_, temporaryPath_);
    } else {
      error = makeError(kSessionFetcherTransportErrorDomain, failure->code, failure->message);
    }
  } else if (const long status = std::get<platform::network::CurlResponse>(result).status;
             status < 200 || status >= 300) {
    error = makeError(kSessionFetcherStatusErrorDomain, status, "HTTP status " + std::to_string(status));
  }

  if (!error && fd_ >= 0) {
    // The destination appears whole or not at all.
    int fd = std::exchange(fd_, -1);
    if (::fsync(fd) != 0) {
      error = fileError(errno, temporaryPath_);
    }
    ::close(fd);
    if (!error && ::rename(temporaryPath_.c_str(), destination_->c_str()) != 0) {
      error = fileError(errno, *destination_);
    }
    if (!error) temporaryPath_.clear();
  }
  if (error) {
    discard();
    postCompletion(std::nullopt, std::move(error));
  } else if (destination_) {
    postCompletion(std::nullopt, std::nullopt);
  } else {
    postCompletion(std::move(body_), std::nullopt);
  }
}

void CurlTransfer::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporaryPath_.empty()) ::unlink(std::exchange(temporaryPath_, {}).c_str());
  body_.clear();
}

void CurlTransfer::postCompletion(std::optional<SessionFetcher::Data> data, std::optional<Error> error) {
  callbackQueue_->async([self = shared_from_this(), data = std::move(data), error = std::move(error)]() mutable {
    if (self->isStopped()) return;
    auto completion = std::exchange(self->completion_, nullptr);
    if (completion) completion(std::move(data), std::move(error));
  });
}

}  // namespace vantrel
