#pragma once

// Test support: a tiny HTTP/1.1 server on 127.0.0.1 (a port the system
// picks) written on plain sockets. Each connection gets one response and is
// then closed. Routes can answer at once, stop half-way and wait for the test
// (a "held" response) or break off early (a truncated response).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test_support {

struct TestHttpResponse {
  int status = 200;
  std::string body;
  // Send only the first |holdAfter| bytes of the body, then wait for
  // release(path), the client hanging up or the server stopping.
  std::optional<size_t> holdAfter;
  // Promise the whole body, send only the first |truncateAfter| bytes and
  // close the connection.
  std::optional<size_t> truncateAfter;
};

class TestHttpServer {
 public:
  TestHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
      return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) return;
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~TestHttpServer() { stop(); }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool isRunning() const { return port_ != 0; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void route(const std::string& path, TestHttpResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(response);
  }

  // Lets held responses on |path| send the rest of their body.
  void release(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_[path] = true;
    for (int waker : holdWakers_[path]) {
      char byte = 0;
      (void)!::write(waker, &byte, 1);
    }
  }

  int requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
  }
  // Held responses whose client went away before release.
  int abandonedCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = abandoned_.find(path);
    return it == abandoned_.end() ? 0 : it->second;
  }
  // Responses currently held on |path|.
  int heldCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = held_.find(path);
    return it == held_.end() ? 0 : it->second;
  }

  void stop() {
    if (stopping_.exchange(true)) return;
    if (wake_[1] >= 0) {
      char byte = 0;
      (void)!::write(wake_[1], &byte, 1);
    }
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    for (auto& worker : workers) worker.join();
    for (int fd : {listener_, wake_[0], wake_[1]}) {
      if (fd >= 0) ::close(fd);
    }
    listener_ = wake_[0] = wake_[1] = -1;
  }

 private:
  void acceptLoop() {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents || stopping_) return;
      int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, client] {
        serve(client);
        ::close(client);
      });
    }
  }

  // Waits until |fd| is readable or hung up, or the server stops.
  bool waitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return fds[0].revents != 0 && fds[1].revents == 0;
  }

  void sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  void serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!waitReadable(fd)) return;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);

    TestHttpResponse response{404, "not found", {}, {}};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++requests_[path];
      if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " X\r\nContent-Length: " +
                       std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (response.truncateAfter) {
      sendAll(fd, head + response.body.substr(0, *response.truncateAfter));
      return;
    }
    if (!response.holdAfter) {
      sendAll(fd, head + response.body);
      return;
    }
    sendAll(fd, head + response.body.substr(0, *response.holdAfter));
    if (holdUntilReleased(fd, path)) sendAll(fd, response.body.substr(*response.holdAfter));
  }

  // True once released; false when the client hung up or the server stops.
  bool holdUntilReleased(int fd, const std::string& path) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++held_[path];
      holdWakers_[path].push_back(wake[1]);
    }
    bool released = false;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        released = released_[path];
      }
      if (released || stopping_) break;
      // The client sends nothing more, so readable means it hung up.
      pollfd fds[3] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0) continue;
      if (fds[2].revents) {
        char byte;
        (void)!::read(wake[0], &byte, 1);
      }
      if (fds[0].revents) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++abandoned_[path];
        break;
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    --held_[path];
    auto& wakers = holdWakers_[path];
    wakers.erase(std::find(wakers.begin(), wakers.end(), wake[1]));
    ::close(wake[0]);
    ::close(wake[1]);
    return released;
  }

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<int>> holdWakers_;
  std::vector<std::thread> workers_;
  std::map<std::string, TestHttpResponse> routes_;
  std::map<std::string, bool> released_;
  std::map<std::string, int> requests_;
  std::map<std::string, int> abandoned_;
  std::map<std::string, int> held_;
};

}  // namespace vantrel::test_support
