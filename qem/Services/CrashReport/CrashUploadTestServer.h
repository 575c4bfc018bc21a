#pragma once

// Test support: a one-thread HTTP server on 127.0.0.1 (an ephemeral port)
// that records each request and answers with a fixed status and body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CrashUploadTestServer {
 public:
  struct Request {
    std::string requestLine;
    std::string headers;
    std::string body;
  };

  explicit CrashUploadTestServer(int status = 200, std::string responseBody = "server-report-1")
      : status_(status), responseBody_(std::move(responseBody)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~CrashUploadTestServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/upload"; }

  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  void setResponse(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    responseBody_ = std::move(body);
  }

 private:
  void serve() {
    while (!stopping_) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
      ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) return;
      data.append(buffer, static_cast<size_t>(n));
      headerEnd = data.find("\r\n\r\n");
    }
    Request request;
    request.requestLine = data.substr(0, data.find("\r\n"));
    request.headers = data.substr(0, headerEnd);
    size_t contentLength = 0;
    for (const char* name : {"Content-Length: ", "content-length: "}) {
      const size_t at = request.headers.find(name);
      if (at != std::string::npos) contentLength = std::stoul(request.headers.substr(at + strlen(name)));
    }
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
      ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      request.body.append(buffer, static_cast<size_t>(n));
    }
    int status;
    std::string body;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(request));
      status = status_;
      body = responseBody_;
    }
    const std::string response = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  int status_;
  std::string responseBody_;
  std::vector<Request> requests_;
};
