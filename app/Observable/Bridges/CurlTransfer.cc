#include "app/Observable/Bridges/CurlTransfer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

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

CurlTransfer::~CurlTransfer() {
  discard();
  if (easy_) curl_easy_cleanup(easy_);
  if (headers_) curl_slist_free_all(headers_);
}

bool CurlTransfer::prepare(const URLSessionConfiguration& configuration,
                           std::optional<std::filesystem::path> destination, SessionFetcher::ProgressBlock progress,
                           SessionFetcher::CompletionHandler completion) {
  progress_ = std::move(progress);
  completion_ = std::move(completion);
  destination_ = std::move(destination);
  maximumBytes_ = configuration.maximumResponseBytes;

  auto parsed = platform::network::Url::parse(request_.url);
  if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https")) {
    postCompletion(std::nullopt, makeError(kSessionFetcherTransportErrorDomain, CURLE_UNSUPPORTED_PROTOCOL,
                                           "Only http and https URLs can be fetched: " + request_.url));
    return false;
  }

  easy_ = curl_easy_init();
  if (!easy_) {
    postCompletion(std::nullopt,
                   makeError(kSessionFetcherTransportErrorDomain, CURLE_FAILED_INIT, "The transfer could not start"));
    return false;
  }

  if (destination_) {
    std::string pattern = (destination_->parent_path() / ("." + destination_->filename().string() + ".XXXXXX"))
                              .string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
      postCompletion(std::nullopt, fileError(errno, *destination_));
      return false;
    }
    temporaryPath_ = pattern;
  }

  for (const auto& [name, value] : configuration.httpAdditionalHeaders.fields()) {
    headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
  }
  const long timeoutSeconds = std::max(1L, static_cast<long>(std::ceil(request_.timeoutInterval)));

  curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
  // Like a request timeout: fail after this long without any bytes.
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeCallback);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  return true;
}

size_t CurlTransfer::writeCallback(char* bytes, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->receive(bytes, size * count);
}

bool CurlTransfer::hasSuccessStatus() const {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300;
}

size_t CurlTransfer::receive(const char* bytes, size_t length) {
  // Returning less than |length| aborts the transfer.
  if (isStopped()) return 0;
  // An error page is neither kept nor reported as progress.
  if (!hasSuccessStatus()) return length;
  if (received_ + static_cast<int64_t>(length) > maximumBytes_) {
    tooLarge_ = true;
    return 0;
  }
  if (fd_ >= 0) {
    size_t written = 0;
    while (written < length) {
      ssize_t n = ::write(fd_, bytes + written, length - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        writeErrno_ = errno;
        return 0;
      }
      written += static_cast<size_t>(n);
    }
  } else {
    body_.insert(body_.end(), bytes, bytes + length);
  }
  received_ += static_cast<int64_t>(length);

  if (progress_) {
    curl_off_t expected = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    callbackQueue_->async([self = shared_from_this(), chunk = static_cast<int64_t>(length), total = received_,
                           expected = static_cast<int64_t>(expected)] {
      if (!self->isStopped()) self->progress_(chunk, total, expected);
    });
  }
  return length;
}

void CurlTransfer::finish(CURLcode code) {
  if (isStopped()) {
    discard();
    return;
  }
  std::optional<Error> error;
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (tooLarge_) {
    error = makeError(kSessionFetcherTransportErrorDomain, kSessionFetcherResponseTooLarge,
                      "The response is larger than " + std::to_string(maximumBytes_) + " bytes");
  } else if (writeErrno_ != 0) {
    error = fileError(writeErrno_, temporaryPath_);
  } else if (code != CURLE_OK) {
    std::string text = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    error = makeError(kSessionFetcherTransportErrorDomain, code, text);
  } else if (status < 200 || status >= 300) {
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
