#include "app/Telvox/Shared/UI/TypeScale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/bundle/MainBundle.h"
#include "platform/ui/text/AttributedString.h"

// Every font of the scale is made once per process, at its first read, so
// this suite makes all first reads with Bold Text on at a larger text size
// and checks what each kept; the tokens' Bold Text off path is tested with
// the brand typography.
namespace {

using platform::ui::Font;
using platform::ui::LegibilityWeight;
using platform::ui::TextStyle;
using platform::ui::TraitCollection;
namespace W = platform::ui::FontWeight;

constexpr char kRegular[] = "ZintraSans-Regular";
constexpr char kMedium[] = "ZintraSans-Medium";
constexpr char kBold[] = "ZintraSans-Bold";
constexpr char kSystem[] = "System";

struct Row {
  const char* name;
  const Font& (*read)();
  const char* face;  // with Bold Text on
  double weight;
  double defaultSize;
  std::optional<TextStyle> style;  // none: fixed
};

class TypeScaleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::path(ORVANDA_RESOURCES_DIR));
    TraitCollection traits;
    traits.legibilityWeight = LegibilityWeight::Bold;
    traits.preferredContentSizeCategory = "XL";
    TraitCollection::performAsCurrent(traits, [] {
      for (const Row& r : rows()) r.read();
    });
  }

  static const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"bodyLarge", UIFont::bodyLarge, kSystem, W::Regular, 16, TextStyle::Body},
        {"bodyMedium", UIFont::bodyMedium, kSystem, W::Regular, 14, TextStyle::Subheadline},
        {"bodySmall", UIFont::bodySmall, kSystem, W::Regular, 12, TextStyle::Footnote},
        {"displayLarge", UIFont::displayLarge, kMedium, W::Regular, 57, TextStyle::LargeTitle},
        {"displayMedium", UIFont::displayMedium, kMedium, W::Regular, 45, TextStyle::LargeTitle},
        {"displaySmall", UIFont::displaySmall, kMedium, W::Regular, 36, TextStyle::LargeTitle},
        {"headlineLarge", UIFont::headlineLarge, kMedium, W::Regular, 32, TextStyle::LargeTitle},
        {"headlineMedium", UIFont::headlineMedium, kMedium, W::Regular, 28, TextStyle::Title1},
        {"headlineSmall", UIFont::headlineSmall, kMedium, W::Regular, 24, TextStyle::Title2},
        {"labelLarge", UIFont::labelLarge, kBold, W::Regular, 14, TextStyle::Subheadline},
        {"labelMedium", UIFont::labelMedium, kSystem, W::Medium, 12, TextStyle::Caption1},
        {"labelSmall", UIFont::labelSmall, kSystem, W::Medium, 11, TextStyle::Caption2},
        {"titleLarge", UIFont::titleLarge, kMedium, W::Regular, 22, TextStyle::Title2},
        {"titleMedium", UIFont::titleMedium, kBold, W::Regular, 16, TextStyle::Headline},
        {"titleSmall", UIFont::titleSmall, kBold, W::Regular, 14, TextStyle::Subheadline},
        {"dialogsTitle", UIFont::dialogsTitle, kMedium, W::Regular, 24, TextStyle::Title2},
        {"dialogsMessage", UIFont::dialogsMessage, kSystem, W::Regular, 14, TextStyle::Subheadline},
        {"Bold.bodyLarge", UIFont::Bold::bodyLarge, kSystem, W::Bold, 16, TextStyle::Body},
        {"Bold.bodyMedium", UIFont::Bold::bodyMedium, kSystem, W::Bold, 14, TextStyle::Subheadline},
        {"Bold.bodySmall", UIFont::Bold::bodySmall, kSystem, W::Bold, 12, TextStyle::Footnote},
        {"Bold.titleLarge", UIFont::Bold::titleLarge, kMedium, W::Regular, 22, TextStyle::Title2},
        {"Static.bodyLarge", UIFont::Static::bodyLarge, kSystem, W::Regular, 16, std::nullopt},
        {"Static.bodyMedium", UIFont::Static::bodyMedium, kSystem, W::Regular, 14, std::nullopt},
        {"Static.bodySmall", UIFont::Static::bodySmall, kSystem, W::Regular, 12, std::nullopt},
        {"Static.titleLarge", UIFont::Static::titleLarge, kRegular, W::Regular, 22, std::nullopt},
        {"Static.titleMedium", UIFont::Static::titleMedium, kMedium, W::Regular, 16, std::nullopt},
        {"Static.titleSmall", UIFont::Static::titleSmall, kMedium, W::Regular, 14, std::nullopt},
        {"Static.labelLarge", UIFont::Static::labelLarge, kMedium, W::Regular, 14, std::nullopt},
        {"Static.labelMedium", UIFont::Static::labelMedium, kSystem, W::Medium, 12, std::nullopt},
        {"Static.labelSmall", UIFont::Static::labelSmall, kSystem, W::Medium, 11, std::nullopt},
        {"Static.monospacedDigitMedium14", UIFont::Static::monospacedDigitMedium14, kSystem, W::Medium, 14,
         std::nullopt},
        {"Static.sansMedium36", UIFont::Static::sansMedium36, kMedium, W::Regular, 36, std::nullopt},
        {"Static.Bold.bodyMedium", UIFont::Static::Bold::bodyMedium, kSystem, W::Bold, 14, std::nullopt},
        {"Deprecated.scaledSubheadline18", UIFont::Deprecated::scaledSubheadline18, kMedium, W::Regular, 18,
         TextStyle::Subheadline},
        {"Deprecated.fixedSansRegular18", UIFont::Deprecated::fixedSansRegular18, kRegular, W::Regular, 18,
         std::nullopt},
    };
    return all;
  }
};

TEST_F(TypeScaleTest, EachFontKeepsTheFaceSizeAndStyleOfItsFirstRead) {
  for (const Row& r : rows()) {
    const Font& font = r.read();
    EXPECT_EQ(font.name, r.face) << r.name;
    EXPECT_EQ(font.weight, r.weight) << r.name;
    EXPECT_EQ(font.textStyle, r.style) << r.name;
    if (r.style) {
      EXPECT_EQ(font.defaultPointSize, r.defaultSize) << r.name;
      EXPECT_GT(font.pointSize, r.defaultSize) << r.name << " is scaled for XL";
      EXPECT_EQ(font.rescaledFor(TraitCollection{}).pointSize, r.defaultSize) << r.name;
    } else {
      EXPECT_EQ(font.pointSize, r.defaultSize) << r.name << " keeps its size at XL";
    }
  }
}

TEST_F(TypeScaleTest, ReadsReturnTheKeptObjectWhateverTheSettingsNow) {
  TraitCollection regular;
  regular.legibilityWeight = LegibilityWeight::Regular;
  TraitCollection::performAsCurrent(regular, [] {
    for (const Row& r : rows()) EXPECT_EQ(&r.read(), &r.read()) << r.name;
    EXPECT_EQ(UIFont::titleMedium().name, kBold) << "Bold Text is not read again";
  });
  // Equal definitions, separate objects.
  EXPECT_EQ(UIFont::dialogsTitle(), UIFont::headlineSmall());
  EXPECT_NE(&UIFont::dialogsTitle(), &UIFont::headlineSmall());
  EXPECT_EQ(UIFont::dialogsMessage(), UIFont::bodyMedium());
  EXPECT_NE(&UIFont::dialogsMessage(), &UIFont::bodyMedium());
  EXPECT_EQ(UIFont::Static::titleSmall(), UIFont::Static::labelLarge());
}

TEST_F(TypeScaleTest, OnlyTheMainScaleAnswersByName) {
  const std::vector<std::string>& names = UIFont::classPropertyNames();
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(names.front(), "bodyLarge");
  EXPECT_EQ(names.back(), "dialogsMessage");
  for (const std::string& name : names) {
    std::optional<Font> font = UIFont::classPropertyNamed(name);
    ASSERT_TRUE(font) << name;
  }
  EXPECT_EQ(UIFont::classPropertyNamed("titleLarge"), UIFont::titleLarge());
  for (const char* other : {"sansMedium36", "Static.titleLarge", "monospacedDigitMedium14", "TitleLarge", ""}) {
    EXPECT_FALSE(UIFont::classPropertyNamed(other)) << other;
  }
}

TEST_F(TypeScaleTest, CountdownDigitsKeepTheirWidth) {
  auto width = [](const std::string& text) {
    platform::ui::TextAttributes a;
    a.font = UIFont::Static::monospacedDigitMedium14();
    return platform::ui::AttributedString(text, a).boundingRect({}, 0).size.width;
  };
  for (const char* digits : {"0:00", "1:11", "4:44", "8:58"}) EXPECT_DOUBLE_EQ(width(digits), width("0:00")) << digits;
}

// Reads brand fonts with no brand files anywhere; the number of fonts that
// are not the system font of the listed size.
int fontsNotFallingBack() {
  platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::temp_directory_path() /
                                                         "no-brand-fonts-here");
  struct Expect {
    const Font& font;
    double defaultSize;
    std::optional<TextStyle> style;
  } expects[] = {
      {UIFont::displayLarge(), 57, TextStyle::LargeTitle}, {UIFont::titleLarge(), 22, TextStyle::Title2},
      {UIFont::labelLarge(), 14, TextStyle::Subheadline},   {UIFont::Bold::titleLarge(), 22, TextStyle::Title2},
      {UIFont::Static::sansMedium36(), 36, std::nullopt},   {UIFont::Deprecated::fixedSansRegular18(), 18, std::nullopt},
  };
  int wrong = 0;
  for (const Expect& e : expects) {
    const double size = e.style ? e.font.defaultPointSize : e.font.pointSize;
    if (e.font.name != kSystem || e.font.textStyle != e.style || size != e.defaultSize) {
      std::fprintf(stderr, "not the system fallback: %s %g\n", e.font.name.c_str(), e.font.pointSize);
      ++wrong;
    }
  }
  return wrong;
}

// Fonts are kept per process, so the missing-files case runs in a process
// of its own (the thread-safe death-test style starts a fresh one).
TEST(TypeScaleFallbackDeathTest, MissingBrandFilesGiveTheSystemFontOfTheSameSize) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(fontsNotFallingBack()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
