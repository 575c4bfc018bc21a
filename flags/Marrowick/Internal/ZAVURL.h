#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Async/Error.h"

namespace experiments::marrowick::ios {
class RegistrationData;
}

// Every directory and file of the flag store. Two roots:
//   shared: <default directory>/ZAVMarrowick/flat_file (app group, no backup)
//   local:  <user caches>/ZAVMarrowick/flat_file_local
// Callers name files without extension; ".pb" is appended. Package names
// and account ids become file names only when they are safe path components
// (ZAVMarrowickUtil::isSafeFileNameComponent); others are refused with a
// file error (-10).
class ZAVURL {
 public:
  using Path = std::filesystem::path;
  using Paths = std::vector<Path>;
  ZAVURL() = delete;

  // -9 without a root; a failed creation is a file error. Marked excluded
  // from backup on the first success of the process (retried on failure).
  static std::optional<Path> sharedDirectory(std::optional<Error>* error);
  static std::optional<Path> sharedSubDirectory(std::string_view name, std::optional<Error>* error);
  static std::optional<Path> sharedSubDirectory(std::string_view name, std::string_view fileName,
                                                std::optional<Error>* error);
  static std::optional<Path> localDirectory(std::optional<Error>* error);
  static std::optional<Path> localSubDirectory(std::string_view name, std::optional<Error>* error);
  static std::optional<Path> localSubDirectory(std::string_view name, std::string_view fileName,
                                               std::optional<Error>* error);

  // uncommitted/<id or "logged_out">/<package>.pb, creating the account
  // directory.
  static std::optional<Path> uncommittedURL(std::string_view package, std::string_view obfuscatedTumoID,
                                            std::optional<Error>* error);
  // registration/<package>.pb (the directory is created).
  static std::optional<Path> registrationURL(std::string_view package, std::optional<Error>* error);
  // The committed file name: the package, or "<package>-<id>" for a
  // multi-commit package.
  static std::string committedName(std::string_view package, std::string_view obfuscatedTumoID);

  static Paths registrationURLs(std::optional<Error>* error);
  static Paths crossExperimentTokenURLs(std::optional<Error>* error);
  static Paths committedURLs(std::optional<Error>* error);
  static Paths localCommittedURLs(std::optional<Error>* error);
  // Entries whose extension is exactly "pb", hidden files skipped, sorted by
  // name. An unlistable directory gives a file error and nothing.
  static Paths protoFiles(const Path& directory, std::optional<Error>* error);

  // Atomic writes of <subdirectory>/<fileName>.pb; a failure is a file error.
  static bool writeDataToSharedDirectory(std::string_view data, std::string_view subdirectory,
                                         std::string_view fileName, std::optional<Error>* error);
  static bool writeDataToLocalDirectory(std::string_view data, std::string_view subdirectory,
                                        std::string_view fileName, std::optional<Error>* error);
  // Atomic write of any file of the store.
  static bool writeData(std::string_view data, const Path& file, std::optional<Error>* error);

  // Parses each non-empty readable file; a file that does not parse is
  // skipped, its error stored and "Corrupt Marrowick registration: %@"
  // logged (when |error| is given).
  static std::vector<experiments::marrowick::ios::RegistrationData> registrationData(const Paths& urls,
                                                                                     std::optional<Error>* error);

  // global/lock.pb
  static std::optional<Path> syncerLockFile(std::optional<Error>* error);
  // global/data.pb
  static std::optional<Path> globalDataFile(std::optional<Error>* error);

  // Test support: forget the once-per-process backup exclusion.
  static void resetForTesting();
};
