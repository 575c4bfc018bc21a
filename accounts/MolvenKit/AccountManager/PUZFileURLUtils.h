#pragma once

// Where the account stores keep their files, and how id files are written:
// the format of the active and foreground id files shared by every process
// of the app group.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/Async/Error.h"

// Errors of the account files.
inline constexpr char kPUZAccountFilesErrorDomain[] = "com.zintra.molvenkit.accountfiles";
enum PUZAccountFilesError : long {
  PUZAccountFilesErrorWriteFailed = 1,
  PUZAccountFilesErrorReadFailed = 2,
  PUZAccountFilesErrorCorrupt = 3,
  PUZAccountFilesErrorLockFailed = 4,
};

class PUZFileURLUtils {
 public:
  // With an app-group name: <group container>/<directory name>, created when
  // missing; null (after a report) for a group that cannot be had. Without
  // one: the application-support directory itself (no directory name).
  static std::optional<std::filesystem::path> directoryWithAppGroupName(
      const std::optional<std::string>& appGroupName, const std::string& appGroupDirectoryName);
  // The file in |directory|, created empty when missing, excluded from
  // backup. null when it cannot be created.
  static std::optional<std::filesystem::path> fileURLWithDirectoryURL(const std::optional<std::filesystem::path>& directory,
                                                                      const std::string& fileName);
  // Writes |accountIDs| atomically (temporary file, fsync, rename). With
  // coordination, under the directory's cross-process lock. The error, or
  // none.
  static std::optional<Error> writeData(const OIVAccountIDOrderedSet& accountIDs,
                                        const std::filesystem::path& fileURL, bool useFileCoordinator);
  // Reads an id file: an empty file is the empty set; a missing file is
  // nullopt without error; an unreadable or damaged one is an error.
  struct ReadResult {
    std::optional<OIVAccountIDOrderedSet> accountIDs;
    std::optional<Error> error;
  };
  static ReadResult readData(const std::filesystem::path& fileURL, bool useFileCoordinator);

  // The id-file format.
  static std::string encodeAccountIDs(const OIVAccountIDOrderedSet& accountIDs);
  static std::optional<OIVAccountIDOrderedSet> decodeAccountIDs(std::string_view contents);

  // The cross-process lock file that coordinates the files of |directory|.
  static std::filesystem::path lockFileForDirectory(const std::filesystem::path& directory);
  // <data root>/Application Support.
  static std::filesystem::path applicationSupportDirectory();
};
