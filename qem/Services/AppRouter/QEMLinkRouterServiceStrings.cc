#include "qem/Services/AppRouter/QEMLinkRouterServiceStrings.h"

#include <map>

namespace {

const std::map<std::string, std::string>& table() {
  static const auto* strings = new std::map<std::string, std::string>{
      {kQEMLinkRouterServiceGuestDisabledForUserTitle, "Not available"},
      {kQEMLinkRouterServiceGuestDisabledForUserMessage,
       "This app isn't available for the selected account. Switch to another account to open the link."},
      {kQEMLinkRouterServiceOK, "OK"},
      {kQEMLinkRouterServiceActivateAccountTitle, "Use this account in %@?"},
      {kQEMLinkRouterServiceActivateAccountRetryTitle, "Couldn't use this account in %@. Try again?"},
      {kQEMLinkRouterServiceActivateAccountConfirm, "Use account"},
      {kQEMLinkRouterServiceCancel, "Cancel"},
      {kQEMLinkRouterServiceAccountNotFoundTitle, "%@ isn't signed in on this device."},
      {kQEMLinkRouterServiceManageAccounts, "Manage accounts"},
      {kQEMLinkRouterServiceUnknownAccountEmailTitle, "The account for this link isn't signed in on this device."},
  };
  return *strings;
}

}  // namespace

std::string QEMLinkRouterServiceLocalizedString(const std::string& key) {
  auto it = table().find(key);
  return it == table().end() ? key : it->second;
}

std::string QEMLinkRouterServiceLocalizedFormat(const std::string& key, const std::string& argument) {
  std::string format = QEMLinkRouterServiceLocalizedString(key);
  size_t at = format.find("%@");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + argument + format.substr(at + 2);
}
