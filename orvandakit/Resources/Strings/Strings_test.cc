// The generated accessors against the English table the build wrote, and a
// helper process that resolves them under German.

#ifdef ORVANDA_HAS_GENERATED_STRINGS

#include "orvandakit/Resources/Strings/Strings.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "i18n/ICUMessageFormat.h"
#include "i18n/StringFormat.h"
#include "platform/bundle/MainBundle.h"
#include "platform/bundle/PrintfPlaceholders.h"

namespace {

namespace fs = std::filesystem;

Json::Value readJson(const fs::path& file) {
  std::ifstream in(file);
  Json::Value value;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << file;
  return value;
}

class StringsTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::bundle::MainBundle::setMainResourcesDirectory(fs::path(ORVANDA_ENGLISH_RESOURCES_DIR));
  }
  static void TearDownTestSuite() { platform::bundle::MainBundle::setMainResourcesDirectory(std::nullopt); }
};

TEST_F(StringsTableTest, EveryAccessorReadsTheEnglishTable) {
  const Json::Value english = readJson(fs::path(ORVANDA_ENGLISH_RESOURCES_DIR) / "OrvandaKit.json");
  ASSERT_EQ(Strings::allAccessors().size(), 1277u);
  ASSERT_EQ(english.size(), 1277u);
  for (const auto& accessor : Strings::allAccessors()) {
    ASSERT_TRUE(english.isMember(accessor.key)) << accessor.key;
    EXPECT_EQ(accessor.read(), english[accessor.key].asString()) << accessor.key;
    EXPECT_EQ(accessor.read(), accessor.english) << accessor.key;
  }
}

TEST_F(StringsTableTest, TellingTextsByteForByte) {
  struct Case {
    std::string (*read)();
    const char* expected;
  };
  const Case cases[] = {
      {&Strings::cancel, "Cancel"},
      {&Strings::Knocking::admit, "Admit"},
      {&Strings::youWithPronounsFormat, "You (%@)"},
      {&Strings::dontWatch, "Don\u2019t watch"},
      {&Strings::notAvailableWhenMutingAllIncomingVideo,
       "Not available when \u201dDon\u2019t show video in tiles\u201d is on in Settings"},
      {&Strings::Calling::couldNotCompleteCall, "Couldn\u2019t complete the call"},
      {&Strings::MeetingSafety::meetingAccessTrusted, "Trusted "},
      {&Strings::Calling::PSTNViewController::cannotShowMorePhoneNumbersError,
       "Cannot show phone numbers \n Try again later"},
      {&Strings::ShareNewMeeting::loadingMeetingInfo, "Loading meeting info\u2026"},
      {&Strings::BackgroundReplace::loading, "Loading\u2026"},
      {&Strings::qemTabTitle, "Zizi"},
      {&Strings::GreenRoom::moreThanTwoNamesInCallList, "In call: %1$@, %2$@ and %3$d more"},
      {&Strings::Calling::Participants::a11yZoomScaleFormat, "Zoom %.0f x"},
      {&Strings::Calling::ShareInfo::inviteByEmail_subject, "You are invited to a video meeting"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(), c.expected);
  EXPECT_EQ(Strings::DeviceTitle, "iPhone");
}

TEST_F(StringsTableTest, EveryPatternFormatsInEnglish) {
  const platform::bundle::Locale english{"en", "US", ""};
  size_t patterns = 0;
  for (const auto& accessor : Strings::allAccessors()) {
    const std::string text = accessor.english;
    if (text.find('{') == std::string::npos) continue;
    ++patterns;
    i18n::ICUMessageFormat format(text, english);
    ASSERT_TRUE(format.isValid()) << accessor.key;
    for (int64_t n : {0, 1, 2, 5}) {
      const bool named = text.find("{name") != std::string::npos || text.find("{count") != std::string::npos;
      std::string out;
      if (named) {
        i18n::ICUNamedArguments arguments{{"count", n}};
        for (int i = 1; i <= 5; ++i) arguments.emplace_back("name" + std::to_string(i), "Name" + std::to_string(i));
        out = format.localizedStringWithNamedArguments(arguments);
      } else {
        out = format.localizedStringWithArguments({n, std::string("Ana"), std::string("Bo"), std::string("Cy")});
      }
      EXPECT_FALSE(out.empty()) << accessor.key << " " << n;
      EXPECT_EQ(out.find_first_of("{}"), std::string::npos) << accessor.key << ": " << out;
    }
  }
  EXPECT_EQ(patterns, 49u);
}

TEST_F(StringsTableTest, EveryPrintfTextFormatsWithItsKinds) {
  size_t texts = 0;
  for (const auto& accessor : Strings::allAccessors()) {
    std::vector<i18n::FormatArgument> arguments(6, std::string("X"));
    bool any = false;
    int sequential = 0;
    for (const auto& p : platform::bundle::scanPrintfPlaceholders(accessor.english)) {
      if (p.kind == '%') continue;
      any = true;
      const size_t index = p.position ? p.position - 1 : sequential++;
      ASSERT_LT(index, arguments.size()) << accessor.key;
      if (p.kind == 'd') arguments[index] = int64_t{7};
      if (p.kind == 'f') arguments[index] = 7.4;
    }
    if (!any) continue;
    ++texts;
    const std::string out = i18n::stringWithFormat(accessor.english, arguments);
    for (const char* left : {"%@", "$@", "$d", "%.0f"}) {
      EXPECT_EQ(out.find(left), std::string::npos) << accessor.key << ": " << out;
    }
  }
  EXPECT_EQ(texts, 208u);
}

// A helper process with LANG=de_DE.UTF-8 beside a German table.
TEST(StringsEndToEndTest, HelperProcessReadsGerman) {
  char pattern[] = "/tmp/orvanda-strings-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir(pattern);
  fs::create_directories(dir / "Resources" / "de");
  fs::copy_file(ORVANDA_PRINT_STRINGS, dir / "print-strings");
  // The English table without one key, so that key reads as itself.
  Json::Value english = readJson(fs::path(ORVANDA_ENGLISH_RESOURCES_DIR) / "OrvandaKit.json");
  english.removeMember("qemTabTitle");
  std::ofstream(dir / "Resources" / "OrvandaKit.json") << english;
  std::ofstream(dir / "Resources" / "de" / "OrvandaKit.json")
      << R"json({"Knocking_admit": "Zulassen", "cancel": "Abbrechen", "youWithPronounsFormat": "Du (%d)"})json";

  const std::string command = "env -i LANG=de_DE.UTF-8 " + (dir / "print-strings").string() + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  fs::remove_all(dir);
  EXPECT_EQ(output, "Zulassen\nAbbrechen\nYou (%@)\nBack\nqemTabTitle\niPhone\n");
}

}  // namespace

#endif  // ORVANDA_HAS_GENERATED_STRINGS
