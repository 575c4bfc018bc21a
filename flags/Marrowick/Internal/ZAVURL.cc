#include "flags/Marrowick/Internal/ZAVURL.h"

#include <algorithm>
#include <mutex>

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "protos/marrowick/marrowick_store.pb.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRootName[] = "ZAVMarrowick";
constexpr char kSharedName[] = "flat_file";
constexpr char kLocalName[] = "flat_file_local";
constexpr char kLoggedOutDirectory[] = "logged_out";

std::mutex& backupMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
bool excludedFromBackup = false;

void logURLError(const char* format, const Error& error) {
  EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), format, error.description());
}

Error invalidNameError(std::string_view name) {
  return ZAVMarrowickError::fileErrorWithSystemError(std::make_error_code(std::errc::invalid_argument),
                                                     "Unsafe Marrowick file name \"" + std::string(name) + "\"");
}

bool checkName(std::string_view name, std::optional<Error>* error) {
  if (ZAVMarrowickUtil::isSafeFileNameComponent(name)) return true;
  if (error) *error = invalidNameError(name);
  return false;
}

std::optional<fs::path> subDirectory(const std::optional<fs::path>& root, std::string_view name,
                                     std::optional<Error>* error) {
  if (!root) return std::nullopt;
  if (!checkName(name, error)) return std::nullopt;
  fs::path directory = *root / std::string(name);
  if (!ZAVMarrowickUtil::createDirectoryIfMissing(directory, error)) return std::nullopt;
  return directory;
}

std::optional<fs::path> fileIn(const std::optional<fs::path>& directory, std::string_view fileName,
                               std::optional<Error>* error) {
  if (!directory) return std::nullopt;
  if (!checkName(fileName, error)) return std::nullopt;
  return *directory / (std::string(fileName) + ".pb");
}

// Any failure of a write is reported as a file error.
bool fileFailure(const std::optional<Error>& failure, std::optional<Error>* error) {
  if (!error) return false;
  *error = failure;
  if (!failure || !failure->is(kZAVMarrowickErrorDomain, kZAVMarrowickErrorFile)) ZAVMarrowickError::fileError(error);
  return false;
}

}  // namespace

std::optional<fs::path> ZAVURL::sharedDirectory(std::optional<Error>* error) {
  std::optional<fs::path> root = ZAVMarrowickUtil::defaultMarrowickDirectory();
  if (!root) {
    ZAVMarrowickError::error(error, kZAVMarrowickErrorNoDirectory);
    return std::nullopt;
  }
  fs::path directory = *root / kRootName / kSharedName;
  if (!ZAVMarrowickUtil::createDirectoryIfMissing(directory, error)) return std::nullopt;
  std::lock_guard lock(backupMutex());
  if (!excludedFromBackup) {
    std::error_code ec = platform::storage::setExcludedFromBackup(directory);
    if (ec) {
      logURLError("Failed to exclude existing Marrowick flat file folder from back up: %@",
               ZAVMarrowickError::fileErrorWithSystemError(ec, directory.string()));
    } else {
      excludedFromBackup = true;
    }
  }
  return directory;
}

std::optional<fs::path> ZAVURL::sharedSubDirectory(std::string_view name, std::optional<Error>* error) {
  return subDirectory(sharedDirectory(error), name, error);
}

std::optional<fs::path> ZAVURL::sharedSubDirectory(std::string_view name, std::string_view fileName,
                                                   std::optional<Error>* error) {
  return fileIn(sharedSubDirectory(name, error), fileName, error);
}

std::optional<fs::path> ZAVURL::localDirectory(std::optional<Error>* error) {
  fs::path caches = platform::storage::userCachesDirectory();
  if (caches.empty() || !platform::storage::createPrivateDirectories(caches)) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), "Could not create Marrowick cache directory");
    if (error) {
      *error = ZAVMarrowickError::fileErrorWithSystemError(std::make_error_code(std::errc::no_such_file_or_directory),
                                                           caches.string());
    }
    return std::nullopt;
  }
  return caches / kRootName / kLocalName;
}

std::optional<fs::path> ZAVURL::localSubDirectory(std::string_view name, std::optional<Error>* error) {
  return subDirectory(localDirectory(error), name, error);
}

std::optional<fs::path> ZAVURL::localSubDirectory(std::string_view name, std::string_view fileName,
                                                  std::optional<Error>* error) {
  return fileIn(localSubDirectory(name, error), fileName, error);
}

std::optional<fs::path> ZAVURL::uncommittedURL(std::string_view package, std::string_view obfuscatedTumoID,
                                               std::optional<Error>* error) {
  std::string_view account = obfuscatedTumoID.empty() ? std::string_view(kLoggedOutDirectory) : obfuscatedTumoID;
  if (!checkName(account, error) || !checkName(package, error)) return std::nullopt;
  std::optional<fs::path> uncommitted = sharedSubDirectory("uncommitted", error);
  return fileIn(subDirectory(uncommitted, account, error), package, error);
}

std::optional<fs::path> ZAVURL::registrationURL(std::string_view package, std::optional<Error>* error) {
  return sharedSubDirectory("registration", package, error);
}

std::string ZAVURL::committedName(std::string_view package, std::string_view obfuscatedTumoID) {
  std::string name(package);
  if (ZAVMarrowickUtil::isMultiCommitPackage(package)) {
    name += '-';
    name += obfuscatedTumoID;
  }
  return name;
}

ZAVURL::Paths ZAVURL::registrationURLs(std::optional<Error>* error) {
  std::optional<fs::path> directory = sharedSubDirectory("registration", error);
  return directory ? protoFiles(*directory, error) : Paths();
}

ZAVURL::Paths ZAVURL::crossExperimentTokenURLs(std::optional<Error>* error) {
  std::optional<fs::path> directory = sharedSubDirectory("cross", error);
  return directory ? protoFiles(*directory, error) : Paths();
}

ZAVURL::Paths ZAVURL::committedURLs(std::optional<Error>* error) {
  std::optional<fs::path> directory = sharedSubDirectory("committed", error);
  return directory ? protoFiles(*directory, error) : Paths();
}

ZAVURL::Paths ZAVURL::localCommittedURLs(std::optional<Error>* error) {
  std::optional<fs::path> directory = localSubDirectory("committed", error);
  return directory ? protoFiles(*directory, error) : Paths();
}

ZAVURL::Paths ZAVURL::protoFiles(const Path& directory, std::optional<Error>* error) {
  Paths files;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(ec, directory.string());
    return files;
  }
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (entry.path().extension() != ".pb") continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ZAVURL::writeData(std::string_view data, const Path& file, std::optional<Error>* error) {
  std::error_code ec = platform::storage::writeFileAtomically(file, data, 0600);
  if (!ec) return true;
  if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(ec, file.string());
  return false;
}

bool ZAVURL::writeDataToSharedDirectory(std::string_view data, std::string_view subdirectory,
                                        std::string_view fileName, std::optional<Error>* error) {
  std::optional<Error> failure;
  std::optional<fs::path> file = sharedSubDirectory(subdirectory, fileName, &failure);
  if (file && writeData(data, *file, &failure)) return true;
  return fileFailure(failure, error);
}

bool ZAVURL::writeDataToLocalDirectory(std::string_view data, std::string_view subdirectory,
                                       std::string_view fileName, std::optional<Error>* error) {
  std::optional<Error> failure;
  std::optional<fs::path> file = localSubDirectory(subdirectory, fileName, &failure);
  if (file && writeData(data, *file, &failure)) return true;
  return fileFailure(failure, error);
}

std::vector<experiments::marrowick::ios::RegistrationData> ZAVURL::registrationData(const Paths& urls,
                                                                                    std::optional<Error>* error) {
  std::vector<experiments::marrowick::ios::RegistrationData> registrations;
  for (const Path& url : urls) {
    std::optional<std::string> bytes = platform::storage::readFile(url);
    if (!bytes || bytes->empty()) continue;
    experiments::marrowick::ios::RegistrationData registration;
    if (!registration.ParseFromString(*bytes)) {
      if (error) {
        *error = ZAVParseError(url);
        logURLError("Corrupt Marrowick registration: %@", **error);
      }
      continue;
    }
    registrations.push_back(std::move(registration));
  }
  return registrations;
}

std::optional<fs::path> ZAVURL::syncerLockFile(std::optional<Error>* error) {
  return sharedSubDirectory("global", "lock", error);
}

std::optional<fs::path> ZAVURL::globalDataFile(std::optional<Error>* error) {
  return sharedSubDirectory("global", "data", error);
}

void ZAVURL::resetForTesting() {
  std::lock_guard lock(backupMutex());
  excludedFromBackup = false;
}
