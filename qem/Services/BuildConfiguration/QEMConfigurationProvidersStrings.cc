#include "qem/Services/BuildConfiguration/QEMConfigurationProvidersStrings.h"

#include <array>
#include <exception>
#include <memory>

#include "app/Logging/EUKLog.h"
#include "platform/bundle/StringTable.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

namespace {

constexpr std::array<const char*, 7> kKeys = {
    "QEMAsVoskSidePanelFullProductName",   "QEMAsChatSidePanelFullProductName", "QEMAsVoskUpgradeAppName",
    "QEMAsChatUpgradeAppName",             "QEMAsVoskGuestUserSignInButtonTitle", "QEMAsVoskSoftBrickAlertTitle",
    "QEMAsVoskHardBrickTitle",
};

}  // namespace

const char* QEMConfigurationProvidersKey(QEMConfigurationProvidersString position) {
  const auto index = static_cast<size_t>(position);
  return index < kKeys.size() ? kKeys[index] : "";
}

std::optional<QEMStringTable> QEMLoadStringTable(const std::filesystem::path& directory, const std::string& tableName) {
  auto loaded = platform::bundle::loadStringTable(directory / (tableName + ".json"), tableName);
  if (!loaded) return std::nullopt;
  return QEMStringTable(std::make_move_iterator(loaded->begin()), std::make_move_iterator(loaded->end()));
}

std::string QEMLocalizedBuildName(QEMConfigurationProvidersString position, const std::optional<QEMStringTable>& table) {
  const std::string key = QEMConfigurationProvidersKey(position);
  if (table) {
    if (auto it = table->find(key); it != table->end()) return it->second;
  }
  return key;
}

std::string QEMLocalizedBuildName(QEMConfigurationProvidersString position) {
  return QEMLocalizedBuildName(
      position, QEMLoadStringTable(QEMBundleInfo::current().resourcesDirectory, kQEMConfigurationProvidersTableName));
}
