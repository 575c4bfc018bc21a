#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/FileManager/FileManagerService.h"

namespace vantrel {

// FileManagerService over the local file system. Failures carry the system's
// error in the "NSPOSIXErrorDomain" domain (code = errno) with the path under
// "NSFilePath".
class FileManager : public FileManagerService {
 public:
  // The shared instance that callers pass where a FileManagerService is asked.
  static std::shared_ptr<FileManager> defaultManager();

  bool fileExists(const URL& url) override;
  bool directoryExists(const URL& url) override;
  FileResult<> createDirectory(const URL& url) override;
  FileResult<std::vector<std::string>> contentsOfDirectory(const URL& url) override;
  FileResult<> removeItem(const URL& url) override;
  FileResult<> copyItem(const URL& source, const URL& destination) override;
  FileResult<> moveItem(const URL& source, const URL& destination) override;

  // The user's documents directory (platform::storage::documentsDirectory).
  std::filesystem::path documentsDirectory() const;
};

inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kErrorFilePathKey = "NSFilePath";

// The Error form of a system error about |path|.
Error fileSystemError(std::error_code code, const std::filesystem::path& path);

}  // namespace vantrel
