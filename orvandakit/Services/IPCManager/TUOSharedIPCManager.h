#pragma once

// The app's end of the message ports it shares with its broadcast
// extension: one Unix sequenced-packet socket per (app group, port), named
// "<app group>.<port>" in a private directory ($XDG_RUNTIME_DIR/orvanda, or
// $ORVANDA_HOME when XDG_RUNTIME_DIR is unset; the directory 0700, the
// socket 0600). Only processes of the same user may connect (checked on
// every connection); each record is one TUOSharedIPCMessage. Malformed,
// oversized and unsubscribed messages are dropped with a log line.
// Threading: any thread may subscribe or close; each port reads on its own
// thread and runs handlers on the delivery queue (the main queue by
// default), in arrival order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"

inline constexpr const char* kTUOSharedIPCManagerErrorDomain = "TUOSharedIPCManagerErrorDomain";

class TUOSharedIPCManager {
 public:
  enum ErrorCode : long {
    kInvalidPortName = 1,
    kPortCreationFailed = 2,
  };
  // A message larger than this is refused without being read whole.
  static constexpr size_t kMaxMessageBytes = (size_t{64} << 20) + 4096;

  using Handler = std::function<void(const std::vector<uint8_t>& payload)>;

  explicit TUOSharedIPCManager(std::optional<std::filesystem::path> socketDirectory = std::nullopt,
                               platform::dispatch::QueuePtr deliveryQueue = nullptr);
  ~TUOSharedIPCManager();
  TUOSharedIPCManager(const TUOSharedIPCManager&) = delete;
  TUOSharedIPCManager& operator=(const TUOSharedIPCManager&) = delete;

  static std::filesystem::path defaultSocketDirectory();
  // Null for names that are not plain file names or a path too long for a
  // socket address.
  static std::optional<std::filesystem::path> socketPath(const std::filesystem::path& directory,
                                                         const std::string& appGroup, const std::string& port);

  // Opens the port on first use, then adds |handler| for |messageName|.
  // False (and |error| set) when the port cannot be created.
  bool addSubscriber(const std::string& messageName, const std::string& appGroup, const std::string& port,
                     std::unique_ptr<Error>* error, Handler handler);
  // Stops reading, drops the port's subscriptions and removes its socket.
  void closePort(const std::string& appGroup, const std::string& port);

  const std::filesystem::path& socketDirectory() const { return directory_; }

 private:
  class Port;
  std::filesystem::path directory_;
  platform::dispatch::QueuePtr deliveryQueue_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Port>> ports_;
};

// The sending end, as the broadcast extension uses it (and tests).
class TUOSharedIPCSender {
 public:
  // Connects to the port's socket; null when nothing listens there.
  static std::unique_ptr<TUOSharedIPCSender> connect(const std::filesystem::path& directory,
                                                     const std::string& appGroup, const std::string& port);
  ~TUOSharedIPCSender();
  bool send(const std::string& messageName, std::span<const uint8_t> payload);
  // Sends raw bytes as one record, for checking how the reader treats them.
  bool sendRaw(std::span<const uint8_t> record);

 private:
  explicit TUOSharedIPCSender(int fd) : fd_(fd) {}
  int fd_;
};
