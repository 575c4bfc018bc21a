#include "orvandakit/Common/Locale/EUKLocale.h"

#include <algorithm>
#include <cctype>

#include "platform/bundle/Locale.h"
#include "platform/storage/UserDefaults.h"

namespace {

std::recursive_mutex& localeLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Replaced by setCurrentLocale; none means the platform's.
std::optional<std::string>& replacedLocale() {
  static std::optional<std::string> locale;
  return locale;
}

std::string platformLocaleIdentifier() {
  const platform::bundle::Locale current = platform::bundle::Locale::current();
  return current.country.empty() ? current.language : current.language + "_" + current.country;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Language tags compare without case, "_" and "-" alike.
std::string normalizedTag(const std::string& tag) {
  std::string normalized = lowercased(tag);
  std::replace(normalized.begin(), normalized.end(), '_', '-');
  return normalized;
}

}  // namespace

EUKLocale& EUKLocale::zintraLocale() {
  static EUKLocale shared;
  return shared;
}

std::string EUKLocale::currentLocale() {
  std::lock_guard guard(localeLock());
  return replacedLocale() ? *replacedLocale() : platformLocaleIdentifier();
}

void EUKLocale::setCurrentLocale(const std::optional<std::string>& localeIdentifier) {
  std::lock_guard guard(localeLock());
  replacedLocale() = localeIdentifier;
}

std::optional<std::string> EUKLocale::currentLocaleCountryCode() {
  const std::string identifier = currentLocale();
  const std::vector<std::string> parts = split(identifier.substr(0, identifier.find('@')), '_');
  if (parts.size() < 2 || parts.back().empty()) return std::nullopt;
  return parts.back();
}

const std::vector<std::string>& EUKLocale::legalDocsLanguages() {
  static const std::vector<std::string> languages = {
      "en", "ar", "zh-CN", "zh-TW", "nl", "en-GB", "fr", "de", "it", "ja", "ko", "pl", "pt-BR", "ru", "es", "th",
      "tr", "es-419", "bg", "ca", "hr", "cs", "da", "fil", "fi", "el", "iw", "hi", "hu", "id", "lv", "lt", "no",
      "pt-PT", "ro", "sr", "sk", "sl", "sv", "uk", "vi", "fa", "af", "bn", "et", "is", "ms", "mr", "sw", "ta", "am",
      "gu", "kn", "ml", "te", "ur", "eu", "gl", "zu", "zh-HK", "fr-CA"};
  return languages;
}

const EUKLocale::Mappings& EUKLocale::defaultAppleToZintraMapping() {
  static const Mappings mappings = {{"he", "iw"}, {"nb", "no"}, {"zh-Hans", "zh-CN"}, {"zh-Hant", "zh-TW"}};
  return mappings;
}

std::string EUKLocale::legalDocsLanguageForPreferences(const std::vector<std::string>& preferences) {
  const auto& available = legalDocsLanguages();
  // Each preference in order: an exact match, else the same tag with its
  // last subtags dropped one by one ("de-AT" finds "de").
  for (const auto& preference : preferences) {
    std::string tag = normalizedTag(preference);
    while (!tag.empty()) {
      for (const auto& candidate : available) {
        if (normalizedTag(candidate) == tag) return candidate;
      }
      const size_t dash = tag.rfind('-');
      if (dash == std::string::npos) break;
      tag.erase(dash);
    }
  }
  return "en";
}

std::string EUKLocale::countryCodeForLanguage(const std::string&) { return "us"; }

std::string EUKLocale::countryCodeForRegion(const std::optional<std::string>& region) {
  if (!region) return "us";
  const std::string lower = lowercased(*region);
  return lower == "gb" ? "uk" : lower;
}

std::string EUKLocale::countryCodeForLocale(const std::optional<std::string>& localeIdentifier) {
  if (!localeIdentifier) return "us";
  const std::vector<std::string> parts = split(*localeIdentifier, '_');
  const std::string language = parts.size() == 1 && parts[0].size() >= 2 ? parts[0] : "en";
  if (parts.size() == 2 && parts[1].size() >= 2) return countryCodeForRegion(parts[1]);
  return countryCodeForLanguage(language);
}

EUKLocale::EUKLocale() : EUKLocale(defaultAppleToZintraMapping()) {}

EUKLocale::EUKLocale(Mappings languageMappings) : appleLanguageToZintraLanguage_(std::move(languageMappings)) {
  recalculateLocale();
}

void EUKLocale::recalculateLocale() {
  language_ = currentZintraLanguage();
  locale_ = currentZintraLocale();
  countryCode_ = currentZintraCountryCode();
}

std::string EUKLocale::currentZintraLanguage() const {
  return zintraLanguageWithAppleLanguages(
      platform::storage::UserDefaults::standard()->stringArrayForKey("AppleLanguages"));
}

std::string EUKLocale::zintraLanguageWithAppleLanguages(
    const std::optional<std::vector<std::string>>& appleLanguages) const {
  const std::string first = appleLanguages && !appleLanguages->empty() ? appleLanguages->front() : "en";
  if (first == "zh-Hant" && currentLocaleCountryCode() == "HK") return "zh-HK";
  if (first == "pt") return currentLocaleCountryCode() == "PT" ? "pt-PT" : "pt-BR";
  auto mapped = appleLanguageToZintraLanguage_.find(first);
  return mapped != appleLanguageToZintraLanguage_.end() ? mapped->second : first;
}

std::string EUKLocale::currentZintraLocale() const {
  return zintraLocaleWithZintraLanguage(currentZintraLanguage(), currentLocale());
}

std::string EUKLocale::zintraLocaleWithZintraLanguage(const std::string& language, const std::string& appleLocale) {
  if (language.size() < 2) return appleLocale;
  const std::string withoutKeywords = appleLocale.substr(0, appleLocale.find('@'));
  const std::vector<std::string> parts = split(withoutKeywords, '_');
  if (parts.size() < 2) return withoutKeywords;
  // The language part is everything before the first "-": three-letter codes
  // such as "fil" stay whole.
  return language.substr(0, language.find('-')) + "_" + parts[1];
}

std::string EUKLocale::currentZintraCountryCode() const { return countryCodeForLocale(currentZintraLocale()); }
