#pragma once

// The localized texts of the device-management (data-protection) screens,
// from the string table "MobileApplicationManagement".

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "app/Logging/EUKLogArgument.h"

inline constexpr const char* kDXPMobileApplicationManagementTable = "MobileApplicationManagement";

// A resource bundle's localized string tables.
class DXPStringBundle {
 public:
  virtual ~DXPStringBundle() = default;
  // The text of |key| in |table|; the key itself when the table lacks it.
  virtual std::string localizedString(const std::string& key, const std::string& table) const = 0;
};

// A bundle over tables held in memory.
class DXPTableStringBundle : public DXPStringBundle {
 public:
  using Tables = std::map<std::string, std::map<std::string, std::string>>;
  explicit DXPTableStringBundle(Tables tables) : tables_(std::move(tables)) {}
  std::string localizedString(const std::string& key, const std::string& table) const override;

 private:
  Tables tables_;
};

// The library's own bundle, found once.
std::shared_ptr<const DXPStringBundle> DXPLibraryStringBundle();

// The key of ids 0 to 18; the empty string for any other id.
std::string DXPMobileApplicationManagementStringKeyForID(int64_t id);

// The text of an id from |bundle| (the library's own when null); the empty
// string for ids outside 0 to 18.
std::string DXPMobileApplicationManagementString(const DXPStringBundle* bundle, int64_t id);
std::string DXPMobileApplicationManagementString(int64_t id);

// The text used as a printf-style format ("%@" takes any value).
std::string DXPMobileApplicationManagementStringWithFormatArguments(const DXPStringBundle* bundle, int64_t id,
                                                                    std::span<const EUKLogArgument> arguments);

template <typename... Args>
std::string DXPMobileApplicationManagementStringWithFormat(const DXPStringBundle* bundle, int64_t id,
                                                           const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return DXPMobileApplicationManagementStringWithFormatArguments(bundle, id, {});
  } else {
    const EUKLogArgument arguments[] = {EUKMakeLogArgument(args)...};
    return DXPMobileApplicationManagementStringWithFormatArguments(bundle, id, arguments);
  }
}

template <typename... Args>
std::string DXPMobileApplicationManagementStringWithFormatForID(int64_t id, const Args&... args) {
  return DXPMobileApplicationManagementStringWithFormat(nullptr, id, args...);
}
