#include "app/Async/Error.h"

#include <utility>

Error::Error(std::string domain, long code, UserInfo userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

Error Error::addingUserInfo(std::string key, std::any value) const {
  Error copy = *this;
  copy.userInfo_[std::move(key)] = std::move(value);
  return copy;
}

std::string Error::localizedDescription() const {
  if (const auto* text = userInfoValue<std::string>(kErrorLocalizedDescriptionKey)) return *text;
  return "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string Error::description() const {
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription() + "\"";
}
