#pragma once

// Values the media connection keeps across calls ("tls_fallback_used",
// "last_used_network_type"). The medium is the implementation's.
// Threading: signalling thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform::storage {
class UserDefaults;
}

namespace stennic {

class KeyValueStoreInterface {
 public:
  virtual ~KeyValueStoreInterface() = default;
  virtual void SetBool(const std::string& key, bool value) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  // Empty when absent or of the other type.
  virtual std::optional<bool> GetBool(const std::string& key) const = 0;
  virtual std::optional<int> GetInt(const std::string& key) const = 0;
  virtual void Remove(const std::string& key) = 0;
};

// Lives as long as the object: for one process, and for tests.
class InMemoryKeyValueStore : public KeyValueStoreInterface {
 public:
  void SetBool(const std::string& key, bool value) override { values_[key] = value; }
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  std::optional<bool> GetBool(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<bool>(it->second)) return std::nullopt;
    return std::get<bool>(it->second);
  }
  std::optional<int> GetInt(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
  }
  void Remove(const std::string& key) override { values_.erase(key); }

 private:
  std::map<std::string, std::variant<bool, int>> values_;
};

// A user-defaults suite: the values outlive the process. Without the suite
// (a bad name, no data root) reads are empty and writes are dropped.
class UserDefaultsKeyValueStore : public KeyValueStoreInterface {
 public:
  explicit UserDefaultsKeyValueStore(const std::string& suite);
  ~UserDefaultsKeyValueStore() override;

  void SetBool(const std::string& key, bool value) override;
  void SetInt(const std::string& key, int value) override;
  std::optional<bool> GetBool(const std::string& key) const override;
  std::optional<int> GetInt(const std::string& key) const override;
  void Remove(const std::string& key) override;

 private:
  std::shared_ptr<platform::storage::UserDefaults> defaults_;
};

}  // namespace stennic
