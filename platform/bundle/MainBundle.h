#pragma once

// The program's resource bundle: the Resources folder beside the executable
// (the folder the host's bundle info names), its languages and its string
// tables, each loaded once per process.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/LanguageChoice.h"
#include "platform/bundle/StringTable.h"

namespace platform::bundle {

class MainBundle {
 public:
  MainBundle(std::filesystem::path resourcesDirectory, EnvironmentReader environment);

  // The process-wide bundle: <program directory>/Resources and the process
  // environment.
  static MainBundle& main();
  // Replaces the process-wide bundle (tests and start-up only); nullopt
  // restores the default. Texts already resolved keep their values.
  static void setMainResourcesDirectory(std::optional<std::filesystem::path> directory);

  const std::filesystem::path& resourcesDirectory() const { return resourcesDirectory_; }

  // The chosen language folder ("de-DE"), or nullopt for English. Chosen
  // once, at first use.
  std::optional<std::string> language();

  // The text of |key| in |table| for the chosen language: the translation
  // when that language's table has a fitting one, else the English table's
  // text, else the key itself.
  std::string localizedString(std::string_view key, std::string_view table);
  // The same, but nullopt instead of the key when no table has the key.
  std::optional<std::string> lookUp(std::string_view key, std::string_view table);

 private:
  struct Tables {
    std::optional<StringTable> translated;
    std::optional<StringTable> english;
  };
  const Tables& tables(std::string_view table);

  const std::filesystem::path resourcesDirectory_;
  const EnvironmentReader environment_;
  std::once_flag languageOnce_;
  std::optional<std::string> language_;
  std::mutex tablesMutex_;
  // Entries are never removed, so references stay valid for the process.
  std::map<std::string, std::unique_ptr<Tables>, std::less<>> tables_;
};

// The main bundle's text of |key| in |table|.
std::string localizedString(std::string_view key, std::string_view table);

}  // namespace platform::bundle
