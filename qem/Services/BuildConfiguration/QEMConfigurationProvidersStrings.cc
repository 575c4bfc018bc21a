#include "qem/Services/BuildConfiguration/QEMConfigurationProvidersStrings.h"

#include <json/json.h>

#include <array>
#include <exception>
#include <memory>

#include "app/Logging/EUKLog.h"
#include "platform/storage/AtomicFile.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

namespace {

constexpr std::array<const char*, 7> kKeys = {
    "QEMAsVoskSidePanelFullProductName",   "QEMAsChatSidePanelFullProductName", "QEMAsVoskUpgradeAppName",
    "QEMAsChatUpgradeAppName",             "QEMAsVoskGuestUserSignInButtonTitle", "QEMAsVoskSoftBrickAlertTitle",
    "QEMAsVoskHardBrickTitle",
};

// Tables are small; anything larger is not a string table.
constexpr size_t kMaximumTableBytes = 256 * 1024;

}  // namespace

const char* QEMConfigurationProvidersKey(QEMConfigurationProvidersString position) {
  const auto index = static_cast<size_t>(position);
  return index < kKeys.size() ? kKeys[index] : "";
}

std::optional<QEMStringTable> QEMLoadStringTable(const std::filesystem::path& directory, const std::string& tableName) {
  const auto file = directory / (tableName + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::string bytes;
  if (platform::storage::readFile(file, bytes, kMaximumTableBytes)) {
    EUK_LOG_ERROR("String table %@ is unreadable or too large.", tableName);
    return std::nullopt;
  }
  Json::Value root;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["rejectDupKeys"] = true;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors);
  } catch (const std::exception&) {
    // The reader throws when nesting passes its stack limit.
  }
  if (!parsed || !root.isObject()) {
    EUK_LOG_ERROR("String table %@ is malformed.", tableName);
    return std::nullopt;
  }
  QEMStringTable table;
  for (const auto& key : root.getMemberNames()) {
    const Json::Value& value = root[key];
    if (!value.isString()) {
      EUK_LOG_ERROR("String table %@ has a value that is not a string.", tableName);
      return std::nullopt;
    }
    table.emplace(key, value.asString());
  }
  return table;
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
