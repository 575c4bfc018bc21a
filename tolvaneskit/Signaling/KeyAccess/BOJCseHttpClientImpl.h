#pragma once

// The key-access client's HTTP hooks on libcurl: each call blocks its thread
// until the answer or the deadline (the request's time-out, else 30 s).
// Only verified https is fetched; a redirect is followed only within the
// same scheme, host and port. Bodies and headers are never logged (they
// carry keys and tokens).
// Threading: any thread but the main one; a call on the main thread is
// refused at once (error code 1).
// Errors: in HttpResponse: code 1 for a refused or failed fetch, code 2 for
// a time-out; the status, headers and body when the server answered.

#include <chrono>
#include <string>

#include "tolvaneskit/Signaling/KeyAccess/CseHttpHooks.h"

struct BOJCseHttpClientOptions {
  // Empty: the system's trusted roots.
  std::string caFile;
  // Tests only: plain http to 127.0.0.1.
  bool allowLoopbackHttp = false;
  int maximumRedirects = 5;
  std::chrono::milliseconds defaultTimeout{30000};
};

class BOJCseHttpClientImpl : public apps_cse::HttpClient {
 public:
  explicit BOJCseHttpClientImpl(BOJCseHttpClientOptions options = {});

  apps_cse::HttpResponse Get(const apps_cse::HttpGetRequest& request) override;
  apps_cse::HttpResponse Post(const apps_cse::HttpPostRequest& request) override;

 private:
  apps_cse::HttpResponse perform(const std::string& method, const std::string& url, const std::string& body,
                                 const std::map<std::string, std::string>& headers,
                                 std::optional<int64_t> timeoutMs);

  const BOJCseHttpClientOptions options_;
};

// Records nothing: the library's metrics have no sink on this platform.
class BOJCseMetricsRecorderImpl : public apps_cse::MetricsRecorder {
 public:
  void Record(const apps_cse::RecordRequest& request) override;
};
