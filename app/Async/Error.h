#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>

// The error value of the library layer: a domain naming the component that
// failed, a code within that domain and a map of extra details.
class Error {
 public:
  using UserInfo = std::map<std::string, std::any>;

  Error(std::string domain, long code, UserInfo userInfo = {});

  const std::string& domain() const { return domain_; }
  long code() const { return code_; }
  const UserInfo& userInfo() const { return userInfo_; }

  // The user-info value under |key| when it holds a T, else nullptr.
  template <typename T>
  const T* userInfoValue(const std::string& key) const {
    auto it = userInfo_.find(key);
    return it == userInfo_.end() ? nullptr : std::any_cast<T>(&it->second);
  }

  // A copy with |value| stored under |key| (replacing an earlier value).
  Error addingUserInfo(std::string key, std::any value) const;

  bool is(std::string_view domain, long code) const { return code_ == code && domain_ == domain; }

  // The text under the localized-description key, else a generic sentence
  // naming the domain and code.
  std::string localizedDescription() const;
  // "Error Domain=<domain> Code=<code> \"<localized description>\"".
  std::string description() const;

 private:
  std::string domain_;
  long code_;
  UserInfo userInfo_;
};

// User-info keys with a meaning shared across domains.
inline constexpr const char* kErrorLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* kErrorDebugDescriptionKey = "NSDebugDescription";
