#pragma once

#include <string>

// Keys of the "QEMLinkRouterService" string table.
inline constexpr const char* kQEMLinkRouterServiceGuestDisabledForUserTitle = "QEMLinkRouterServiceGuestDisabledForUserTitle";
inline constexpr const char* kQEMLinkRouterServiceGuestDisabledForUserMessage =
    "QEMLinkRouterServiceGuestDisabledForUserMessage";
inline constexpr const char* kQEMLinkRouterServiceOK = "QEMLinkRouterServiceOK";
inline constexpr const char* kQEMLinkRouterServiceActivateAccountTitle = "QEMLinkRouterServiceActivateAccountTitle";
inline constexpr const char* kQEMLinkRouterServiceActivateAccountRetryTitle =
    "QEMLinkRouterServiceActivateAccountRetryTitle";
inline constexpr const char* kQEMLinkRouterServiceActivateAccountConfirm = "QEMLinkRouterServiceActivateAccountConfirm";
inline constexpr const char* kQEMLinkRouterServiceCancel = "QEMLinkRouterServiceCancel";
inline constexpr const char* kQEMLinkRouterServiceAccountNotFoundTitle = "QEMLinkRouterServiceAccountNotFoundTitle";
inline constexpr const char* kQEMLinkRouterServiceManageAccounts = "QEMLinkRouterServiceManageAccounts";
inline constexpr const char* kQEMLinkRouterServiceUnknownAccountEmailTitle =
    "QEMLinkRouterServiceUnknownAccountEmailTitle";

// The text of |key| in the table; the key itself when the table lacks it.
std::string QEMLinkRouterServiceLocalizedString(const std::string& key);
// The text of a format key with its one "%@" replaced by |argument|.
std::string QEMLinkRouterServiceLocalizedFormat(const std::string& key, const std::string& argument);
