#include "platform/bundle/MainBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "platform/bundle/Locale.h"

namespace platform::bundle {
namespace {

EnvironmentReader fakeEnvironment(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    if (auto it = values.find(name); it != values.end()) return it->second;
    return std::nullopt;
  };
}

TEST(LanguageChoiceTest, PicksFirstVariableWithAFolder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> expected;
  };
  const std::vector<std::string> folders = {"de-DE", "de", "fr"};
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
      {{{"LANG", "de_AT.UTF-8"}}, "de"},
      {{{"LANG", "fr_FR@euro"}}, "fr"},
      {{{"LANGUAGE", "it:fr:de"}, {"LANG", "de_DE.UTF-8"}}, "fr"},
      {{{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "fr_CA"}, {"LANG", "de_DE"}}, "fr"},
      {{{"LC_ALL", "de"}, {"LANG", "fr"}}, "de"},
      {{{"LANG", "C"}}, std::nullopt},
      {{{"LANG", "es_ES.UTF-8"}}, std::nullopt},
      {{}, std::nullopt},
      // Hostile values never reach a path, and later variables still count.
      {{{"LANGUAGE", "../../etc:de/../x"}, {"LANG", "fr"}}, "fr"},
      {{{"LANG", "de/../../../tmp"}}, std::nullopt},
      {{{"LANG", std::string(40, 'a')}}, std::nullopt},
      {{{"LANG", std::string("de\0x", 4)}}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    auto chosen = chooseLanguage(fakeEnvironment(c.env), [&](const std::string& name) {
      asked.push_back(name);
      return std::find(folders.begin(), folders.end(), name) != folders.end();
    });
    EXPECT_EQ(chosen, c.expected) << (c.env.empty() ? "" : c.env.begin()->second);
    for (const auto& name : asked) EXPECT_TRUE(isSafeLanguageName(name)) << name;
  }
}

TEST(LocaleTest, SplitsTags) {
  EXPECT_EQ(Locale::fromTag("de-DE"), (Locale{"de", "DE", ""}));
  EXPECT_EQ(Locale::fromTag("sr_RS_latin"), (Locale{"sr", "RS", "latin"}));
  EXPECT_EQ(Locale::fromTag("fr"), (Locale{"fr", "", ""}));
  EXPECT_EQ(Locale::fromTag(""), (Locale{"en", "", ""}));
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("bundle-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "de");
    write("OrvandaKit.json",
          R"json({"Knocking_admit": "Admit", "youWithPronounsFormat": "You (%@)", "onlyEnglish": "English only",
              "votes": "{0, plural, =1{# vote} other{# votes}}", "joined": "%1$@ joined %2$d times"})json");
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
  }
  void TearDown() override {
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_);
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  MainBundle bundle(const std::string& lang) { return MainBundle(dir_, fakeEnvironment({{"LANG", lang}})); }
  size_t errorLines() const {
    size_t n = 0;
    for (const auto& m : logs_->messages()) n += m->level() == EUKLogLevelError;
    return n;
  }

  std::filesystem::path dir_;
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

TEST_F(BundleTest, TranslationThenEnglishThenKey) {
  write("de/OrvandaKit.json", R"json({"Knocking_admit": "Zulassen", "youWithPronounsFormat": "Du (%@)"})json");
  auto b = bundle("de_DE.UTF-8");
  EXPECT_EQ(b.language(), "de");
  EXPECT_EQ(b.localizedString("Knocking_admit", "OrvandaKit"), "Zulassen");
  EXPECT_EQ(b.localizedString("youWithPronounsFormat", "OrvandaKit"), "Du (%@)");
  EXPECT_EQ(b.localizedString("onlyEnglish", "OrvandaKit"), "English only");
  EXPECT_EQ(b.localizedString("absent", "OrvandaKit"), "absent");
  EXPECT_EQ(b.localizedString("Knocking_admit", "NoSuchTable"), "Knocking_admit");
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(BundleTest, BadTranslatedTablesFallBackToEnglishWithOneLogLine) {
  const std::string cases[] = {
      R"json({"Knocking_admit": "Zulassen", "Knocking_admit": "Doppelt"})json",
      R"json({"Knocking_admit": 7})json",
      R"json({"Knocking_admit": "Zulassen")json",
      R"json(["Zulassen"])json",
      std::string(R"json({"Knocking_admit": ")json") + std::string(kMaximumStringTableBytes, 'x') + "\"}",
      std::string(100000, '[') ,
  };
  for (const auto& text : cases) {
    logs_ = std::make_shared<RecordingSyncLogger>();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
    write("de/OrvandaKit.json", text);
    auto b = bundle("de");
    EXPECT_EQ(b.localizedString("Knocking_admit", "OrvandaKit"), "Admit") << text.substr(0, 60);
    EXPECT_EQ(b.localizedString("onlyEnglish", "OrvandaKit"), "English only");
    EXPECT_EQ(errorLines(), 1u) << text.substr(0, 60);
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_);
  }
}

TEST_F(BundleTest, MisfitTranslationsReadEnglishAndAreNamedOnce) {
  write("de/OrvandaKit.json", R"json({
    "Knocking_admit": "Zulassen",
    "youWithPronounsFormat": "Du (%d)",
    "votes": "{0, plural, one{# Stimme} other{# Stimmen}",
    "joined": "%2$d Mal ist %1$@ beigetreten"})json");
  auto b = bundle("de");
  EXPECT_EQ(b.localizedString("Knocking_admit", "OrvandaKit"), "Zulassen");
  EXPECT_EQ(b.localizedString("youWithPronounsFormat", "OrvandaKit"), "You (%@)");
  EXPECT_EQ(b.localizedString("votes", "OrvandaKit"), "{0, plural, =1{# vote} other{# votes}}");
  // Reordered positional placeholders are a fitting translation.
  EXPECT_EQ(b.localizedString("joined", "OrvandaKit"), "%2$d Mal ist %1$@ beigetreten");
  b.localizedString("votes", "OrvandaKit");
  ASSERT_EQ(errorLines(), 1u);
  const auto line = logs_->messages().front()->formattedString().value_or("");
  EXPECT_NE(line.find("votes"), std::string::npos) << line;
  EXPECT_NE(line.find("youWithPronounsFormat"), std::string::npos) << line;
  EXPECT_EQ(line.find("Knocking_admit"), std::string::npos) << line;
}

TEST(TranslationFitTest, Cases) {
  struct Case {
    const char* english;
    const char* translation;
    bool fits;
  };
  const Case cases[] = {
      {"You (%@)", "Du (%@)", true},
      {"You (%@)", "Du", false},
      {"You (%@)", "Du (%@) %@", false},
      {"%@ and %@", "%2$@ und %1$@", true},
      {"%.0f%%", "%.0f %%", true},
      {"%.0f%%", "%d %%", false},
      {"{0} more", "{0} weitere", true},
      {"{0} more", "{1} weitere", false},
      {"{0} more", "{0 weitere", false},
      {"{name1} and {count, plural, other{# more}}", "{name1} und {count, plural, other{# weitere}}", true},
      {"{name1} and {count, plural, other{# more}}", "{name2} und {count, plural, other{# weitere}}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(translationFitsEnglish(c.english, c.translation), c.fits) << c.translation;
}

}  // namespace
}  // namespace platform::bundle
