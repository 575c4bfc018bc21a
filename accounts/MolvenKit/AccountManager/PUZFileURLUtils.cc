#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"

#include <json/json.h>

#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/StrictJson.h"

namespace fs = std::filesystem;

namespace {
Error filesError(PUZAccountFilesError code, const std::string& what) {
  return Error(kPUZAccountFilesErrorDomain, code, {{kErrorDebugDescriptionKey, what}});
}
}  // namespace

fs::path PUZFileURLUtils::applicationSupportDirectory() { return platform::storage::dataRoot() / "Application Support"; }

fs::path PUZFileURLUtils::lockFileForDirectory(const fs::path& directory) {
  return directory / ".com.zintra.molvenkit.accountstorage.lock";
}

std::optional<fs::path> PUZFileURLUtils::directoryWithAppGroupName(const std::optional<std::string>& appGroupName,
                                                                   const std::string& appGroupDirectoryName) {
  if (appGroupName && !appGroupName->empty()) {
    auto container = platform::storage::appGroupContainer(*appGroupName);
    if (!container) {
      OIV_REPORT_ERROR(
          "The app group name is invalid. Please verify that it exactly matches one of the strings in the app's "
          "<com.apple.security.application-groups> entitlements array.");
      return std::nullopt;
    }
    if (!platform::storage::isPlainFileName(appGroupDirectoryName)) {
      OIV_REPORT_ERROR("Error while creating directory %@ in app group container: %@", appGroupDirectoryName,
                       "not a plain directory name");
      return std::nullopt;
    }
    fs::path directory = *container / appGroupDirectoryName;
    if (!platform::storage::createPrivateDirectories(directory)) {
      OIV_REPORT_ERROR("Error while creating directory %@ in app group container: %@", directory.string(),
                       "cannot create");
      return std::nullopt;
    }
    return directory;
  }
  fs::path directory = applicationSupportDirectory();
  if (!platform::storage::createPrivateDirectories(directory)) {
    OIV_REPORT_ERROR("Error while accessing directory: %@", directory.string());
    return std::nullopt;
  }
  return directory;
}

std::optional<fs::path> PUZFileURLUtils::fileURLWithDirectoryURL(const std::optional<fs::path>& directory,
                                                                 const std::string& fileName) {
  if (!directory || !platform::storage::isPlainFileName(fileName)) return std::nullopt;
  fs::path file = *directory / fileName;
  std::error_code error;
  if (!fs::exists(file, error)) {
    if (platform::storage::writeFileAtomically(file, "", 0600)) {
      OIV_REPORT_ERROR("Failed to create a file at path %@", file.string());
      return std::nullopt;
    }
  }
  if (auto failure = platform::storage::setExcludedFromBackup(file)) {
    OIV_REPORT_ERROR("Failed to turn off backup to iCloud attribute for file %@. Error: %@", file.string(),
                     failure.message());
  }
  return file;
}

std::string PUZFileURLUtils::encodeAccountIDs(const OIVAccountIDOrderedSet& accountIDs) {
  auto archive = OIVArchiveAccountIDSet(accountIDs);
  if (!archive) return std::string();
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, *archive) + "\n";
}

std::optional<OIVAccountIDOrderedSet> PUZFileURLUtils::decodeAccountIDs(std::string_view contents) {
  if (contents.empty()) return OIVAccountIDOrderedSet{};
  auto archive = platform::storage::parseStrictJson(contents);
  if (!archive) return std::nullopt;
  return OIVUnarchiveAccountIDSet(*archive);
}

std::optional<Error> PUZFileURLUtils::writeData(const OIVAccountIDOrderedSet& accountIDs, const fs::path& fileURL,
                                                bool useFileCoordinator) {
  std::string contents = encodeAccountIDs(accountIDs);
  if (contents.empty() && !accountIDs.empty()) {
    return filesError(PUZAccountFilesErrorWriteFailed, "an id of no known class");
  }
  std::optional<platform::storage::FileLock> lock;
  if (useFileCoordinator) {
    std::error_code lockError;
    lock = platform::storage::FileLock::acquire(lockFileForDirectory(fileURL.parent_path()),
                                                platform::storage::FileLock::Mode::Exclusive, &lockError);
    if (!lock) return filesError(PUZAccountFilesErrorLockFailed, lockError.message());
  }
  if (auto error = platform::storage::writeFileAtomically(fileURL, contents, 0600)) {
    return filesError(PUZAccountFilesErrorWriteFailed, fileURL.string() + ": " + error.message());
  }
  return std::nullopt;
}

PUZFileURLUtils::ReadResult PUZFileURLUtils::readData(const fs::path& fileURL, bool useFileCoordinator) {
  std::optional<platform::storage::FileLock> lock;
  if (useFileCoordinator) {
    std::error_code lockError;
    lock = platform::storage::FileLock::acquire(lockFileForDirectory(fileURL.parent_path()),
                                                platform::storage::FileLock::Mode::Shared, &lockError);
    if (!lock) {
      EUK_LOG_ERROR("Error while loading data from file: %@.\nError: %@", fileURL.string(), lockError.message());
      return {std::nullopt, filesError(PUZAccountFilesErrorLockFailed, lockError.message())};
    }
  }
  std::string contents;
  std::error_code error = platform::storage::readFile(fileURL, contents, 1u << 20);
  if (error == std::errc::no_such_file_or_directory) return {std::nullopt, std::nullopt};
  if (error) {
    EUK_LOG_ERROR("Error while loading data from file: %@.\nError: %@", fileURL.string(), error.message());
    return {std::nullopt, filesError(PUZAccountFilesErrorReadFailed, error.message())};
  }
  auto ids = decodeAccountIDs(contents);
  if (!ids) {
    EUK_LOG_ERROR("Exception while loading data from file: %@.\nException: %@\nCallstack: %@", fileURL.string(),
                  "damaged account id file", "");
    return {std::nullopt, filesError(PUZAccountFilesErrorCorrupt, fileURL.string())};
  }
  return {std::move(ids), std::nullopt};
}
