#include "base/util/task/verbose_logging.h"

#include <mutex>
#include <string>

#include "absl/container/flat_hash_map.h"

namespace util {

namespace {

struct Settings {
  std::mutex mutex;
  int defaultLevel = 0;
  absl::flat_hash_map<std::string, int> modules;
};

Settings& settings() {
  static Settings* s = new Settings();
  return *s;
}

struct Cache {
  std::mutex mutex;
  absl::flat_hash_map<const char*, int> levels;
};

Cache& cache() {
  static Cache* c = new Cache();
  return *c;
}

std::string_view moduleOf(std::string_view file) {
  if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  if (auto dot = file.find('.'); dot != std::string_view::npos) file = file.substr(0, dot);
  return file;
}

}  // namespace

void SetVerboseLoggingLevel(std::string_view module, int level) {
  std::lock_guard lock(settings().mutex);
  settings().modules[std::string(module)] = level;
}

void SetDefaultVerboseLoggingLevel(int level) {
  std::lock_guard lock(settings().mutex);
  settings().defaultLevel = level;
}

int VerboseLoggingLevelForFile(std::string_view file) {
  std::lock_guard lock(settings().mutex);
  auto it = settings().modules.find(std::string(moduleOf(file)));
  return it != settings().modules.end() ? it->second : settings().defaultLevel;
}

bool VerboseLoggingEnabled(const char* file, int level) {
  if (file == nullptr) file = "";
  int fileLevel;
  {
    std::lock_guard lock(cache().mutex);
    auto it = cache().levels.find(file);
    if (it == cache().levels.end()) it = cache().levels.emplace(file, VerboseLoggingLevelForFile(file)).first;
    fileLevel = it->second;
  }
  return level <= fileLevel;
}

}  // namespace util
