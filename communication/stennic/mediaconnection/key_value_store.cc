#include "communication/stennic/mediaconnection/key_value_store.h"

#include <rtc_base/logging.h>

#include <limits>

#include "platform/storage/UserDefaults.h"

namespace stennic {

UserDefaultsKeyValueStore::UserDefaultsKeyValueStore(const std::string& suite)
    : defaults_(platform::storage::UserDefaults::suite(suite)) {
  if (!defaults_) RTC_LOG(LS_WARNING) << "No user-defaults suite " << suite << "; values are not kept.";
}

UserDefaultsKeyValueStore::~UserDefaultsKeyValueStore() = default;

void UserDefaultsKeyValueStore::SetBool(const std::string& key, bool value) {
  if (defaults_) defaults_->setBool(key, value);
}

void UserDefaultsKeyValueStore::SetInt(const std::string& key, int value) {
  if (defaults_) defaults_->setInteger(key, value);
}

std::optional<bool> UserDefaultsKeyValueStore::GetBool(const std::string& key) const {
  return defaults_ ? defaults_->boolForKey(key) : std::nullopt;
}

std::optional<int> UserDefaultsKeyValueStore::GetInt(const std::string& key) const {
  if (!defaults_) return std::nullopt;
  const std::optional<int64_t> value = defaults_->integerForKey(key);
  // The file is outside input: a value out of range reads as absent.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

void UserDefaultsKeyValueStore::Remove(const std::string& key) {
  if (defaults_) defaults_->removeObjectForKey(key);
}

}  // namespace stennic
