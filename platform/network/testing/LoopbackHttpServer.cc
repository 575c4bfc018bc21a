#include "platform/network/testing/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace platform::network {

namespace {

const char* loopbackReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

void loopbackSendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

struct LoopbackHttpServer::State {
  int listener = -1;
  // Written once to wake every wait when the server stops.
  int stopPipe[2] = {-1, -1};
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;

  mutable std::mutex mutex;
  std::vector<std::thread> workers;
  LoopbackHttpResponse fallback;
  std::map<std::string, LoopbackHttpResponse> routes;
  std::set<std::string> releasedTargets;
  // Per held response, a pipe that release() writes to.
  std::map<std::string, std::vector<int>> holdWakers;
  std::vector<LoopbackHttpRequest> requests;
  std::map<std::string, int> requestCounts;
  std::map<std::string, int> heldCounts;
  std::map<std::string, int> abandonedCounts;

  void acceptLoop();
  // Waits until |fd| is readable or hung up; false once the server stops.
  bool waitReadable(int fd) const;
  // Appends what |fd| has to |buffer|; false at end of stream or stop.
  bool readMore(int fd, std::string& buffer) const;
  std::optional<LoopbackHttpRequest> readRequest(int fd) const;
  void serve(int fd);
  // True once released; false when the client hung up or the server stops.
  bool holdUntilReleased(int fd, const std::string& target);
};

void LoopbackHttpServer::State::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listener, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents || stopping) return;
    int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mutex);
    workers.emplace_back([this, client] {
      serve(client);
      ::close(client);
    });
  }
}

bool LoopbackHttpServer::State::waitReadable(int fd) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
  while (::poll(fds, 2, -1) < 0) {
  }
  return fds[0].revents != 0 && fds[1].revents == 0;
}

bool LoopbackHttpServer::State::readMore(int fd, std::string& buffer) const {
  if (!waitReadable(fd)) return false;
  char chunk[8192];
  ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<size_t>(n));
  return true;
}

std::optional<LoopbackHttpRequest> LoopbackHttpServer::State::readRequest(int fd) const {
  std::string data;
  size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!readMore(fd, data)) return std::nullopt;
  }
  LoopbackHttpRequest request;
  std::string_view head(data.data(), headEnd);
  size_t lineEnd = head.find("\r\n");
  request.requestLine = std::string(head.substr(0, lineEnd));
  // "METHOD target HTTP/1.1"
  size_t firstSpace = request.requestLine.find(' ');
  size_t secondSpace = request.requestLine.find(' ', firstSpace + 1);
  if (firstSpace != std::string::npos) {
    request.method = request.requestLine.substr(0, firstSpace);
    request.target = request.requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  }
  while (lineEnd != std::string_view::npos) {
    size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.add(line.substr(0, colon), std::string(value));
  }

  size_t contentLength = 0;
  if (auto announced = request.headers.get("Content-Length")) {
    std::from_chars(announced->data(), announced->data() + announced->size(), contentLength);
  }
  if (auto expect = request.headers.get("Expect"); expect && equalsIgnoringCase(*expect, "100-continue")) {
    loopbackSendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
  }
  request.body = data.substr(headEnd + 4);
  while (request.body.size() < contentLength) {
    if (!readMore(fd, request.body)) break;
  }
  if (request.body.size() > contentLength) request.body.resize(contentLength);
  return request;
}

void LoopbackHttpServer::State::serve(int fd) {
  std::optional<LoopbackHttpRequest> request = readRequest(fd);
  if (!request) return;
  const std::string target = request->target;
  const bool headOnly = request->method == "HEAD";
  LoopbackHttpResponse response;
  {
    std::lock_guard<std::mutex> lock(mutex);
    ++requestCounts[target];
    requests.push_back(std::move(*request));
    auto route = routes.find(target);
    response = route != routes.end() ? route->second : fallback;
  }

  std::string head =
      "HTTP/1.1 " + std::to_string(response.status) + " " + loopbackReasonPhrase(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers.fields()) head += name + ": " + value + "\r\n";
  head += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  if (headOnly) {
    loopbackSendAll(fd, head);
    return;
  }
  const std::string_view body = response.body;
  if (response.truncateAfter) {
    loopbackSendAll(fd, head + std::string(body.substr(0, *response.truncateAfter)));
    return;
  }
  if (!response.holdAfter) {
    loopbackSendAll(fd, head + response.body);
    return;
  }
  const size_t holdAt = std::min(*response.holdAfter, body.size());
  loopbackSendAll(fd, head + std::string(body.substr(0, holdAt)));
  if (holdUntilReleased(fd, target)) loopbackSendAll(fd, body.substr(holdAt));
}

bool LoopbackHttpServer::State::holdUntilReleased(int fd, const std::string& target) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    ++heldCounts[target];
    holdWakers[target].push_back(wake[1]);
  }
  bool released = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      released = releasedTargets.count(target) != 0;
    }
    if (released || stopping) break;
    // The client sends nothing more, so readable means it hung up.
    pollfd fds[3] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) continue;
    if (fds[2].revents) {
      char byte;
      (void)!::read(wake[0], &byte, 1);
    }
    if (fds[0].revents) {
      std::lock_guard<std::mutex> lock(mutex);
      ++abandonedCounts[target];
      break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex);
  --heldCounts[target];
  auto& wakers = holdWakers[target];
  wakers.erase(std::find(wakers.begin(), wakers.end(), wake[1]));
  ::close(wake[0]);
  ::close(wake[1]);
  return released;
}

LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s.listener, 16) != 0 || ::pipe2(s.stopPipe, O_CLOEXEC) != 0) {
    return;
  }
  socklen_t length = sizeof address;
  if (::getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
  s.port = ntohs(address.sin_port);
  s.acceptor = std::thread([&s] { s.acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

bool LoopbackHttpServer::isRunning() const { return state_->port != 0 && !state_->stopping; }

uint16_t LoopbackHttpServer::port() const { return state_->port; }

std::string LoopbackHttpServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + target;
}

void LoopbackHttpServer::setResponse(LoopbackHttpResponse response) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->fallback = std::move(response);
}

void LoopbackHttpServer::setResponse(int status, std::string body) {
  LoopbackHttpResponse response;
  response.status = status;
  response.body = std::move(body);
  setResponse(std::move(response));
}

void LoopbackHttpServer::route(const std::string& target, LoopbackHttpResponse response) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->routes[target] = std::move(response);
}

void LoopbackHttpServer::release(const std::string& target) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->releasedTargets.insert(target);
  for (int waker : state_->holdWakers[target]) {
    char byte = 0;
    (void)!::write(waker, &byte, 1);
  }
}

std::vector<LoopbackHttpRequest> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests;
}

int LoopbackHttpServer::requestCount(const std::string& target) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->requestCounts.find(target);
  return it == state_->requestCounts.end() ? 0 : it->second;
}

int LoopbackHttpServer::heldCount(const std::string& target) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->heldCounts.find(target);
  return it == state_->heldCounts.end() ? 0 : it->second;
}

int LoopbackHttpServer::abandonedCount(const std::string& target) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->abandonedCounts.find(target);
  return it == state_->abandonedCounts.end() ? 0 : it->second;
}

void LoopbackHttpServer::stop() {
  State& s = *state_;
  if (s.stopping.exchange(true)) return;
  if (s.stopPipe[1] >= 0) {
    char byte = 0;
    (void)!::write(s.stopPipe[1], &byte, 1);
  }
  if (s.acceptor.joinable()) s.acceptor.join();
  // No new worker starts once the acceptor has ended.
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    workers.swap(s.workers);
  }
  for (auto& worker : workers) worker.join();
  for (int fd : {s.listener, s.stopPipe[0], s.stopPipe[1]}) {
    if (fd >= 0) ::close(fd);
  }
  s.listener = s.stopPipe[0] = s.stopPipe[1] = -1;
}

}  // namespace platform::network
