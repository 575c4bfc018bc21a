#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvandakit/Common/Locale/EUKLocale.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"

namespace {

class EUKLocaleTest : public ::testing::Test {
 protected:
  void TearDown() override { EUKLocale::setCurrentLocale(std::nullopt); }
  platform::storage::ScopedTemporaryHome home;
};

TEST_F(EUKLocaleTest, LanguageFromTheAppleLanguageList) {
  struct Case {
    std::optional<std::vector<std::string>> languages;
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {std::vector<std::string>{"zh-Hant"}, "zh_HK", "zh-HK"},
      {std::vector<std::string>{"zh-Hant"}, "zh_TW", "zh-TW"},
      {std::vector<std::string>{"pt"}, "pt_PT", "pt-PT"},
      {std::vector<std::string>{"pt"}, "pt_BR", "pt-BR"},
      {std::vector<std::string>{"pt"}, "pt", "pt-BR"},
      {std::vector<std::string>{"pt-PT"}, "en_US", "pt-PT"},
      {std::vector<std::string>{"he", "en"}, "en_US", "iw"},
      {std::vector<std::string>{"nb"}, "en_US", "no"},
      {std::vector<std::string>{"zh-Hans"}, "en_US", "zh-CN"},
      {std::vector<std::string>{"zh-Hant-TW"}, "zh_TW", "zh-Hant-TW"},
      {std::vector<std::string>{}, "en_US", "en"},
      {std::nullopt, "en_US", "en"},
  };
  EUKLocale locale;
  for (const auto& c : cases) {
    EUKLocale::setCurrentLocale(std::string(c.locale));
    EXPECT_EQ(locale.zintraLanguageWithAppleLanguages(c.languages), c.expected) << c.locale;
  }
}

TEST_F(EUKLocaleTest, LocaleJoinsTheLanguagePartWithTheRegion) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"en-GB", "fr_CA@calendar=gregorian", "en_CA"},
      {"e", "fr_CA@calendar=gregorian", "fr_CA@calendar=gregorian"},
      {"de", "de", "de"},
      {"de", "de_DE@x", "de_DE"},
      // Three-letter languages keep all three letters.
      {"fil", "fil_PH", "fil_PH"},
      {"zh-CN", "zh_Hans_CN", "zh_Hans"},
  };
  for (const auto& [language, appleLocale, expected] : cases) {
    EXPECT_EQ(EUKLocale::zintraLocaleWithZintraLanguage(language, appleLocale), expected) << language << " " << appleLocale;
  }
}

TEST_F(EUKLocaleTest, CountryCodes) {
  const std::pair<std::optional<std::string>, const char*> locales[] = {
      {"en_GB", "uk"}, {"de_DE", "de"}, {"es_419", "419"}, {"en", "us"},
      {"zh_Hant_TW", "us"}, {"x_Y", "us"}, {std::nullopt, "us"}, {"", "us"},
  };
  for (const auto& [locale, expected] : locales) EXPECT_EQ(EUKLocale::countryCodeForLocale(locale), expected);
  const std::pair<std::optional<std::string>, const char*> regions[] = {
      {"GB", "uk"}, {"gb", "uk"}, {"US", "us"}, {std::nullopt, "us"}};
  for (const auto& [region, expected] : regions) EXPECT_EQ(EUKLocale::countryCodeForRegion(region), expected);
  EXPECT_EQ(EUKLocale::countryCodeForLanguage("de"), "us");
}

TEST_F(EUKLocaleTest, LegalDocsLanguage) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"de-AT"}, "de"}, {{"xx", "fr-CA"}, "fr-CA"}, {{"pt_PT"}, "pt-PT"}, {{"xx-YY"}, "en"}, {{}, "en"},
      {{"fil"}, "fil"},
  };
  for (const auto& [preferences, expected] : cases) {
    EXPECT_EQ(EUKLocale::legalDocsLanguageForPreferences(preferences), expected);
  }
  EXPECT_EQ(EUKLocale::legalDocsLanguages().size(), 61u);
}

// The three codes are computed at construction and on recalculateLocale only.
TEST_F(EUKLocaleTest, CodesFollowTheDeviceOnlyWhenRecalculated) {
  auto defaults = platform::storage::UserDefaults::standard();
  defaults->setStringArray("AppleLanguages", {"en-GB"});
  EUKLocale::setCurrentLocale(std::string("en_GB"));
  EUKLocale locale;
  EXPECT_EQ(locale.language(), "en-GB");
  EXPECT_EQ(locale.locale(), "en_GB");
  EXPECT_EQ(locale.countryCode(), "uk");

  defaults->setStringArray("AppleLanguages", {"de"});
  EUKLocale::setCurrentLocale(std::string("de_AT"));
  EXPECT_EQ(locale.language(), "en-GB");
  locale.recalculateLocale();
  EXPECT_EQ(locale.language(), "de");
  EXPECT_EQ(locale.locale(), "de_AT");
  EXPECT_EQ(locale.countryCode(), "at");
}

}  // namespace
