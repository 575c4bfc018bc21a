#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"

namespace platform::storage {

// Names of the process-wide notifications the application shell posts.
inline constexpr char kApplicationWillTerminateNotification[] = "ApplicationWillTerminateNotification";
inline constexpr char kApplicationDidEnterBackgroundNotification[] = "ApplicationDidEnterBackgroundNotification";
inline constexpr char kApplicationWillEnterForegroundNotification[] = "ApplicationWillEnterForegroundNotification";
inline constexpr char kApplicationDidReceiveMemoryWarningNotification[] =
    "ApplicationDidReceiveMemoryWarningNotification";

struct Notification {
  std::string name;
  // The poster; observers may filter on its address.
  std::shared_ptr<void> object;
  std::map<std::string, std::any> userInfo;
};

// Keeps an observation alive: the centre holds observers only weakly, so an
// observation ends when its last token reference goes (or on remove()).
// A callback already running on another thread may still finish after that;
// callbacks should capture their owner weakly.
class NotificationObserver {
 public:
  virtual ~NotificationObserver() = default;
};
using NotificationObserverToken = std::shared_ptr<NotificationObserver>;

// Posts named notifications to the observers registered for that name (or
// for every name). Delivery is synchronous on the posting thread, unless the
// observer named a queue, in which case it is queued there. No lock is held
// while an observer runs, so observers may add or remove observers.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  // The process-wide centre.
  static NotificationCenter& defaultCenter();

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // |name| empty observes every name; |sender| non-null observes only
  // notifications whose object has that address.
  [[nodiscard]] NotificationObserverToken addObserver(std::string_view name, const void* sender,
                                                      dispatch::QueuePtr queue, Handler handler);
  void removeObserver(const NotificationObserverToken& token);

  void post(const Notification& notification);
  void post(std::string_view name, std::shared_ptr<void> object = nullptr,
            std::map<std::string, std::any> userInfo = {});

  // Live observers (for tests and diagnostics).
  size_t observerCount();

 private:
  struct Entry;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Entry>> entries_;
};

}  // namespace platform::storage
