#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/FileManager/FileResult.h"

namespace vantrel {

// The small file-system interface that the download observable and the
// effects services take instead of reaching for the file system directly, so
// tests can hand them a fake. A file URL is a path here.
class FileManagerService {
 public:
  using URL = std::filesystem::path;

  virtual ~FileManagerService() = default;

  // Whether anything exists at the path (symbolic links are followed).
  virtual bool fileExists(const URL& url) = 0;
  // Whether something exists at the path and it is a directory.
  virtual bool directoryExists(const URL& url) = 0;
  // Creates the directory and any missing parents; an existing directory is
  // success.
  virtual FileResult<> createDirectory(const URL& url) = 0;
  // Names (not paths) of the directory's entries, in the file system's order.
  virtual FileResult<std::vector<std::string>> contentsOfDirectory(const URL& url) = 0;
  // Removes a file, or a directory with everything in it.
  virtual FileResult<> removeItem(const URL& url) = 0;
  // Copies a file or a directory tree; fails when |destination| exists.
  virtual FileResult<> copyItem(const URL& source, const URL& destination) = 0;
  // Moves a file or a directory; fails when |destination| exists.
  virtual FileResult<> moveItem(const URL& source, const URL& destination) = 0;
};

// The user's documents directory with |components| appended in order.
std::filesystem::path documentsDirectoryURL(const std::vector<std::string>& components);

}  // namespace vantrel
