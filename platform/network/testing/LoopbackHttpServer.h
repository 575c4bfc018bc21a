#pragma once

// Test support: a small HTTP/1.1 server on 127.0.0.1 at a port the system
// picks. It records every request whole and answers each connection with one
// scripted response, then closes it.
// Threading: every call may come from any thread; each connection is served
// on a thread of its own, so a held response does not block the others.
// Ownership: stop() (or the destructor) ends the held responses, closes the
// listener and joins every thread.
// Errors: when the socket cannot be set up, isRunning() is false and no
// request ever arrives.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/network/HttpMessage.h"

namespace platform::network {

struct LoopbackHttpResponse {
  LoopbackHttpResponse() = default;
  LoopbackHttpResponse(int status, std::string body = {}) : status(status), body(std::move(body)) {}

  LoopbackHttpResponse& withHeader(std::string_view name, std::string value) {
    headers.add(name, std::move(value));
    return *this;
  }
  LoopbackHttpResponse& heldAfter(size_t bytes) {
    holdAfter = bytes;
    return *this;
  }
  LoopbackHttpResponse& truncatedAfter(size_t bytes) {
    truncateAfter = bytes;
    return *this;
  }

  int status = 200;
  std::string body;
  // Sent after the status line; Content-Length and Connection are added.
  HttpHeaders headers;
  // Send the head and only the first |holdAfter| bytes of the body, then wait
  // for release(target), the client hanging up or the server stopping.
  std::optional<size_t> holdAfter;
  // Promise the whole body, send only its first |truncateAfter| bytes and
  // close the connection.
  std::optional<size_t> truncateAfter;
};

struct LoopbackHttpRequest {
  std::string requestLine;
  std::string method;
  // The request target as sent: path and query.
  std::string target;
  // The header fields in the order sent.
  HttpHeaders headers;
  // As many bytes as Content-Length announced (fewer when the client quit).
  std::string body;
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool isRunning() const;
  uint16_t port() const;
  // "http://127.0.0.1:<port><target>".
  std::string url(const std::string& target) const;

  // The answer for every target without a route (at first: 200, no body).
  void setResponse(LoopbackHttpResponse response);
  void setResponse(int status, std::string body);
  // The answer for requests whose target is exactly |target|.
  void route(const std::string& target, LoopbackHttpResponse response);
  // Lets held responses on |target|, present and future, send the rest.
  void release(const std::string& target);

  // Every request so far, in the order they arrived.
  std::vector<LoopbackHttpRequest> requests() const;
  int requestCount(const std::string& target) const;
  // Responses held on |target| right now.
  int heldCount(const std::string& target) const;
  // Held responses on |target| whose client hung up before release.
  int abandonedCount(const std::string& target) const;

  // Ends held responses, stops accepting and joins the connection threads.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::network
