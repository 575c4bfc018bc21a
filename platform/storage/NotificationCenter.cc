#include "platform/storage/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace platform::storage {

struct NotificationCenter::Entry : NotificationObserver {
  std::string name;
  const void* sender = nullptr;
  dispatch::QueuePtr queue;
  Handler handler;
  std::atomic<bool> removed{false};
};

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observers may outlive static destruction order.
  static NotificationCenter* center = new NotificationCenter();
  return *center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationObserverToken NotificationCenter::addObserver(std::string_view name, const void* sender,
                                                          dispatch::QueuePtr queue, Handler handler) {
  auto entry = std::make_shared<Entry>();
  entry->name = std::string(name);
  entry->sender = sender;
  entry->queue = std::move(queue);
  entry->handler = std::move(handler);
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& w) { return w.expired(); }),
                 entries_.end());
  entries_.push_back(entry);
  return entry;
}

void NotificationCenter::removeObserver(const NotificationObserverToken& token) {
  if (!token) return;
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const auto& w) {
                                  auto e = w.lock();
                                  if (e && e.get() == token.get()) e->removed = true;
                                  return !e || e.get() == token.get();
                                }),
                 entries_.end());
}

void NotificationCenter::post(const Notification& notification) {
  // Held weakly until each one's turn, so an observer that an earlier one
  // removes is not called.
  std::vector<std::weak_ptr<Entry>> targets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& weak : entries_) {
      auto entry = weak.lock();
      if (!entry) continue;
      if (!entry->name.empty() && entry->name != notification.name) continue;
      if (entry->sender && entry->sender != notification.object.get()) continue;
      targets.push_back(weak);
    }
  }
  for (const auto& weak : targets) {
    auto entry = weak.lock();
    if (!entry || entry->removed) continue;
    if (entry->queue) {
      entry->queue->async([weak, notification] {
        auto e = weak.lock();
        if (e && !e->removed) e->handler(notification);
      });
    } else {
      entry->handler(notification);
    }
  }
}

void NotificationCenter::post(std::string_view name, std::shared_ptr<void> object,
                              std::map<std::string, std::any> userInfo) {
  post(Notification{std::string(name), std::move(object), std::move(userInfo)});
}

size_t NotificationCenter::observerCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& w) { return !w.expired(); }));
}

}  // namespace platform::storage
