#include "platform/network/SystemReachabilitySource.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

namespace platform::network {

namespace {
struct EventFd {
  int fd = ::eventfd(0, EFD_CLOEXEC);
  ~EventFd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

struct SystemReachabilitySource::State : std::enable_shared_from_this<State> {
  bool forcePolling = false;
  std::chrono::milliseconds pollInterval{2000};

  std::mutex mutex;
  std::map<uint64_t, std::function<void()>> observers;
  uint64_t nextId = 1;
  std::thread thread;
  // Shared with the watcher thread, which may outlive a stop (see
  // stopWatcher), so it is closed by whichever lets go last.
  std::shared_ptr<EventFd> stopEvent;
  std::atomic<bool> netlink{false};

  void notifyAll() {
    std::vector<std::function<void()>> callbacks;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (const auto& [id, fn] : observers) callbacks.push_back(fn);
    }
    for (const auto& fn : callbacks) fn();
  }

  static int openNetlink() {
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Reads every pending message; true when one of them was a change event.
  static bool drainNetlink(int fd) {
    bool changed = false;
    char buffer[16384];
    for (;;) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0) {
        // An overrun drops events: treat it as a change.
        if (errno == ENOBUFS) changed = true;
        if (errno == EINTR || errno == ENOBUFS) continue;
        return changed;
      }
      if (n == 0) return changed;
      int len = static_cast<int>(n);
      for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, static_cast<unsigned>(len));
           h = NLMSG_NEXT(h, len)) {
        switch (h->nlmsg_type) {
          case RTM_NEWLINK:
          case RTM_DELLINK:
          case RTM_NEWADDR:
          case RTM_DELADDR:
          case RTM_NEWROUTE:
          case RTM_DELROUTE:
            changed = true;
            break;
          default:
            break;
        }
      }
    }
  }

  void run(int stop, int netlinkFd) {
    auto last = netlinkFd >= 0 ? std::nullopt : readNetworkSnapshot();
    for (;;) {
      pollfd fds[2] = {{stop, POLLIN, 0}, {netlinkFd, POLLIN, 0}};
      int timeout = netlinkFd >= 0 ? -1 : static_cast<int>(pollInterval.count());
      int rc = ::poll(fds, netlinkFd >= 0 ? 2 : 1, timeout);
      if (rc < 0 && errno != EINTR) break;
      if (fds[0].revents) break;
      bool changed = false;
      if (netlinkFd >= 0) {
        if (fds[1].revents & POLLIN) changed = drainNetlink(netlinkFd);
      } else {
        auto now = readNetworkSnapshot();
        changed = now != last;
        last = std::move(now);
      }
      if (changed) notifyAll();
    }
    if (netlinkFd >= 0) ::close(netlinkFd);
  }

  bool startWatcherLocked() {
    if (thread.joinable()) return true;
    auto event = std::make_shared<EventFd>();
    if (event->fd < 0) return false;
    stopEvent = event;
    int netlinkFd = forcePolling ? -1 : openNetlink();
    netlink = netlinkFd >= 0;
    // The thread keeps the state alive until it has seen the stop event.
    thread = std::thread([self = shared_from_this(), event, netlinkFd] { self->run(event->fd, netlinkFd); });
    return true;
  }

  void stopWatcher() {
    std::thread t;
    std::shared_ptr<EventFd> event;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!thread.joinable()) return;
      t = std::move(thread);
      event = std::move(stopEvent);
      netlink = false;
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(event->fd, &one, sizeof one);
    if (t.get_id() == std::this_thread::get_id()) {
      // The last observer went away from inside a change callback: the
      // thread ends by itself once the callback returns.
      t.detach();
    } else {
      t.join();
    }
  }
};

std::shared_ptr<SystemReachabilitySource> SystemReachabilitySource::create(bool forcePolling,
                                                                           std::chrono::milliseconds pollInterval) {
  return std::shared_ptr<SystemReachabilitySource>(new SystemReachabilitySource(forcePolling, pollInterval));
}

SystemReachabilitySource::SystemReachabilitySource(bool forcePolling, std::chrono::milliseconds pollInterval)
    : state_(std::make_shared<State>()) {
  state_->forcePolling = forcePolling;
  state_->pollInterval = pollInterval;
}

SystemReachabilitySource::~SystemReachabilitySource() { state_->stopWatcher(); }

std::optional<uint32_t> SystemReachabilitySource::flags(const ReachabilityEndpoint& endpoint) {
  auto snapshot = readNetworkSnapshot();
  if (!snapshot) return std::nullopt;
  return evaluateReachability(*snapshot, endpoint);
}

std::shared_ptr<void> SystemReachabilitySource::observeChanges(std::function<void()> onChange) {
  uint64_t id;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->startWatcherLocked()) return nullptr;
    id = state_->nextId++;
    state_->observers.emplace(id, std::move(onChange));
  }
  std::weak_ptr<State> weak = state_;
  return std::shared_ptr<void>(new char(0), [weak, id](void* p) {
    delete static_cast<char*>(p);
    auto state = weak.lock();
    if (!state) return;
    bool last;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->observers.erase(id);
      last = state->observers.empty();
    }
    if (last) state->stopWatcher();
  });
}

bool SystemReachabilitySource::usingNetlink() const { return state_->netlink; }

namespace {
std::mutex& defaultSourceMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ReachabilitySource>& defaultSourceSlot() {
  static std::shared_ptr<ReachabilitySource> slot;
  return slot;
}
}  // namespace

std::shared_ptr<ReachabilitySource> defaultReachabilitySource() {
  std::lock_guard<std::mutex> lock(defaultSourceMutex());
  auto& slot = defaultSourceSlot();
  if (!slot) slot = SystemReachabilitySource::create();
  return slot;
}

void setDefaultReachabilitySourceForTesting(std::shared_ptr<ReachabilitySource> source) {
  std::lock_guard<std::mutex> lock(defaultSourceMutex());
  defaultSourceSlot() = std::move(source);
}

}  // namespace platform::network
