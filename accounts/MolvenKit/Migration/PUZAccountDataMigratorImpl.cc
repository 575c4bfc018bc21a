#include <system_error>

#include "accounts/MolvenKit/Migration/PUZAccountDataMigrator.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

bool exists(const std::optional<fs::path>& directory, const char* name) {
  std::error_code ec;
  return directory && fs::is_regular_file(*directory / name, ec);
}

}  // namespace

PUZAccountDataMigratorImpl::PUZAccountDataMigratorImpl(PUZAccountDataMigratorEnvironment environment,
                                                       std::shared_ptr<QWXKeyedUnarchiver> keyedUnarchiver)
    : environment_(std::move(environment)) {
  if (keyedUnarchiver) keyedUnarchiver->setClassesForClassNames();
  if (environment_.directoryWithAppGroupName) {
    currentDirectory_ =
        environment_.directoryWithAppGroupName(environment_.accountsStorageAppGroupName, kPUZAccountStorageDirectoryName);
    olderDirectory_ = environment_.directoryWithAppGroupName(environment_.appGroupNameBeforeMigration,
                                                             kPUZOlderAccountStorageDirectoryName);
  }
}

std::optional<std::string> PUZAccountDataMigratorImpl::legacyUserID() const {
  if (environment_.userIDKeyNameBeforeMigration.empty() || !environment_.userDefaults) return std::nullopt;
  return environment_.userDefaults->stringForKey(environment_.userIDKeyNameBeforeMigration);
}

bool PUZAccountDataMigratorImpl::shouldPerformMigration() {
  if (exists(currentDirectory_, kPUZForegroundAccountIDsFileName) &&
      exists(currentDirectory_, kPUZActiveAccountIDsFileName)) {
    return false;
  }
  if (exists(olderDirectory_, kPUZOlderForegroundAccountIdsFileName) &&
      exists(olderDirectory_, kPUZOlderActiveAccountIdsFileName)) {
    return true;
  }
  return legacyUserID().has_value();
}

// Copies both older id files into the current directory, each atomically,
// and deletes the older files only once both copies are in place. A failure
// leaves the older files as they were, so the next start tries again.
bool PUZAccountDataMigratorImpl::moveOlderFiles() {
  const fs::path olderForeground = *olderDirectory_ / kPUZOlderForegroundAccountIdsFileName;
  const fs::path olderActive = *olderDirectory_ / kPUZOlderActiveAccountIdsFileName;
  if (!currentDirectory_) {
    OIV_REPORT_ERROR("Failed to move file from %@\n to %@.\nError: %@", olderForeground.string(), "(none)",
                     "no current account storage directory");
    return false;
  }
  const fs::path currentForeground = *currentDirectory_ / kPUZForegroundAccountIDsFileName;
  const fs::path currentActive = *currentDirectory_ / kPUZActiveAccountIDsFileName;
  std::vector<fs::path> written;
  for (const auto& [from, to] : {std::pair{olderForeground, currentForeground}, std::pair{olderActive, currentActive}}) {
    std::string contents;
    std::error_code ec = platform::storage::readFile(from, contents);
    if (!ec) ec = platform::storage::writeFileAtomically(to, contents);
    if (ec) {
      OIV_REPORT_ERROR("Failed to move file from %@\n to %@.\nError: %@", from.string(), to.string(), ec.message());
      for (const auto& path : written) {
        std::error_code ignored;
        fs::remove(path, ignored);
      }
      return false;
    }
    written.push_back(to);
  }
  std::error_code ignored;
  fs::remove(olderForeground, ignored);
  fs::remove(olderActive, ignored);
  return true;
}

bool PUZAccountDataMigratorImpl::migrateLegacyUserID() {
  auto userID = legacyUserID();
  if (!userID) return true;
  if (userID->empty() || !currentDirectory_ || !environment_.writeAccountIDs) {
    OIV_REPORT_ERROR("Failed to save foreground account ID file with error: %@.",
                     userID->empty() ? "empty legacy user id" : "no account storage");
    return false;
  }
  std::vector<EUKAccountIDRef> ids{EUKTumoAccountID::accountIDWithTumoID(*userID)};
  const bool coordinated = !environment_.accountsStorageAppGroupName.empty();
  const fs::path foreground = *currentDirectory_ / kPUZForegroundAccountIDsFileName;
  const fs::path active = *currentDirectory_ / kPUZActiveAccountIDsFileName;
  if (auto error = environment_.writeAccountIDs(ids, foreground, coordinated)) {
    OIV_REPORT_ERROR("Failed to save foreground account ID file with error: %@.", error->description());
    return false;
  }
  if (auto error = environment_.writeAccountIDs(ids, active, coordinated)) {
    OIV_REPORT_ERROR("Failed to save active account ID file with error: %@.", error->description());
    // Both files or neither: with only one, the next start would not retry.
    std::error_code ignored;
    fs::remove(foreground, ignored);
    return false;
  }
  environment_.userDefaults->removeObjectForKey(environment_.userIDKeyNameBeforeMigration);
  return true;
}

bool PUZAccountDataMigratorImpl::performMigration() {
  if (!shouldPerformMigration()) return true;
  if (exists(olderDirectory_, kPUZOlderForegroundAccountIdsFileName) &&
      exists(olderDirectory_, kPUZOlderActiveAccountIdsFileName)) {
    if (!moveOlderFiles()) return false;
  }
  if (!migrateLegacyUserID()) return false;
  // The older list of all accounts goes last, once nothing can fail.
  if (olderDirectory_) {
    std::error_code ignored;
    fs::remove(*olderDirectory_ / kPUZOlderAllAccountsFileName, ignored);
  }
  return !shouldPerformMigration();
}
