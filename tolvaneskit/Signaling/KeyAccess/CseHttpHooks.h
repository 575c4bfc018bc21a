#pragma once

// The platform hooks the client-side-encryption library calls: a blocking
// HTTP client and a metrics recorder, with the library's request and
// response values. The library itself lands later; until then these are the
// shapes it is written against.
// Threading: the library calls the hooks on its own background queue.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace apps_cse {

struct HttpGetRequest {
  std::string url;
  std::map<std::string, std::string> headers;
  std::optional<int64_t> timeoutMs;
};

struct HttpPostRequest {
  std::string url;
  std::string body;
  std::map<std::string, std::string> headers;
  std::optional<int64_t> timeoutMs;
};

struct HttpClientError {
  enum Code { kFailure = 1, kTimeout = 2 };
  std::string message;
  int code = kFailure;
};

struct HttpResponse {
  int statusCode = 0;
  std::map<std::string, std::string> headers;
  std::string body;
  std::optional<HttpClientError> error;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse Get(const HttpGetRequest& request) = 0;
  virtual HttpResponse Post(const HttpPostRequest& request) = 0;
};

struct RecordRequest {
  std::string name;
};

class MetricsRecorder {
 public:
  virtual ~MetricsRecorder() = default;
  virtual void Record(const RecordRequest& request) = 0;
};

}  // namespace apps_cse
