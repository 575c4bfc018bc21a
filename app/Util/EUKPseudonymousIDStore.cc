#include "app/Util/EUKPseudonymousIDStore.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKPseudonymousIDSettings.h"
#include "app/Util/EUKUtilAppGroup.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDirectoryName[] = "EUKPseudonymousID";
constexpr char kFileName[] = "value.txt";
constexpr char kLegacyDefaultsKey[] = "com.zintra.common.pseudonymous";
// Far beyond any cookie value; bounds what a damaged file can make us read.
constexpr size_t kMaxFileSize = 16 * 1024;

}  // namespace

// Class-level settings ----------------------------------------------------

void EUKPseudonymousIDStore::setDefaultDirectory(std::optional<fs::path> directory) {
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  if (settings.sharedInstance) {
    EUK_LOG_FAULT("Cannot set the default directory after the shared store was created");
    std::abort();
  }
  settings.defaultDirectory = std::move(directory);
}

void EUKPseudonymousIDStore::enable() {
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  settings.enabled = true;
}

void EUKPseudonymousIDStore::disableForTest() {
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  settings.enabled = false;
}

void EUKPseudonymousIDStore::deallocateForTest() {
  auto& settings = EUKPseudonymousIDSettings::get();
  std::shared_ptr<EUKPseudonymousIDStore> dropped;
  std::lock_guard<std::mutex> lock(settings.mutex);
  settings.enabled = false;
  dropped = std::move(settings.sharedInstance);
}

bool EUKPseudonymousIDStore::isEnabled() {
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  return settings.enabled;
}

std::shared_ptr<EUKPseudonymousIDStore> EUKPseudonymousIDStore::sharedInstance() {
  auto& settings = EUKPseudonymousIDSettings::get();
  std::lock_guard<std::mutex> lock(settings.mutex);
  if (!settings.sharedInstance) settings.sharedInstance = std::make_shared<EUKPseudonymousIDStore>();
  return settings.sharedInstance;
}

void EUKPseudonymousIDStore::resetZintraUsageID() { sharedInstance()->setPseudonymousID(std::nullopt); }

// Storage -------------------------------------------------------------------

EUKPseudonymousIDStore::EUKPseudonymousIDStore() = default;

std::optional<fs::path> EUKPseudonymousIDStore::directory() {
  std::optional<fs::path> base;
  {
    auto& settings = EUKPseudonymousIDSettings::get();
    std::lock_guard<std::mutex> lock(settings.mutex);
    base = settings.defaultDirectory;
  }
  if (!base) base = euk_util::sharedAppGroupContainer();
  if (!base) return std::nullopt;
  return *base / kDirectoryName;
}

std::optional<fs::path> EUKPseudonymousIDStore::pseudonymousIDURL() {
  auto dir = directory();
  if (!dir) return std::nullopt;
  return *dir / kFileName;
}

bool EUKPseudonymousIDStore::initializeStorage() {
  auto dir = directory();
  if (!dir) {
    EUK_LOG_ERROR("Shared App Groups unavailable");
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (hasInitializedStorage_) return true;
  fs::path file = *dir / kFileName;
  if (file.empty()) {
    EUK_LOG_ERROR("Path for Pseudonymous ID file could not be resolved.");
    return false;
  }
  std::error_code ec;
  if (fs::exists(file, ec)) {
    if (auto error = platform::storage::setExcludedFromBackup(*dir)) {
      EUK_LOG_ERROR("Failed to exclude existing Pseudonymous ID folder from back up: %@", error.message());
    }
    hasInitializedStorage_ = true;
    return true;
  }
  if (!platform::storage::createPrivateDirectories(*dir)) {
    EUK_LOG_ERROR("Could not create Pseudonymous ID Directory: %@", dir->string());
    return false;
  }
  if (auto error = platform::storage::setExcludedFromBackup(*dir)) {
    EUK_LOG_ERROR("Could not create Pseudonymous ID Directory: %@", error.message());
    return false;
  }
  std::string migrated;
  if (auto defaults = euk_util::commonDefaults()) migrated = defaults->stringForKey(kLegacyDefaultsKey).value_or("");
  // An older value goes into Cookie headers like a new one: it must pass the
  // same check.
  if (!isValidPseudonymousID(migrated)) migrated.clear();
  if (platform::storage::writeFileAtomically(file, migrated)) {
    EUK_LOG_ERROR("Could not write Pseudonymous ID");
    return false;
  }
  if (auto error = platform::storage::setExcludedFromBackup(file)) {
    EUK_LOG_ERROR("Could not set Pseudonymous ID file permissions: %@", error.message());
    return false;
  }
  hasInitializedStorage_ = true;
  return true;
}

std::optional<std::string> EUKPseudonymousIDStore::pseudonymousID() {
  if (!isEnabled()) return std::nullopt;
  return pseudonymousIDWithoutCheckingEnabledStatus();
}

std::optional<std::string> EUKPseudonymousIDStore::pseudonymousIDWithoutCheckingEnabledStatus() {
  if (!initializeStorage()) return std::nullopt;
  auto file = pseudonymousIDURL();
  if (!file) return std::nullopt;
  std::string text;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (platform::storage::readFile(*file, text, kMaxFileSize)) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  if (!isValidPseudonymousID(text)) {
    // Another program of the group may have written it; never pass it on.
    EUK_LOG_ERROR("Ignoring invalid pseudonymous ID in storage");
    return std::nullopt;
  }
  return text;
}

void EUKPseudonymousIDStore::setPseudonymousID(const std::optional<std::string>& value) {
  if (isEnabled()) setPseudonymousIDWithoutCheckingEnabledStatus(value);
}

void EUKPseudonymousIDStore::setPseudonymousIDWithoutCheckingEnabledStatus(const std::optional<std::string>& value) {
  if (!initializeStorage()) return;
  auto file = pseudonymousIDURL();
  if (!file) return;
  std::string text = value.value_or("");
  if (!isValidPseudonymousID(text)) {
    // The value came from outside; it is not written to the log.
    EUK_LOG_ERROR("Skipped setting invalid pseudonymous ID: %@", "<redacted>");
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (platform::storage::writeFileAtomically(*file, text)) EUK_LOG_ERROR("Could not overwrite Pseudonymous ID");
  if (text.empty()) notifyReset();
}

bool EUKPseudonymousIDStore::isValidPseudonymousID(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::all_of(value.begin(), value.end(), [](char c) {
    return c >= '!' && c <= '~' && c != '"' && c != ',' && c != ';' && c != '\\';
  });
}

// Observers -------------------------------------------------------------------

void EUKPseudonymousIDStore::addObserver(const std::shared_ptr<EUKPseudonymousIDStoreObserver>& observer) {
  if (!observer) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  for (const auto& w : observers_) {
    if (w.lock() == observer) return;
  }
  observers_.push_back(observer);
}

void EUKPseudonymousIDStore::removeObserver(const std::shared_ptr<EUKPseudonymousIDStoreObserver>& observer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::erase_if(observers_, [&](const auto& w) {
    auto o = w.lock();
    return !o || o == observer;
  });
}

void EUKPseudonymousIDStore::notifyReset() {
  // Called with the lock held; a copy lets observers add or remove others.
  auto observers = observers_;
  for (const auto& weak : observers) {
    if (auto observer = weak.lock()) observer->pseudonymousIDDidReset(*this);
  }
}
