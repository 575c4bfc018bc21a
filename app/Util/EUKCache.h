#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What every cache offers, whatever it keeps: string keys, values of type
// |Value|. (The platform's initWithCacheSize: is each cache's own factory.)
template <typename Value>
class EUKCache {
 public:
  virtual ~EUKCache() = default;
  virtual void flush() = 0;
  virtual std::optional<Value> objectForKey(const std::string& key) = 0;
  virtual void setObject(const Value& object, const std::string& key) = 0;
  virtual void removeObjectForKey(const std::string& key) = 0;
  virtual void removeAllObjects() = 0;
  virtual std::vector<std::string> allKeys() = 0;
  virtual uint64_t cacheSize() = 0;
  virtual uint64_t count() = 0;
};
