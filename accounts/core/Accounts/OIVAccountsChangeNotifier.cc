#include "accounts/core/Accounts/OIVAccountsChangeNotifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <mutex>
#include <thread>

#include "app/Logging/EUKLog.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/FileLock.h"

namespace {

constexpr char kErrorDomain[] = "com.zintra.tanbrel.OIVAccountsServiceImpl.ipc";

struct Record {
  uint64_t sequence = 0;
  uint64_t state = 0;
};

// "<sequence> <state>\n"; a missing file is the zero record.
std::optional<Record> readRecord(const std::filesystem::path& file) {
  std::string text;
  std::error_code error = platform::storage::readFile(file, text, 4096);
  if (error == std::errc::no_such_file_or_directory) return Record{};
  if (error) return std::nullopt;
  Record record;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  auto first = std::from_chars(p, end, record.sequence);
  if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return std::nullopt;
  auto second = std::from_chars(first.ptr + 1, end, record.state);
  if (second.ec != std::errc()) return std::nullopt;
  return record;
}

class Registration {
 public:
  Registration(std::filesystem::path directory, std::string name, platform::dispatch::QueuePtr queue,
               OIVAccountsChangeNotifier::Handler handler)
      : directory_(std::move(directory)), name_(std::move(name)), queue_(std::move(queue)), handler_(std::move(handler)) {
    auto record = readRecord(directory_ / name_);
    lastSequence_ = record ? record->sequence : 0;
    inotifyFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
      EUK_LOG_ERROR("Cannot watch the accounts change notification in %@", directory_.string());
      return;
    }
    if (inotify_add_watch(inotifyFd_, directory_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
      EUK_LOG_ERROR("Cannot watch the accounts change notification in %@", directory_.string());
      return;
    }
    thread_ = std::thread([this] { watch(); });
  }

  ~Registration() {
    if (stopPipe_[1] >= 0) {
      char byte = 1;
      (void)!write(stopPipe_[1], &byte, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : {inotifyFd_, stopPipe_[0], stopPipe_[1]}) {
      if (fd >= 0) close(fd);
    }
  }

 private:
  void watch() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      bool ours = false;
      for (;;) {
        ssize_t length = read(inotifyFd_, buffer, sizeof buffer);
        if (length <= 0) break;
        for (char* p = buffer; p < buffer + length;) {
          auto* event = reinterpret_cast<inotify_event*>(p);
          if (event->len > 0 && name_ == event->name) ours = true;
          p += sizeof(inotify_event) + event->len;
        }
      }
      if (ours) deliver();
    }
  }

  void deliver() {
    auto record = readRecord(directory_ / name_);
    if (!record || record->sequence == lastSequence_) return;
    bool coalesced = record->sequence != lastSequence_ + 1;
    lastSequence_ = record->sequence;
    auto handler = handler_;
    uint64_t state = record->state;
    queue_->async([handler, state, coalesced] { handler(state, coalesced); });
  }

  const std::filesystem::path directory_;
  const std::string name_;
  const platform::dispatch::QueuePtr queue_;
  const OIVAccountsChangeNotifier::Handler handler_;
  uint64_t lastSequence_ = 0;  // watcher thread only (after construction)
  int inotifyFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
};

class FileChangeNotifier final : public OIVAccountsChangeNotifier {
 public:
  FileChangeNotifier(std::filesystem::path directory, std::string name)
      : directory_(std::move(directory)), name_(std::move(name)) {
    platform::storage::createPrivateDirectories(directory_);
  }

  std::optional<Error> post(uint64_t state) override {
    std::error_code error;
    auto lock = platform::storage::FileLock::acquire(directory_ / (name_ + ".lock"),
                                                     platform::storage::FileLock::Mode::Exclusive, &error);
    if (!lock) return Error(kErrorDomain, error.value() ? error.value() : 1);
    auto record = readRecord(directory_ / name_);
    // A damaged record restarts the sequence; watchers then see a jump and
    // treat the post as coming from someone else, which is safe.
    uint64_t sequence = (record ? record->sequence : 0) + 1;
    std::string text = std::to_string(sequence) + " " + std::to_string(state) + "\n";
    error = platform::storage::writeFileAtomically(directory_ / name_, text, 0600);
    if (error) return Error(kErrorDomain, error.value());
    return std::nullopt;
  }

  uint64_t state() override {
    auto record = readRecord(directory_ / name_);
    return record ? record->state : 0;
  }

  std::shared_ptr<void> registerHandler(platform::dispatch::QueuePtr queue, Handler handler) override {
    if (!queue || !handler) return nullptr;
    return std::make_shared<Registration>(directory_, name_, std::move(queue), std::move(handler));
  }

 private:
  const std::filesystem::path directory_;
  const std::string name_;
};

}  // namespace

std::shared_ptr<OIVAccountsChangeNotifier> OIVMakeFileChangeNotifier(std::optional<std::filesystem::path> directory,
                                                                     std::string name) {
  std::filesystem::path dir = directory ? *directory : platform::storage::dataRoot() / "notify";
  if (!platform::storage::isPlainFileName(name)) return nullptr;
  return std::make_shared<FileChangeNotifier>(std::move(dir), std::move(name));
}

uint64_t OIVMakeInstanceNotificationState() {
  static std::atomic<uint32_t> counter{0};
  return (static_cast<uint64_t>(static_cast<uint32_t>(getpid())) << 32) | (++counter);
}
