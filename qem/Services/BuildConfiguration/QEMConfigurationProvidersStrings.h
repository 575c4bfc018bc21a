#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// The keys of the "QEMConfigurationProviders" string table, by position.
enum class QEMConfigurationProvidersString : int {
  VoskSidePanelFullProductName = 0,
  ChatSidePanelFullProductName = 1,
  VoskUpgradeAppName = 2,
  ChatUpgradeAppName = 3,
  VoskGuestUserSignInButtonTitle = 4,
  VoskSoftBrickAlertTitle = 5,
  VoskHardBrickTitle = 6,
};

inline constexpr const char* kQEMConfigurationProvidersTableName = "QEMConfigurationProviders";

// "QEMAsVoskSidePanelFullProductName" ... "QEMAsVoskHardBrickTitle".
const char* QEMConfigurationProvidersKey(QEMConfigurationProvidersString position);

// A string table: key -> localized text.
using QEMStringTable = std::map<std::string, std::string>;

// Reads <directory>/<table name>.json, a JSON object of strings. A missing
// or malformed file gives nullopt (a malformed one is logged).
std::optional<QEMStringTable> QEMLoadStringTable(const std::filesystem::path& directory, const std::string& tableName);

// The text of the key at |position| in |table|, or the key itself when the
// table has no such entry.
std::string QEMLocalizedBuildName(QEMConfigurationProvidersString position, const std::optional<QEMStringTable>& table);
// The same, with the table read now from the bundle's resources.
std::string QEMLocalizedBuildName(QEMConfigurationProvidersString position);
