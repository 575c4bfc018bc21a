#include "orvandakit/Services/UserPermissionService/UserPermissionsCache.h"

#include <string_view>

UserPermissionsCacheImpl::UserPermissionsCacheImpl(EUKAccountIDRef accountID,
                                                   platform::storage::UserDefaults::Ptr userDefaults)
    : userDefaults_(userDefaults ? std::move(userDefaults) : platform::storage::UserDefaults::standard()),
      accountID_(std::move(accountID)),
      cacheKey_(std::string(kKeyPrefix) + (accountID_ ? accountID_->identifier() : std::string())) {}

std::optional<MASUser> UserPermissionsCacheImpl::loadUser() {
  auto data = userDefaults_->dataForKey(cacheKey_);
  if (!data) return std::nullopt;
  return MASUser::decodeJSON(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

void UserPermissionsCacheImpl::storeUser(const MASUser& user) {
  const std::string json = user.encodeJSON();
  userDefaults_->setData(cacheKey_, platform::storage::Data(json.begin(), json.end()));
}

void UserPermissionsCacheImpl::removeUser() { userDefaults_->removeObjectForKey(cacheKey_); }
