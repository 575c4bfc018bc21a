#include "platform/storage/DataRoot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace platform::storage {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  fs::path p(value);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

fs::path homeDirectory() {
  if (auto home = absoluteEnv("HOME")) return *home;
  // No usable home: stay out of the working directory's way but keep going.
  return fs::temp_directory_path() / "orvanda-home";
}

}  // namespace

fs::path dataRoot() {
  if (auto root = absoluteEnv("ORVANDA_HOME")) return *root;
  if (auto xdg = absoluteEnv("XDG_DATA_HOME")) return *xdg / "orvanda";
  return homeDirectory() / ".local" / "share" / "orvanda";
}

fs::path userCachesDirectory() {
  if (auto root = absoluteEnv("ORVANDA_HOME")) return *root / "caches";
  if (auto xdg = absoluteEnv("XDG_CACHE_HOME")) return *xdg / "orvanda";
  return homeDirectory() / ".cache" / "orvanda";
}

fs::path documentsDirectory() {
  if (absoluteEnv("ORVANDA_HOME")) return dataRoot() / "Documents";
  if (auto xdg = absoluteEnv("XDG_DOCUMENTS_DIR")) return *xdg;
  if (auto home = absoluteEnv("HOME")) return *home / "Documents";
  return dataRoot() / "Documents";
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\0') return false;
  }
  return true;
}

bool createPrivateDirectories(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::path built;
  for (const auto& part : dir) {
    built /= part;
    if (fs::is_directory(built, ec)) continue;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(dir, ec);
}

std::optional<fs::path> appGroupContainer(std::string_view groupId) {
  if (!isPlainFileName(groupId)) return std::nullopt;
  fs::path container = dataRoot() / "group" / fs::path(std::string(groupId));
  if (!createPrivateDirectories(container)) return std::nullopt;
  return container;
}

}  // namespace platform::storage
