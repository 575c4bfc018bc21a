#include "orvandakit/Services/IPCManager/TUOSharedIPCManager.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCMessage.h"
#include "platform/storage/DataRoot.h"

namespace fs = std::filesystem;

namespace {

// A broadcast extension is one process; a few connections cover restarts.
constexpr size_t kMaxConnections = 8;
constexpr int kReceiveBufferBytes = 8 << 20;

Error ipcError(long code, const std::string& why) {
  return Error(kTUOSharedIPCManagerErrorDomain, code, Error::UserInfo{{kErrorDebugDescriptionKey, why}});
}

bool isPortNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

bool isPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 64) return false;
  for (char c : name) {
    if (!isPortNameCharacter(c)) return false;
  }
  return true;
}

// The socket directory exists, is ours, and only we can enter it.
bool preparePrivateDirectory(const fs::path& dir) {
  if (!platform::storage::createPrivateDirectories(dir)) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

bool fillAddress(const fs::path& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

class TUOSharedIPCManager::Port : public std::enable_shared_from_this<Port> {
 public:
  Port(fs::path path, platform::dispatch::QueuePtr queue) : path_(std::move(path)), queue_(std::move(queue)) {}
  ~Port() { close(); }

  bool open(std::string* why) {
    listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sockaddr_un address{};
    if (listenFd_ < 0 || wakeFd_ < 0 || !fillAddress(path_, &address)) return (*why = "socket", false);
    ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    // A socket left by an earlier run of the app is stale: this process
    // owns the port now.
    ::unlink(path_.c_str());
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      return (*why = std::string("bind: ") + std::strerror(errno), false);
    }
    if (::chmod(path_.c_str(), 0600) != 0 || ::listen(listenFd_, 4) != 0) {
      return (*why = std::string("listen: ") + std::strerror(errno), false);
    }
    thread_ = std::thread([self = shared_from_this()] { self->readLoop(); });
    return true;
  }

  void addHandler(const std::string& name, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[name].push_back(std::move(handler));
  }

  void close() {
    if (closed_.exchange(true)) return;
    if (wakeFd_ >= 0) {
      const uint64_t one = 1;
      (void)!::write(wakeFd_, &one, sizeof one);
    }
    if (thread_.joinable()) {
      if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
      } else {
        thread_.join();
      }
    }
    for (int fd : {listenFd_, wakeFd_}) {
      if (fd >= 0) ::close(fd);
    }
    listenFd_ = wakeFd_ = -1;
    ::unlink(path_.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.clear();
  }

 private:
  void readLoop() {
    std::vector<int> clients;
    while (!closed_) {
      std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
      for (int fd : clients) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents) break;
      std::vector<int> open;
      for (size_t i = 2; i < fds.size(); ++i) {
        const bool keep = !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || readRecord(fds[i].fd);
        if (keep) {
          open.push_back(fds[i].fd);
        } else {
          ::close(fds[i].fd);
        }
      }
      clients = std::move(open);
      if (fds[1].revents & POLLIN) acceptClient(&clients);
    }
    for (int fd : clients) ::close(fd);
  }

  void acceptClient(std::vector<int>* clients) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
      EUK_LOG_ERROR("TUOSharedIPCManager: refused a connection from another user.");
      ::close(fd);
      return;
    }
    if (clients->size() >= kMaxConnections) {
      EUK_LOG_ERROR("TUOSharedIPCManager: refused a connection, too many open.");
      ::close(fd);
      return;
    }
    clients->push_back(fd);
  }

  // False when the connection is finished.
  bool readRecord(int fd) {
    const ssize_t size = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (size <= 0) return size < 0 && (errno == EAGAIN || errno == EINTR);
    if (static_cast<size_t>(size) > kMaxMessageBytes) {
      uint8_t discard = 0;
      (void)::recv(fd, &discard, 1, MSG_DONTWAIT);
      EUK_LOG_ERROR("TUOSharedIPCManager: dropped a message of %ld bytes, larger than allowed.",
                    static_cast<long>(size));
      return true;
    }
    std::vector<uint8_t> record(static_cast<size_t>(size));
    const ssize_t got = ::recv(fd, record.data(), record.size(), MSG_DONTWAIT);
    if (got != size) return got < 0 && errno == EAGAIN;
    auto message = TUOSharedIPCMessage::decode(record);
    if (!message) {
      EUK_LOG_ERROR("TUOSharedIPCManager: dropped a malformed message of %ld bytes.", static_cast<long>(size));
      return true;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!handlers_.count(message->name)) {
        EUK_LOG_ERROR("TUOSharedIPCManager: dropped a message without subscriber (name of %ld bytes).",
                      static_cast<long>(message->name.size()));
        return true;
      }
    }
    queue_->async([weak = weak_from_this(), message = std::move(*message)] {
      auto self = weak.lock();
      if (!self || self->closed_) return;
      std::vector<Handler> handlers;
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        auto it = self->handlers_.find(message.name);
        if (it != self->handlers_.end()) handlers = it->second;
      }
      for (auto& handler : handlers) handler(message.payload);
    });
    return true;
  }

  const fs::path path_;
  const platform::dispatch::QueuePtr queue_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
  std::atomic<bool> closed_{false};
  std::mutex mutex_;
  std::map<std::string, std::vector<Handler>> handlers_;
};

TUOSharedIPCManager::TUOSharedIPCManager(std::optional<fs::path> socketDirectory,
                                         platform::dispatch::QueuePtr deliveryQueue)
    : directory_(socketDirectory ? std::move(*socketDirectory) : defaultSocketDirectory()),
      deliveryQueue_(deliveryQueue ? std::move(deliveryQueue) : platform::dispatch::DispatchQueue::main()) {}

TUOSharedIPCManager::~TUOSharedIPCManager() {
  std::map<std::string, std::shared_ptr<Port>> ports;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ports.swap(ports_);
  }
  for (auto& [name, port] : ports) port->close();
}

fs::path TUOSharedIPCManager::defaultSocketDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return fs::path(runtime) / "orvanda";
  return platform::storage::dataRoot() / "ipc";
}

std::optional<fs::path> TUOSharedIPCManager::socketPath(const fs::path& directory, const std::string& appGroup,
                                                        const std::string& port) {
  if (!isPlainName(appGroup) || !isPlainName(port)) return std::nullopt;
  fs::path path = directory / (appGroup + "." + port);
  sockaddr_un address{};
  if (!fillAddress(path, &address)) return std::nullopt;
  return path;
}

bool TUOSharedIPCManager::addSubscriber(const std::string& messageName, const std::string& appGroup,
                                        const std::string& port, std::unique_ptr<Error>* error, Handler handler) {
  auto fail = [&](long code, const std::string& why) {
    if (error) *error = std::make_unique<Error>(ipcError(code, why));
    return false;
  };
  auto path = socketPath(directory_, appGroup, port);
  if (!path) return fail(kInvalidPortName, "port name is not a plain name");
  std::lock_guard<std::mutex> lock(mutex_);
  auto& slot = ports_[path->filename().string()];
  if (!slot) {
    if (!preparePrivateDirectory(directory_)) {
      ports_.erase(path->filename().string());
      return fail(kPortCreationFailed, "socket directory is not private");
    }
    auto created = std::make_shared<Port>(*path, deliveryQueue_);
    std::string why;
    if (!created->open(&why)) {
      created->close();
      ports_.erase(path->filename().string());
      return fail(kPortCreationFailed, why);
    }
    slot = std::move(created);
  }
  slot->addHandler(messageName, std::move(handler));
  return true;
}

void TUOSharedIPCManager::closePort(const std::string& appGroup, const std::string& port) {
  auto path = socketPath(directory_, appGroup, port);
  if (!path) return;
  std::shared_ptr<Port> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = ports_.find(path->filename().string());
    if (it == ports_.end()) return;
    closing = std::move(it->second);
    ports_.erase(it);
  }
  closing->close();
}

std::unique_ptr<TUOSharedIPCSender> TUOSharedIPCSender::connect(const fs::path& directory, const std::string& appGroup,
                                                                const std::string& port) {
  auto path = TUOSharedIPCManager::socketPath(directory, appGroup, port);
  sockaddr_un address{};
  if (!path || !fillAddress(*path, &address)) return nullptr;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  const int sendBuffer = kReceiveBufferBytes;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TUOSharedIPCSender>(new TUOSharedIPCSender(fd));
}

TUOSharedIPCSender::~TUOSharedIPCSender() { ::close(fd_); }

bool TUOSharedIPCSender::send(const std::string& messageName, std::span<const uint8_t> payload) {
  return sendRaw(TUOSharedIPCMessage{messageName, {payload.begin(), payload.end()}}.encoded());
}

bool TUOSharedIPCSender::sendRaw(std::span<const uint8_t> record) {
  const ssize_t sent = ::send(fd_, record.data(), record.size(), MSG_NOSIGNAL);
  return sent == static_cast<ssize_t>(record.size());
}
