#include "tolvaneskit/Categories/BOJLocale.h"

#include <cstdlib>
#include <mutex>

namespace {

// "pt_BR.UTF-8@euro" → "pt_BR"; "C"/"POSIX" → "".
std::string BOJLanguageOfLocale(std::string locale) {
  size_t cut = locale.find_first_of(".@");
  if (cut != std::string::npos) locale.resize(cut);
  if (locale == "C" || locale == "POSIX") return "";
  return locale;
}

}  // namespace

std::vector<std::string> BOJPreferredLanguages() {
  std::vector<std::string> languages;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string all = list;
    size_t start = 0;
    while (start <= all.size()) {
      size_t colon = all.find(':', start);
      std::string one =
          BOJLanguageOfLocale(all.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (!one.empty()) languages.push_back(one);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  if (languages.empty()) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (!value || !*value) continue;
      std::string one = BOJLanguageOfLocale(value);
      if (!one.empty()) languages.push_back(one);
      break;
    }
  }
  return languages;
}

std::string BOJLocaleFromLanguages(const std::vector<std::string>& languages) {
  if (languages.empty() || languages.front().empty()) return "en";
  std::string locale = languages.front();
  for (char& c : locale) {
    if (c == '_') c = '-';
  }
  return locale;
}

std::string BOJLocale() {
  static std::once_flag once;
  static std::string* locale;
  std::call_once(once, [] { locale = new std::string(BOJLocaleFromLanguages(BOJPreferredLanguages())); });
  return *locale;
}

std::string BOJLocaleName() { return BOJLocaleFromLanguages(BOJPreferredLanguages()); }

bool BOJIsRTLLanguage(const std::string& language) {
  std::string code = language.substr(0, language.find_first_of("_-"));
  for (const char* rtl : {"ar", "he", "iw", "fa", "ur", "yi", "ji", "ps", "sd", "ug", "dv", "ckb", "ku"}) {
    if (code == rtl) return true;
  }
  return false;
}

bool BOJIsRTL() {
  std::vector<std::string> languages = BOJPreferredLanguages();
  return !languages.empty() && BOJIsRTLLanguage(languages.front());
}
