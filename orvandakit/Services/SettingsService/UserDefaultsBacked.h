#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "orvandakit/Services/SettingsService/Setting.h"
#include "platform/storage/UserDefaults.h"

// What the setting wrappers need of the service that encloses them.
class SettingsServiceInternal {
 public:
  virtual ~SettingsServiceInternal() = default;
  virtual const platform::storage::UserDefaults::Ptr& userDefaults() const = 0;
  virtual std::string key(Setting setting) const = 0;
};

// One setting of the service: its case and default. It has no value of its
// own; every access goes through the enclosing service's user defaults, so it
// can only be read or written with that service at hand.
template <typename Value>
class UserDefaultsBacked {
  static_assert(std::is_same_v<Value, bool> || std::is_same_v<Value, int64_t>,
                "settings are Bool or signed 64-bit integers");

 public:
  UserDefaultsBacked(Setting setting, Value defaultValue) : setting_(setting), defaultValue_(defaultValue) {}

  Setting setting() const { return setting_; }
  Value defaultValue() const { return defaultValue_; }

  // The stored value when it has the setting's type, else the default.
  Value get(const SettingsServiceInternal& service) const {
    auto stored = service.userDefaults()->objectForKey(service.key(setting_));
    if (!stored) return defaultValue_;
    if constexpr (std::is_same_v<Value, bool>) {
      return stored->asBool().value_or(defaultValue_);
    } else {
      return stored->asInteger().value_or(defaultValue_);
    }
  }

  void set(const SettingsServiceInternal& service, Value value) const {
    if constexpr (std::is_same_v<Value, bool>) {
      service.userDefaults()->setBool(service.key(setting_), value);
    } else {
      service.userDefaults()->setInteger(service.key(setting_), value);
    }
  }

 private:
  const Setting setting_;
  const Value defaultValue_;
};
