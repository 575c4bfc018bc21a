#pragma once

// The maker's language, locale and country codes derived from the device's
// language list ("AppleLanguages" in the standard user defaults) and its
// current locale, and the language in which legal documents are requested.
// Locale identifiers have the form "<language>_<region>[@keywords]".

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class EUKLocale {
 public:
  using Mappings = std::map<std::string, std::string>;

  // The shared instance, made once (thread-safe) with the default mappings.
  static EUKLocale& zintraLocale();

  // The process-wide current locale identifier: the platform's until
  // replaced; nullopt restores the platform's.
  static std::string currentLocale();
  static void setCurrentLocale(const std::optional<std::string>& localeIdentifier);
  // The region component of currentLocale(), or none.
  static std::optional<std::string> currentLocaleCountryCode();

  static const std::vector<std::string>& legalDocsLanguages();
  static const Mappings& defaultAppleToZintraMapping();
  // The first of legalDocsLanguages() that best matches |preferences|, "en"
  // when none does.
  static std::string legalDocsLanguageForPreferences(const std::vector<std::string>& preferences);

  static std::string countryCodeForLanguage(const std::string& language);
  static std::string countryCodeForRegion(const std::optional<std::string>& region);
  static std::string countryCodeForLocale(const std::optional<std::string>& localeIdentifier);

  EUKLocale();
  explicit EUKLocale(Mappings languageMappings);

  // Recomputes the three codes from the device settings now.
  void recalculateLocale();
  std::string currentZintraLanguage() const;
  std::string zintraLanguageWithAppleLanguages(const std::optional<std::vector<std::string>>& appleLanguages) const;
  std::string currentZintraLocale() const;
  static std::string zintraLocaleWithZintraLanguage(const std::string& language, const std::string& appleLocale);
  std::string currentZintraCountryCode() const;

  const std::string& language() const { return language_; }
  const std::string& locale() const { return locale_; }
  const std::string& countryCode() const { return countryCode_; }
  void setLanguage(std::string value) { language_ = std::move(value); }
  void setLocale(std::string value) { locale_ = std::move(value); }
  void setCountryCode(std::string value) { countryCode_ = std::move(value); }

 private:
  const Mappings appleLanguageToZintraLanguage_;
  std::string language_;
  std::string locale_;
  std::string countryCode_;
};
