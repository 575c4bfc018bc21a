#pragma once

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Util/EUKCache.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/storage/PropertyValue.h"

// An in-memory cache of at most cacheSize() entries that evicts the least
// recently used (reads and stores both count as use). On a memory warning it
// keeps only the 40 most recently used entries, or none when it holds 100 or
// fewer. Values are copied in and out, so a shared_ptr value shares its
// object. Every operation takes the cache's lock.
template <typename Value>
class EUKLRUCache : public EUKCache<Value>, public std::enable_shared_from_this<EUKLRUCache<Value>> {
 public:
  using Ptr = std::shared_ptr<EUKLRUCache>;
  static constexpr uint64_t kDefaultCacheSize = 40;
  static constexpr size_t kMemoryWarningKeepCount = 40;
  static constexpr size_t kMemoryWarningEmptyAtOrBelow = 100;

  static Ptr create() { return initWithCacheSize(kDefaultCacheSize); }
  static Ptr initWithCacheSize(uint64_t size) {
    Ptr cache(new EUKLRUCache(size));
    std::weak_ptr<EUKLRUCache> weak = cache;
    cache->memoryWarning_ = platform::storage::NotificationCenter::defaultCenter().addObserver(
        platform::storage::kApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr,
        [weak](const platform::storage::Notification&) {
          if (auto self = weak.lock()) self->didReceiveMemoryWarning();
        });
    return cache;
  }

  std::optional<Value> objectForKey(const std::string& key) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    touch(key);
    return it->second;
  }

  void setObject(const Value& object, const std::string& key) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cache_.insert_or_assign(key, object);
    touch(key);
    prune();
  }

  void removeObjectForKey(const std::string& key) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cache_.erase(key);
    std::erase(access_, key);
  }

  void flush() override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cache_.clear();
    access_.clear();
  }
  void removeAllObjects() override { flush(); }

  std::vector<std::string> allKeys() override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> keys;
    for (const auto& [key, value] : cache_) keys.push_back(key);
    return keys;
  }
  uint64_t cacheSize() override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return cacheSize_;
  }
  uint64_t count() override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return cache_.size();
  }
  // Least recently used first.
  std::vector<std::string> accessOrder() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return {access_.begin(), access_.end()};
  }

  std::string description() {
    char text[96];
    std::snprintf(text, sizeof text, "<EUKLRUCache: %p> %" PRIu64 "/%" PRIu64, static_cast<void*>(this), count(),
                  cacheSize());
    return text;
  }

  void didReceiveMemoryWarning() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    size_t keep = access_.size() <= kMemoryWarningEmptyAtOrBelow ? 0 : kMemoryWarningKeepCount;
    evictOldest(access_.size() - keep);
  }

  // A new cache with the same entries (values copied, so shared objects stay
  // shared), order and size.
  Ptr copy() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Ptr other = create();
    other->access_ = access_;
    other->cache_ = cache_;
    other->cacheSize_ = cacheSize_;
    return other;
  }

  // Archive: {"kEUKLRUCacheAccessKey": [keys, least recent first],
  // "kEUKLRUCacheCacheKey": {key: encoded value}, "kEUKLRUCacheCacheSizeKey":
  // size}.
  platform::storage::PropertyValue archive(
      const std::function<platform::storage::PropertyValue(const Value&)>& encodeValue) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    platform::storage::PropertyDictionary entries;
    for (const auto& [key, value] : cache_) entries.emplace(key, encodeValue(value));
    return platform::storage::PropertyValue(platform::storage::PropertyDictionary{
        {kAccessKey, platform::storage::PropertyValue::stringArray({access_.begin(), access_.end()})},
        {kCacheKey, platform::storage::PropertyValue(std::move(entries))},
        {kCacheSizeKey, platform::storage::PropertyValue(static_cast<long long>(cacheSize_))},
    });
  }

  // nullptr unless the archive has the three members with the right types,
  // every value decodes, and the access list names each entry exactly once.
  static Ptr unarchive(const platform::storage::PropertyValue& archive,
                       const std::function<std::optional<Value>(const platform::storage::PropertyValue&)>& decodeValue) {
    const auto* root = archive.asDictionary();
    if (!root || root->size() != 3 || !root->count(kAccessKey) || !root->count(kCacheKey) || !root->count(kCacheSizeKey)) {
      return nullptr;
    }
    auto size = root->at(kCacheSizeKey).asInteger();
    auto order = root->at(kAccessKey).asStringArray();
    const auto* entries = root->at(kCacheKey).asDictionary();
    if (!size || *size < 0 || !order || !entries || order->size() != entries->size()) return nullptr;
    Ptr cache = initWithCacheSize(static_cast<uint64_t>(*size));
    for (const auto& key : *order) {
      auto it = entries->find(key);
      if (it == entries->end() || cache->cache_.count(key)) return nullptr;
      auto value = decodeValue(it->second);
      if (!value) return nullptr;
      cache->cache_.emplace(key, std::move(*value));
      cache->access_.push_back(key);
    }
    return cache;
  }

 private:
  static constexpr char kAccessKey[] = "kEUKLRUCacheAccessKey";
  static constexpr char kCacheKey[] = "kEUKLRUCacheCacheKey";
  static constexpr char kCacheSizeKey[] = "kEUKLRUCacheCacheSizeKey";

  explicit EUKLRUCache(uint64_t size) : cacheSize_(size) {}

  void touch(const std::string& key) {
    if (!access_.empty() && access_.back() == key) return;
    std::erase(access_, key);
    access_.push_back(key);
  }

  void prune() {
    if (cache_.size() < cacheSize_ && access_.size() < cacheSize_) return;
    if (access_.size() > cacheSize_) evictOldest(access_.size() - cacheSize_);
  }

  void evictOldest(size_t n) {
    for (size_t i = 0; i < n && !access_.empty(); ++i) {
      cache_.erase(access_.front());
      access_.pop_front();
    }
  }

  std::recursive_mutex mutex_;
  std::list<std::string> access_;
  std::unordered_map<std::string, Value> cache_;
  uint64_t cacheSize_;
  platform::storage::NotificationObserverToken memoryWarning_;
};
