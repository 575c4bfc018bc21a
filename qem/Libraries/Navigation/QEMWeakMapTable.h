#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// A map with weak keys and weak values, compared by object identity. An
// entry whose key or value has gone away no longer answers.
template <typename Key, typename Value>
class QEMWeakMapTable {
 public:
  std::shared_ptr<Value> objectForKey(const std::shared_ptr<Key>& key) const {
    if (!key) return nullptr;
    for (const auto& [k, v] : entries_) {
      if (sameObject(k, key)) return v.lock();
    }
    return nullptr;
  }

  void setObject(const std::shared_ptr<Value>& value, const std::shared_ptr<Key>& key) {
    if (!key) return;
    prune();
    if (!value) {
      removeObjectForKey(key);
      return;
    }
    for (auto& [k, v] : entries_) {
      if (sameObject(k, key)) {
        v = value;
        return;
      }
    }
    entries_.emplace_back(key, value);
  }

  void removeObjectForKey(const std::shared_ptr<Key>& key) {
    std::erase_if(entries_, [&](const auto& e) { return e.first.expired() || sameObject(e.first, key); });
  }

  // Live entries.
  size_t count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
      return !e.first.expired() && !e.second.expired();
    }));
  }

 private:
  static bool sameObject(const std::weak_ptr<Key>& a, const std::shared_ptr<Key>& b) {
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
  }
  void prune() {
    std::erase_if(entries_, [](const auto& e) { return e.first.expired() || e.second.expired(); });
  }

  std::vector<std::pair<std::weak_ptr<Key>, std::weak_ptr<Value>>> entries_;
};
