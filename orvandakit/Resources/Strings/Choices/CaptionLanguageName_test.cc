#include "orvandakit/Resources/Strings/Choices/CaptionLanguageName.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

TEST(CaptionLanguageNameTest, NamesByValue) {
  const std::pair<int, const char*> cases[] = {
      {0, "Unspecified"},
      // Hindi (India) is named like Hindi.
      {18, "Hindi"},
      {33, "Hindi"},
      {34, "Chinese, Mandarin (Simplified)"},
      {62, "Chinese (Simplified)"},
      {73, "French (Canada)"},
      // Regional and plain codes that share an English name.
      {1, "English"},
      {12, "English"},
      {5, "French"},
      {15, "French"},
      {36, "Chinese, Cantonese (Traditional)"},
      {58, "Arabic (State of Palestine)"},
      {72, "Arabic"},
      // Values the enumeration does not know.
      {74, "Unspecified"},
      {-1, "Unspecified"},
      {INT_MAX, "Unspecified"},
      {INT_MIN, "Unspecified"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(captionLanguageName(value), expected) << value;
}

TEST(CaptionLanguageNameTest, EveryKnownValueHasATableName) {
  std::set<std::string> names;
  for (int value = 1; value <= 73; ++value) {
    const std::string name = captionLanguageName(value);
    EXPECT_NE(name, "Unspecified") << value;
    EXPECT_NE(name, "Hindi (India)") << value;
    names.insert(name);
  }
  // 73 values, of which these share a name: en/enUS, fr/frFr, de/deDe,
  // it/itIt, nl/nlNl, ja/jaJp, ru/ruRu, ko/koKr, hi/hiIn, th/thTh, tr/trTr,
  // pl/plPl, ro/roRo, id/idId, vi/viVn, ms/msMy, uk/ukUa.
  EXPECT_EQ(names.size(), 73u - 17u);
}

TEST(CaptionLanguageNameTest, FirstRunSubtitleBreaksAfterTheFirstSentence) {
  namespace Captions = Strings::Calling::Captions;
  EXPECT_EQ(i18n::stringWithFormat(Captions::FirstRunDialog::subtitle(), captionLanguageName(73),
                                   Captions::FirstRunDialog::settings()),
            "Your captions language is set to French (Canada).\nYou can change this in Settings.");
  EXPECT_EQ(Captions::LanguagePicker::betaTag(), "BETA");
}

}  // namespace
}  // namespace orvandakit::strings
