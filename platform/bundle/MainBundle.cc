#include "platform/bundle/MainBundle.h"

#include <sstream>
#include <system_error>

#include "app/Logging/EUKLog.h"

namespace platform::bundle {
namespace {

std::filesystem::path programResourcesDirectory() {
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec) / "Resources";
  return executable.parent_path() / "Resources";
}

std::mutex& mainMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Earlier bundles stay alive: callers may hold references to them.
std::shared_ptr<MainBundle>& mainSlot() {
  static auto* slot = new std::shared_ptr<MainBundle>;
  return *slot;
}

std::vector<std::shared_ptr<MainBundle>>& retiredBundles() {
  static auto* retired = new std::vector<std::shared_ptr<MainBundle>>;
  return *retired;
}

}  // namespace

MainBundle::MainBundle(std::filesystem::path resourcesDirectory, EnvironmentReader environment)
    : resourcesDirectory_(std::move(resourcesDirectory)), environment_(std::move(environment)) {}

MainBundle& MainBundle::main() {
  std::lock_guard lock(mainMutex());
  auto& slot = mainSlot();
  if (!slot) slot = std::make_shared<MainBundle>(programResourcesDirectory(), processEnvironment());
  return *slot;
}

void MainBundle::setMainResourcesDirectory(std::optional<std::filesystem::path> directory) {
  std::lock_guard lock(mainMutex());
  auto& slot = mainSlot();
  if (slot) retiredBundles().push_back(slot);
  slot = std::make_shared<MainBundle>(directory ? *directory : programResourcesDirectory(), processEnvironment());
}

std::optional<std::string> MainBundle::language() {
  std::call_once(languageOnce_, [this] {
    language_ = chooseLanguage(environment_, [this](const std::string& name) {
      std::error_code ec;
      return std::filesystem::is_directory(resourcesDirectory_ / name, ec);
    });
  });
  return language_;
}

const MainBundle::Tables& MainBundle::tables(std::string_view table) {
  const auto lang = language();
  std::lock_guard lock(tablesMutex_);
  if (auto it = tables_.find(table); it != tables_.end()) return *it->second;
  auto loaded = std::make_unique<Tables>();
  const std::string name(table);
  // The table name becomes part of a path: only plain names qualify.
  if (isSafeLanguageName(name)) {
    loaded->english = loadStringTable(resourcesDirectory_ / (name + ".json"), name);
    if (lang) {
      loaded->translated = loadStringTable(resourcesDirectory_ / *lang / (name + ".json"), *lang + "/" + name);
      if (loaded->translated && loaded->english) {
        const auto dropped = dropMisfitTranslations(*loaded->translated, *loaded->english);
        if (!dropped.empty()) {
          std::ostringstream keys;
          for (size_t i = 0; i < dropped.size(); ++i) keys << (i ? ", " : "") << dropped[i];
          EUK_LOG_ERROR("String table %@ has translations whose placeholders differ from English; using English for: %@",
                        *lang + "/" + name, keys.str());
        }
      }
    }
  } else {
    EUK_LOG_ERROR("Refusing a string table whose name is not a plain name.");
  }
  return *tables_.emplace(name, std::move(loaded)).first->second;
}

std::optional<std::string> MainBundle::lookUp(std::string_view key, std::string_view table) {
  const Tables& loaded = tables(table);
  for (const auto* source : {&loaded.translated, &loaded.english}) {
    if (!*source) continue;
    if (auto it = (*source)->find(key); it != (*source)->end()) return it->second;
  }
  return std::nullopt;
}

std::string MainBundle::localizedString(std::string_view key, std::string_view table) {
  return lookUp(key, table).value_or(std::string(key));
}

std::string localizedString(std::string_view key, std::string_view table) {
  return MainBundle::main().localizedString(key, table);
}

}  // namespace platform::bundle
