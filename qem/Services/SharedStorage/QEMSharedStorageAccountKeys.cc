#include "qem/Services/SharedStorage/QEMSharedStorageAccountKeys.h"

namespace {

constexpr char kNameSeparator = '.';

std::string escapedIdentifier(std::string_view identifier) {
  std::string escaped;
  escaped.reserve(identifier.size());
  for (char c : identifier) {
    if (c == '%') {
      escaped += "%25";
    } else if (c == kNameSeparator) {
      escaped += "%2E";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string QEMSharedStorageAccountKeyPrefix(const EUKAccountID& accountID) {
  return kQEMSharedStoragePerAccountPrefix + escapedIdentifier(accountID.identifier());
}

std::string QEMSharedStorageKeyForAccount(const EUKAccountID& accountID, std::string_view name) {
  std::string key = QEMSharedStorageAccountKeyPrefix(accountID);
  key += kNameSeparator;
  key += name;
  return key;
}

bool QEMSharedStorageKeyBelongsToAccount(std::string_view key, const EUKAccountID& accountID) {
  const std::string prefix = QEMSharedStorageAccountKeyPrefix(accountID);
  if (!key.starts_with(prefix)) return false;
  return key.size() == prefix.size() || key[prefix.size()] == kNameSeparator;
}
