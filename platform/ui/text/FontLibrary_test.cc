#include "platform/ui/text/FontLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/FixedMeasurer.h"
#include "platform/ui/text/TextLayout.h"

// Measuring with pango over the library's own DejaVu set.
namespace platform::ui::text {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::StartsWith;

double widthOf(const std::string& s, const Font& font) {
  TextAttributes a;
  a.font = font;
  return AttributedString(s, a).boundingRect({}, 0).size.width;
}

TEST(FontLibraryTest, HoldsOnlyTheDejaVuFaces) {
  std::vector<std::string> names = fontNames();
  EXPECT_THAT(names, Contains("DejaVuSans"));
  EXPECT_THAT(names, Contains("DejaVuSans-Bold"));
  EXPECT_THAT(names, Each(StartsWith("DejaVu")));
  EXPECT_THAT(familyNames(), Contains("DejaVu Sans"));
  EXPECT_THAT(familyNames(), Each(StartsWith("DejaVu")));
}

TEST(FontLibraryTest, NamedFacesOrNone) {
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"DejaVuSans-Bold", true},   // PostScript name
      {"DejaVu Sans Bold", true},  // full name
      {"DejaVu Serif", true},      // family: its regular face
      {"System", true},
      {"System-Bold", true},
      {"Helvetica", false},
      {"ZintraSans-Bold", false},
      {"dejavusans", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::optional<Font> font = fontNamed(c.name, 14);
    EXPECT_EQ(font.has_value(), c.found) << c.name;
    if (font) {
      EXPECT_EQ(font->pointSize, 14) << c.name;
    }
  }
}

TEST(FontLibraryTest, DejaVuMetricsArePlausible) {
  Font font = Font::systemFont(100);
  EXPECT_GT(font.ascender(), 85);
  EXPECT_LT(font.ascender(), 100);
  EXPECT_LT(font.descender(), -15);
  EXPECT_GT(font.descender(), -30);
  EXPECT_GE(font.lineHeight(), font.ascender() - font.descender() - 0.5);
  EXPECT_LT(font.lineHeight(), 130);
  EXPECT_GT(font.capHeight(), 65);
  EXPECT_LT(font.capHeight(), font.ascender());
  EXPECT_GT(font.xHeight(), 45);
  EXPECT_LT(font.xHeight(), font.capHeight());
  EXPECT_NEAR(Font::systemFont(50).ascender() * 2, font.ascender(), 0.5) << "metrics scale with the size";
}

TEST(FontLibraryTest, WidthsFollowGlyphsWeightAndSize) {
  Font regular = Font::systemFont(20);
  EXPECT_GT(widthOf("WWW", regular), widthOf("iii", regular));
  EXPECT_GT(widthOf("Hello", Font::boldSystemFont(20)), widthOf("Hello", regular));
  EXPECT_GT(widthOf("Hello", Font::systemFont(20, FontWeight::Bold)), widthOf("Hello", regular));
  EXPECT_NEAR(widthOf("Hello", Font::systemFont(40)), 2 * widthOf("Hello", regular), 0.5);
  EXPECT_EQ(widthOf("Hello", regular), widthOf("Hello", regular)) << "repeatable";
  EXPECT_EQ(widthOf("Hello", Font::named("DejaVuSans", 20)), widthOf("Hello", regular)) << "the system face";
}

TEST(FontLibraryTest, MissingFaceMeasuresAsTheSystemFontAndSaysSoOnce) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  Font missing = Font::named("NoSuchFace-Regular", 16);
  EXPECT_EQ(widthOf("Hello", missing), widthOf("Hello", Font::systemFont(16)));
  widthOf("again", missing);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("no face named \"NoSuchFace-Regular\""));
}

TEST(PangoLayoutTest, WrapsTruncatesAndKeepsUtf16Ranges) {
  TextContainer c;
  c.defaultFont = Font::systemFont(20);
  c.size.width = std::max(widthOf("hello", c.defaultFont), widthOf("world", c.defaultFont)) + 5;
  TextLayout wrapped = layoutText(AttributedString("hello world"), c);
  ASSERT_EQ(wrapped.numberOfLines(), 2u);
  EXPECT_EQ(wrapped.lines()[1].range, (TextRange{6, 5}));
  EXPECT_LE(wrapped.size().width, c.size.width);
  EXPECT_FALSE(wrapped.isTruncated());

  c.maximumNumberOfLines = 1;
  c.defaultParagraphStyle.lineBreakMode = LineBreakMode::TruncateTail;
  TextLayout truncated = layoutText(AttributedString("hello world"), c);
  EXPECT_EQ(truncated.numberOfLines(), 1u);
  EXPECT_TRUE(truncated.isTruncated());
  EXPECT_LE(truncated.size().width, c.size.width);

  // "a", U+1F600, "b", U+1F600, "c": 7 UTF-16 units.
  const std::string emoji = "a\xF0\x9F\x98\x80" "b\xF0\x9F\x98\x80" "c";
  c.size.width = 0;
  c.maximumNumberOfLines = 0;
  TextLayout line = layoutText(AttributedString(emoji), c);
  ASSERT_EQ(line.numberOfLines(), 1u);
  EXPECT_EQ(line.lines()[0].range, (TextRange{0, 7}));
  std::vector<TextRange> boxes;
  for (const GraphemeBox& g : line.lines()[0].graphemes) boxes.push_back(g.range);
  EXPECT_EQ(boxes, (std::vector<TextRange>{{0, 1}, {1, 2}, {3, 1}, {4, 2}, {6, 1}}));
}

TEST(PangoLayoutTest, CharacterIndexFollowsTheGlyphs) {
  TextContainer c;
  c.defaultFont = Font::systemFont(20);
  TextLayout layout = layoutText(AttributedString("hello"), c);
  const auto& boxes = layout.lines()[0].graphemes;
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(layout.characterIndex({(boxes[i].minX + boxes[i].maxX) / 2, 10}), i);
    if (i > 0) {
      EXPECT_EQ(boxes[i].minX, boxes[i - 1].maxX);
    }
  }
  EXPECT_EQ(layout.characterIndex({layout.size().width + 50, 10}), 4u);
  EXPECT_EQ(layout.characterIndex({-10, 10}), 0u);
}

}  // namespace
}  // namespace platform::ui::text
