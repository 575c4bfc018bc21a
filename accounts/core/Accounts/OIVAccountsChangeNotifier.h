#pragma once

// The cross-process "accounts did change" notification with its 64-bit
// state: a small state file that every process of the user watches with
// inotify. A post bumps a sequence number next to the state, so a watcher
// can tell when posts were coalesced and the state no longer names the
// poster of each of them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"

inline constexpr char kOIVAccountsDidChangeNotificationName[] =
    "com.zintra.tanbrel.OIVAccountsServiceImpl.ipc.accountsdidchange";

class OIVAccountsChangeNotifier {
 public:
  // |state|: the state at delivery. |coalesced|: other posts happened since
  // the last delivery, so |state| need not name every poster.
  using Handler = std::function<void(uint64_t state, bool coalesced)>;

  virtual ~OIVAccountsChangeNotifier() = default;
  // Sets the state and notifies every registered handler (in every process).
  virtual std::optional<Error> post(uint64_t state) = 0;
  // The current state (0 when never posted).
  virtual uint64_t state() = 0;
  // |handler| runs on |queue| for each post seen. The registration lasts as
  // long as the returned object.
  virtual std::shared_ptr<void> registerHandler(platform::dispatch::QueuePtr queue, Handler handler) = 0;
};

// The notification |name| as the file |directory|/|name|. Default directory:
// <data root>/notify.
std::shared_ptr<OIVAccountsChangeNotifier> OIVMakeFileChangeNotifier(
    std::optional<std::filesystem::path> directory = std::nullopt,
    std::string name = kOIVAccountsDidChangeNotificationName);

// A value that differs between live service instances of all processes
// (process id in the high half, a per-process counter in the low half).
uint64_t OIVMakeInstanceNotificationState();
