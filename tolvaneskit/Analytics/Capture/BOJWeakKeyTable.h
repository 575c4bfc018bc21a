#pragma once

// A table from weakly held keys to values (the capture's frame observers):
// an entry whose key went away no longer counts and is dropped on the next
// change.
// Threading: none; the owner serialises access.

#include <map>
#include <memory>
#include <optional>

template <class Key, class Value>
class BOJWeakKeyTable {
 public:
  void setObject(Value value, const std::shared_ptr<Key>& key) {
    purge();
    entries_[std::weak_ptr<Key>(key)] = std::move(value);
  }
  void removeObjectForKey(const std::shared_ptr<Key>& key) {
    entries_.erase(std::weak_ptr<Key>(key));
    purge();
  }
  std::optional<Value> objectForKey(const std::shared_ptr<Key>& key) const {
    auto it = entries_.find(std::weak_ptr<Key>(key));
    if (it == entries_.end() || it->first.expired()) return std::nullopt;
    return it->second;
  }
  // True when no live key is left.
  bool isEmpty() const {
    for (const auto& [key, value] : entries_) {
      if (!key.expired()) return false;
    }
    return true;
  }

 private:
  void purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      it = it->first.expired() ? entries_.erase(it) : std::next(it);
    }
  }

  std::map<std::weak_ptr<Key>, Value, std::owner_less<std::weak_ptr<Key>>> entries_;
};
