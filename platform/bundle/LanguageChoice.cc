#include "platform/bundle/LanguageChoice.h"

#include <cstdlib>

#include "app/Logging/EUKLog.h"

namespace platform::bundle {

EnvironmentReader processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

bool isSafeLanguageName(std::string_view name) {
  if (name.empty() || name.size() > 35) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> languageFolderCandidates(std::string_view localeValue) {
  // "de_DE.UTF-8@euro": the encoding and the modifier name no language.
  const auto end = localeValue.find_first_of(".@");
  std::string_view name = localeValue.substr(0, end);
  if (name.empty() || name == "C" || name == "POSIX") return {};
  if (!isSafeLanguageName(name)) {
    // Never echo the value: it comes from outside and may be anything.
    EUK_LOG_ERROR("Ignoring a language variable that is not a language name.");
    return {};
  }
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  std::vector<std::string> candidates{tag};
  const auto dash = tag.find('-');
  if (dash != std::string::npos && dash > 0) candidates.push_back(tag.substr(0, dash));
  return candidates;
}

std::optional<std::string> chooseLanguage(const EnvironmentReader& environment,
                                          const std::function<bool(const std::string&)>& hasFolder) {
  std::vector<std::string> values;
  if (auto list = environment("LANGUAGE")) {
    std::string_view rest(*list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      values.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = environment(name)) values.push_back(*value);
  }
  for (const auto& value : values) {
    for (const auto& candidate : languageFolderCandidates(value)) {
      if (hasFolder(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace platform::bundle
