#include "app/FileManager/FileManager.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "platform/storage/DataRoot.h"

namespace vantrel {
namespace fs = std::filesystem;

namespace {

std::error_code errnoCode(int value) { return {value, std::generic_category()}; }

bool entryExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

FileResult<> copyTree(const fs::path& source, const fs::path& destination) {
  std::error_code ec;
  if (!entryExists(source)) return fileSystemError(errnoCode(ENOENT), source);
  // The copy must not merge into, or overwrite, something already there.
  if (entryExists(destination)) return fileSystemError(errnoCode(EEXIST), destination);
  fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    // Leave no half-copied tree behind.
    std::error_code ignored;
    fs::remove_all(destination, ignored);
    return fileSystemError(ec, source);
  }
  return {};
}

}  // namespace

Error fileSystemError(std::error_code code, const fs::path& path) {
  Error::UserInfo info;
  info[kErrorLocalizedDescriptionKey] = code.message();
  info[kErrorFilePathKey] = path.string();
  return Error(kPOSIXErrorDomain, code.value(), std::move(info));
}

std::shared_ptr<FileManager> FileManager::defaultManager() {
  static const auto shared = std::make_shared<FileManager>();
  return shared;
}

bool FileManager::fileExists(const URL& url) {
  std::error_code ec;
  return fs::exists(url, ec);
}

bool FileManager::directoryExists(const URL& url) {
  std::error_code ec;
  return fs::is_directory(url, ec);
}

FileResult<> FileManager::createDirectory(const URL& url) {
  std::error_code ec;
  fs::create_directories(url, ec);
  if (ec) return fileSystemError(ec, url);
  // create_directories accepts an existing non-directory on some paths.
  if (!fs::is_directory(url, ec)) return fileSystemError(errnoCode(EEXIST), url);
  return {};
}

FileResult<std::vector<std::string>> FileManager::contentsOfDirectory(const URL& url) {
  std::error_code ec;
  fs::directory_iterator it(url, ec);
  if (ec) return fileSystemError(ec, url);
  std::vector<std::string> names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) return fileSystemError(ec, url);
  return names;
}

FileResult<> FileManager::removeItem(const URL& url) {
  if (!entryExists(url)) return fileSystemError(errnoCode(ENOENT), url);
  std::error_code ec;
  fs::remove_all(url, ec);
  if (ec) return fileSystemError(ec, url);
  return {};
}

FileResult<> FileManager::copyItem(const URL& source, const URL& destination) {
  return copyTree(source, destination);
}

FileResult<> FileManager::moveItem(const URL& source, const URL& destination) {
  // One atomic step that refuses to replace an existing destination.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // The file system cannot refuse atomically; check, then rename.
    if (!entryExists(source)) return fileSystemError(errnoCode(ENOENT), source);
    if (entryExists(destination)) return fileSystemError(errnoCode(EEXIST), destination);
    if (::rename(source.c_str(), destination.c_str()) == 0) return {};
    err = errno;
  }
  if (err != EXDEV) return fileSystemError(errnoCode(err), err == EEXIST ? destination : source);
  // Across file systems: copy, then remove the original.
  if (auto copied = copyTree(source, destination); !copied) return copied;
  return removeItem(source);
}

fs::path FileManager::documentsDirectory() const { return platform::storage::documentsDirectory(); }

fs::path documentsDirectoryURL(const std::vector<std::string>& components) {
  fs::path url = FileManager::defaultManager()->documentsDirectory();
  // A component is appended below the directory even when it starts with '/'.
  for (const auto& component : components) url /= fs::path(component).relative_path();
  return url;
}

}  // namespace vantrel
