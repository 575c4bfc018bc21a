#pragma once

#include <optional>
#include <string>

#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/UserPermissionService/MASUser.h"
#include "platform/storage/UserDefaults.h"

// Where the user permission service keeps an account's record.
class UserPermissionsCache {
 public:
  virtual ~UserPermissionsCache() = default;
  // None when nothing is stored or the stored value does not decode.
  virtual std::optional<MASUser> loadUser() = 0;
  virtual void storeUser(const MASUser& user) = 0;
  virtual void removeUser() = 0;
};

// One user-defaults entry per account under
// "com.zintra.orvandaKit.UserInfo_<account identifier>", holding the
// record's JSON as data.
class UserPermissionsCacheImpl : public UserPermissionsCache {
 public:
  static constexpr char kKeyPrefix[] = "com.zintra.orvandaKit.UserInfo_";

  UserPermissionsCacheImpl(EUKAccountIDRef accountID, platform::storage::UserDefaults::Ptr userDefaults);

  std::optional<MASUser> loadUser() override;
  void storeUser(const MASUser& user) override;
  void removeUser() override;

  const std::string& cacheKey() const { return cacheKey_; }

 private:
  const platform::storage::UserDefaults::Ptr userDefaults_;
  const EUKAccountIDRef accountID_;
  const std::string cacheKey_;
};
