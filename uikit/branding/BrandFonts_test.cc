#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/bundle/MainBundle.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/FontLibrary.h"
#include "uikit/branding/BrandFontUtilities.h"
#include "uikit/branding/BrandTypography.h"
#include "uikit/branding/ZintraFontLoader.h"

namespace {

namespace fs = std::filesystem;
using platform::ui::Font;
using platform::ui::FontWeight::Bold;
using platform::ui::FontWeight::Medium;
using platform::ui::FontWeight::Regular;
using platform::ui::LegibilityWeight;
using platform::ui::TextStyle;
using platform::ui::TraitCollection;
using uikit::branding::FontDiskLoader;
using uikit::branding::fontOfSizeOrSystem;

// The brand faces of the program's resources, as the build installs them.
class BuildResources : public ::testing::Environment {
 public:
  void SetUp() override { platform::bundle::MainBundle::setMainResourcesDirectory(fs::path(ORVANDA_RESOURCES_DIR)); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BuildResources);

double widthOf(const std::string& text, const Font& font) {
  platform::ui::TextAttributes a;
  a.font = font;
  return platform::ui::AttributedString(text, a).boundingRect({}, 0).size.width;
}

Font inTraits(LegibilityWeight weight, const std::string& category, const std::function<Font()>& make) {
  TraitCollection traits;
  traits.legibilityWeight = weight;
  traits.preferredContentSizeCategory = category;
  Font out;
  TraitCollection::performAsCurrent(traits, [&] { out = make(); });
  return out;
}

class FontDiskLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brand-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Fonts.bundle");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FontDiskLoaderTest, AMissingFileGivesTheSystemFontOfTheSameSize) {
  EXPECT_FALSE(FontDiskLoader::make("Brand-Missing", "Missing.ttf", "Fonts.bundle", dir_));
  EXPECT_FALSE(FontDiskLoader::make("Brand-Missing", "Missing.ttf", "Fonts.bundle", dir_ / "no-such-dir"));
  EXPECT_EQ(fontOfSizeOrSystem(nullptr, 13), Font::systemFont(13));
}

TEST_F(FontDiskLoaderTest, AFileThatIsNoFontFallsBackAndIsNotRegistered) {
  std::ofstream(dir_ / "Fonts.bundle" / "Broken.ttf") << "not a font at all";
  auto loader = FontDiskLoader::make("Brand-Broken", "Broken.ttf", "Fonts.bundle", dir_);
  ASSERT_TRUE(loader);
  EXPECT_FALSE(loader->load());
  EXPECT_FALSE(loader->fontOfSize(12));
  EXPECT_EQ(fontOfSizeOrSystem(&*loader, 12), Font::systemFont(12));
  EXPECT_FALSE(platform::ui::text::fontNamed("Brand-Broken", 12));
}

TEST_F(FontDiskLoaderTest, ARegisteredFileMeasuresWithItsOwnFaceUnderTheBrandName) {
  // A face no other test uses: the set keeps it after the file is gone.
  fs::copy_file(fs::path(ORVANDA_BRAND_FONT_DIR) / "InterDisplay-Bold.otf", dir_ / "Fonts.bundle" / "Brand-Test.nohints.ttf");
  auto loader = FontDiskLoader::make("Brand-Test", "Brand-Test.nohints.ttf", "Fonts.bundle", dir_);
  ASSERT_TRUE(loader);
  EXPECT_FALSE(platform::ui::text::fontNamed("Brand-Test", 20)) << "not known before its first use";
  std::optional<Font> font = loader->fontOfSize(20);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "Brand-Test");
  EXPECT_EQ(font->pointSize, 20);
  EXPECT_TRUE(loader->load()) << "a second load counts as success";
  EXPECT_TRUE(platform::ui::text::fontNamed("Brand-Test", 20));
  // Measured with the registered face, not with the system face it would
  // fall back to.
  EXPECT_NE(widthOf("Hamburgefonstiv", *font), widthOf("Hamburgefonstiv", Font::systemFont(20)));
  EXPECT_NE(widthOf("Hamburgefonstiv", *font), widthOf("Hamburgefonstiv", Font::systemFont(20, Bold)));
}

TEST(BrandFacesTest, TheFourFacesComeFromTheProgramResources) {
  using namespace uikit::branding;
  struct Case {
    Font font;
    const char* name;
  } cases[] = {
      {ZintraSansRegular::fontOfSize(10), "ZintraSans-Regular"},
      {ZintraSansMedium::fontOfSize(10), "ZintraSans-Medium"},
      {ZintraSansBold::fontOfSize(10), "ZintraSans-Bold"},
      {ZintraSansDisplayRegular::fontOfSize(10), "ZintraSansDisplay-Regular"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.font.name, c.name);
    EXPECT_TRUE(platform::ui::text::fontNamed(c.name, 10)) << c.name;
  }
  EXPECT_NE(widthOf("Hamburgefonstiv", cases[0].font), widthOf("Hamburgefonstiv", cases[2].font));
  Font scaled = ZintraSansMedium::scaledFontWithDefaultSize(20, TextStyle::Body);
  EXPECT_EQ(scaled.textStyle, TextStyle::Body);
  EXPECT_EQ(scaled.defaultPointSize, 20);
}

// Brand tokens: one face heavier with Bold Text on, size and style kept;
// an unspecified legibility weight counts as regular.
TEST(BrandTypographyTest, BrandTokensFollowBoldText) {
  struct Case {
    const char* token;
    Font (*make)();
    const char* normal;
    const char* bold;
    double size;
    TextStyle style;
  } cases[] = {
      {"Regular57LargeTitle", BrandFontRegular57LargeTitle, "ZintraSans-Regular", "ZintraSans-Medium", 57,
       TextStyle::LargeTitle},
      {"Regular32LargeTitleB", BrandFontRegular32LargeTitleB, "ZintraSans-Regular", "ZintraSans-Medium", 32,
       TextStyle::LargeTitle},
      {"Regular28Title1", BrandFontRegular28Title1, "ZintraSans-Regular", "ZintraSans-Medium", 28, TextStyle::Title1},
      {"Regular22Title2", BrandFontRegular22Title2, "ZintraSans-Regular", "ZintraSans-Medium", 22, TextStyle::Title2},
      {"Medium14Subheadline", BrandFontMedium14Subheadline, "ZintraSans-Medium", "ZintraSans-Bold", 14,
       TextStyle::Subheadline},
      {"Medium14SubheadlineB", BrandFontMedium14SubheadlineB, "ZintraSans-Medium", "ZintraSans-Bold", 14,
       TextStyle::Subheadline},
      {"Medium16Headline", BrandFontMedium16Headline, "ZintraSans-Medium", "ZintraSans-Bold", 16, TextStyle::Headline},
      {"Medium17HeadlineB", BrandFontMedium17HeadlineB, "ZintraSans-Medium", "ZintraSans-Bold", 17,
       TextStyle::Headline},
      {"Regular18Subheadline", BrandFontRegular18Subheadline, "ZintraSans-Regular", "ZintraSans-Medium", 18,
       TextStyle::Subheadline},
      {"Medium14Footnote", BrandFontMedium14Footnote, "ZintraSans-Medium", "ZintraSans-Bold", 14, TextStyle::Footnote},
      {"Medium16Subheadline", BrandFontMedium16Subheadline, "ZintraSans-Medium", "ZintraSans-Bold", 16,
       TextStyle::Subheadline},
  };
  for (const Case& c : cases) {
    for (LegibilityWeight w : {LegibilityWeight::Unspecified, LegibilityWeight::Regular, LegibilityWeight::Bold}) {
      Font font = inTraits(w, "L", c.make);
      EXPECT_EQ(font.name, w == LegibilityWeight::Bold ? c.bold : c.normal) << c.token << " " << int(w);
      EXPECT_EQ(font.pointSize, c.size) << c.token;
      EXPECT_EQ(font.textStyle, c.style) << c.token;
      EXPECT_EQ(font.defaultPointSize, c.size) << c.token;
    }
  }
}

TEST(BrandTypographyTest, SystemTokensKeepTheirWeightAndFixedTokensTheirSize) {
  for (LegibilityWeight w : {LegibilityWeight::Regular, LegibilityWeight::Bold}) {
    struct System {
      Font (*make)();
      double weight, size;
      TextStyle style;
    } systems[] = {
        {BrandPreferredFontMedium11Caption2, Medium, 11, TextStyle::Caption2},
        {BrandPreferredFontMedium14Footnote, Medium, 14, TextStyle::Footnote},
        {BrandPreferredFontMedium16Subheadline, Medium, 16, TextStyle::Subheadline},
        {BrandPreferredFont14Footnote, Regular, 14, TextStyle::Footnote},
        {BrandPreferredFont15Subheadline, Regular, 15, TextStyle::Subheadline},
    };
    for (const System& s : systems) {
      Font font = inTraits(w, "XXXL", s.make);
      EXPECT_EQ(font.name, "System");
      EXPECT_EQ(font.weight, s.weight) << s.size;
      EXPECT_EQ(font.textStyle, s.style) << s.size;
      EXPECT_EQ(font.defaultPointSize, s.size);
      EXPECT_GT(font.pointSize, s.size) << "scaled with the text size";
    }
    EXPECT_EQ(inTraits(w, "L", BrandPreferredFont16Body).pointSize, 16) << "the token's size, not the style's";

    Font fixed = inTraits(w, "AX5", BrandFontMedium14);
    EXPECT_EQ(fixed.pointSize, 14);
    EXPECT_FALSE(fixed.textStyle);
    EXPECT_EQ(fixed.name, w == LegibilityWeight::Bold ? "ZintraSans-Bold" : "ZintraSans-Medium");
    EXPECT_EQ(inTraits(w, "AX5", BrandSystemFontRegular14), Font::systemFont(14));
  }
  EXPECT_EQ(inTraits(LegibilityWeight::Bold, "AX5", BrandScaledFontMedium22Title2).name, "ZintraSans-Medium");
}

TEST(BrandFontUtilitiesTest, PreferredFontAddsOnlyRealWeightsAndScales) {
  struct Case {
    double weight;
    bool italic;
    double expectedWeight;
  } cases[] = {
      {0, false, Regular}, {1e-9, false, Regular}, {-1e-9, true, Regular}, {Medium, false, Medium}, {Bold, true, Bold},
  };
  for (const Case& c : cases) {
    Font f = inTraits(LegibilityWeight::Regular, "L",
                      [&] { return vqdc_preferredFontWithDefaultSize(15, TextStyle::Headline, c.weight, c.italic); });
    EXPECT_EQ(f.weight, c.expectedWeight) << c.weight;
    EXPECT_EQ(f.italic, c.italic);
    EXPECT_EQ(f.pointSize, 15);
    EXPECT_EQ(f.textStyle, TextStyle::Headline);
  }
  Font large = inTraits(LegibilityWeight::Regular, "AX1", [] { return vqdc_preferredFontWithDefaultSize(15, TextStyle::Body); });
  EXPECT_GT(large.pointSize, 15);
  EXPECT_EQ(large.rescaledFor(TraitCollection{}).pointSize, 15);
}

}  // namespace
