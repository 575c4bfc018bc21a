#pragma once

#include <string>
#include <string_view>

#include "app/Util/EUKAccountID.h"

// Per-account keys of the shared storage: "QEMSharedStorage-" followed by
// the account identifier, alone or followed by "." and the value's name.
// '.' and '%' in identifiers are percent-escaped, so the identifier always
// ends where the key's account part ends and account "12" never owns keys
// of account "123".

inline constexpr const char* kQEMSharedStoragePerAccountPrefix = "QEMSharedStorage-";

// "QEMSharedStorage-<identifier>".
std::string QEMSharedStorageAccountKeyPrefix(const EUKAccountID& accountID);
// "QEMSharedStorage-<identifier>.<name>".
std::string QEMSharedStorageKeyForAccount(const EUKAccountID& accountID, std::string_view name);
// Whether |key| is one of |accountID|'s keys.
bool QEMSharedStorageKeyBelongsToAccount(std::string_view key, const EUKAccountID& accountID);
