#include "platform/ui/text/FixedMeasurer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextLayout.h"

namespace platform::ui::text {
namespace {

// With the fixed measurer a 10-point grapheme is 5 wide and a line 12 high.
class FixedMeasurerTest : public ::testing::Test {
 protected:
  static TextContainer container(double width, int lines = 0, LineBreakMode mode = LineBreakMode::WordWrap) {
    TextContainer c;
    c.size = {width, 0};
    c.maximumNumberOfLines = lines;
    c.defaultFont = Font::systemFont(10);
    c.defaultParagraphStyle.lineBreakMode = mode;
    return c;
  }
  static TextLayout lay(const std::string& text, const TextContainer& c) { return layoutText(AttributedString(text), c); }
  static AttributedString styled(const std::string& text, const ParagraphStyle& style) {
    TextAttributes a;
    a.paragraphStyle = style;
    return AttributedString(text, a);
  }

  ScopedFixedMeasurer fixed;
};

TEST_F(FixedMeasurerTest, MeasuresWrapsAndTruncatesByMode) {
  using M = LineBreakMode;
  struct Case {
    const char* name;
    std::string text;
    double width;
    int lines;
    M mode;
    Size size;
    std::vector<TextRange> ranges;
    bool truncated;
  } cases[] = {
      {"unwrapped", "hello", 0, 0, M::WordWrap, {25, 12}, {{0, 5}}, false},
      {"wide enough", "hello world", 100, 0, M::WordWrap, {55, 12}, {{0, 11}}, false},
      {"wraps at the space", "hello world", 30, 0, M::WordWrap, {25, 24}, {{0, 6}, {6, 5}}, false},
      {"long word breaks between characters", "abcdefghij", 30, 0, M::WordWrap, {30, 24}, {{0, 6}, {6, 4}}, false},
      {"char wrap", "ab cdefgh", 20, 0, M::CharWrap, {20, 36}, {{0, 4}, {4, 4}, {8, 1}}, false},
      {"line limit cuts", "one two three four", 40, 2, M::WordWrap, {35, 24}, {{0, 8}, {8, 6}}, true},
      {"clip cuts at the edge", "hello world", 30, 0, M::Clip, {30, 12}, {{0, 11}}, true},
      {"tail", "abcdefghij", 30, 1, M::TruncateTail, {30, 12}, {{0, 10}}, true},
      {"head", "abcdefghij", 30, 1, M::TruncateHead, {30, 12}, {{0, 10}}, true},
      {"middle", "abcdefghij", 30, 1, M::TruncateMiddle, {30, 12}, {{0, 10}}, true},
      {"tail on the last of two lines", "one two three four", 40, 2, M::TruncateTail, {40, 24}, {{0, 8}, {8, 10}},
       true},
      {"fits: nothing truncated", "abcdef", 30, 1, M::TruncateTail, {30, 12}, {{0, 6}}, false},
      {"unlimited lines wrap instead", "hello world", 30, 0, M::TruncateTail, {25, 24}, {{0, 6}, {6, 5}}, false},
      {"hard breaks", "a\nbb", 0, 0, M::WordWrap, {10, 24}, {{0, 1}, {2, 2}}, false},
      {"a final break opens no line", "a\n", 0, 0, M::WordWrap, {5, 12}, {{0, 1}}, false},
      {"an empty paragraph is a line", "a\n\nb", 0, 0, M::WordWrap, {5, 36}, {{0, 1}, {2, 0}, {3, 1}}, false},
      // U+1F600, then a thumbs-up with a skin-tone modifier: one grapheme each.
      {"graphemes, not code units", "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 0, 0, M::WordWrap, {10, 12},
       {{0, 6}}, false},
  };
  for (const Case& c : cases) {
    TextLayout layout = lay(c.text, container(c.width, c.lines, c.mode));
    EXPECT_EQ(layout.size(), c.size) << c.name;
    std::vector<TextRange> ranges;
    for (const TextLine& line : layout.lines()) ranges.push_back(line.range);
    EXPECT_EQ(ranges, c.ranges) << c.name;
    EXPECT_EQ(layout.isTruncated(), c.truncated) << c.name;
  }
}

TEST_F(FixedMeasurerTest, EllipsisReplacesTheHiddenCharacters) {
  struct Case {
    LineBreakMode mode;
    std::vector<TextRange> boxes;  // the ellipsis is the box covering several characters
  } cases[] = {
      {LineBreakMode::TruncateTail, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 5}}},
      {LineBreakMode::TruncateHead, {{0, 5}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}},
      {LineBreakMode::TruncateMiddle, {{0, 1}, {1, 1}, {2, 1}, {3, 5}, {8, 1}, {9, 1}}},
  };
  for (const Case& c : cases) {
    TextLayout layout = lay("abcdefghij", container(30, 1, c.mode));
    ASSERT_EQ(layout.numberOfLines(), 1u);
    std::vector<TextRange> boxes;
    double x = 0;
    for (const GraphemeBox& g : layout.lines()[0].graphemes) {
      boxes.push_back(g.range);
      EXPECT_EQ(g.minX, x);
      EXPECT_EQ(g.maxX, x + 5);
      x = g.maxX;
    }
    EXPECT_EQ(boxes, c.boxes) << static_cast<int>(c.mode);
  }
}

TEST_F(FixedMeasurerTest, ParagraphStyleSpacesIndentsAndAligns) {
  ParagraphStyle spaced;
  spaced.lineSpacing = 4;
  spaced.paragraphSpacing = 6;
  TextLayout layout = layoutText(styled("hello world\nx", spaced), container(30));
  ASSERT_EQ(layout.numberOfLines(), 3u);
  EXPECT_EQ(layout.lines()[1].rect.minY(), 16) << "line spacing inside a paragraph";
  EXPECT_EQ(layout.lines()[2].rect.minY(), 34) << "paragraph spacing after it";
  EXPECT_EQ(layout.size().height, 46);
  EXPECT_EQ(layout.lines()[0].baseline, 9.5);

  ParagraphStyle indented;
  indented.headIndent = 10;
  layout = layoutText(styled("hello world", indented), container(40));
  ASSERT_EQ(layout.numberOfLines(), 2u);
  EXPECT_EQ(layout.lines()[0].rect.minX(), 0) << "the first line is not indented";
  EXPECT_EQ(layout.lines()[1].rect.minX(), 10);
  EXPECT_EQ(layout.size(), (Size{35, 24}));

  struct Align {
    TextAlignment alignment;
    double x;
  } aligns[] = {{TextAlignment::Natural, 0}, {TextAlignment::Left, 0}, {TextAlignment::Center, 37.5},
                {TextAlignment::Right, 75}};
  for (const Align& a : aligns) {
    ParagraphStyle style;
    style.alignment = a.alignment;
    layout = layoutText(styled("hello", style), container(100));
    EXPECT_EQ(layout.lines()[0].rect.minX(), a.x);
    EXPECT_EQ(layout.lines()[0].graphemes[0].minX, a.x);
  }

  ParagraphStyle tall;
  tall.lineHeightMultiple = 1.5;
  EXPECT_EQ(layoutText(styled("a", tall), container(0)).size(), (Size{5, 18}));
}

TEST_F(FixedMeasurerTest, FontsAndKernSetTheGeometryPerCharacter) {
  MutableAttributedString s("abc");
  TextAttributes big;
  big.font = Font::systemFont(20);
  s.addAttributes(big, {2, 1});
  TextAttributes kerned;
  kerned.kern = 1;
  s.addAttributes(kerned, {0, 2});
  TextLayout layout = layoutText(s, container(0));
  EXPECT_EQ(layout.size(), (Size{22, 24})) << "6 + 6 + 10 wide, as high as the biggest font";

  Font f = Font::systemFont(20);
  EXPECT_EQ(f.ascender(), 19);
  EXPECT_EQ(f.descender(), -5);
  EXPECT_EQ(f.lineHeight(), 24);
  EXPECT_EQ(f.capHeight(), 14);
  EXPECT_EQ(f.xHeight(), 10);
}

TEST_F(FixedMeasurerTest, HeightLimitsTheShownLines) {
  TextContainer c = container(30);
  c.size.height = 20;
  TextLayout layout = lay("hello world", c);
  EXPECT_EQ(layout.numberOfLines(), 1u);
  EXPECT_TRUE(layout.isTruncated());
  c.size.height = 5;
  EXPECT_EQ(lay("hello world", c).numberOfLines(), 1u) << "the first line always shows";
}

TEST_F(FixedMeasurerTest, CharacterIndexAtAPoint) {
  TextLayout layout = lay("hello world", container(30));
  struct Case {
    Point point;
    size_t index;
  } cases[] = {
      {{7, 5}, 1},     // inside "e"
      {{0, 0}, 0},     // the very first point
      {{12, 18}, 8},   // "r" on the second line
      {{100, 5}, 5},   // right of the first line: its last character (the space)
      {{-5, 30}, 6},   // below and left of the text: the last line's first
      {{27, -10}, 5},  // above the text: the first line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout.characterIndex(c.point), c.index) << c.point.x << "," << c.point.y;
  }
  EXPECT_EQ(lay("", container(30)).characterIndex({3, 3}), 0u);
  // Surrogate pairs: the index is the first unit of the character.
  EXPECT_EQ(lay("a\xF0\x9F\x98\x80" "b", container(0)).characterIndex({12, 1}), 3u);
  EXPECT_EQ(lay("a\xF0\x9F\x98\x80" "b", container(0)).characterIndex({7, 1}), 1u);
}

TEST_F(FixedMeasurerTest, ShrinksToFitDownToTheMinimum) {
  AttributedString ten("abcdefghij");
  struct Case {
    const char* name;
    AttributedString text;
    TextContainer container;
    double minimum;
    double factor;
  } cases[] = {
      {"fits already", ten, container(60, 1), 0.5, 1},
      {"one line shrinks in proportion", ten, container(40, 1), 0.5, 0.8},
      {"not below the minimum", ten, container(40, 1), 0.9, 0.9},
      {"no shrinking allowed", ten, container(40, 1), 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(fittingScaleFactor(c.text, c.container, c.minimum), c.factor) << c.name;
  }
  // Two lines of four characters at 20 wide: "aaaa bbbb" must fit on one.
  double factor = fittingScaleFactor(AttributedString("aaaa bbbb cccc"), container(20, 2), 0.3);
  EXPECT_NEAR(factor, 20.0 / 45, 1e-4);
  EXPECT_LE(factor, 20.0 / 45);
  TextLayout shrunk = layoutText(scaledText(AttributedString("aaaa bbbb cccc"), factor),
                                 [&] {
                                   TextContainer c = container(20, 2);
                                   c.defaultFont = c.defaultFont.withSize(10 * factor);
                                   return c;
                                 }());
  EXPECT_FALSE(shrunk.isTruncated());
  EXPECT_EQ(shrunk.numberOfLines(), 2u);
}

TEST_F(FixedMeasurerTest, BoundingRectsAndSizes) {
  TextAttributes tenPoint;
  tenPoint.font = Font::systemFont(10);
  AttributedString s("hello world", tenPoint);
  EXPECT_EQ(s.boundingRect({30, 0}, UsesLineFragmentOrigin), (Rect{{0, 0}, {25, 24}}));
  EXPECT_EQ(s.boundingRect({30, 0}, 0), (Rect{{0, 0}, {55, 12}})) << "without line fragments: one line";
  EXPECT_EQ(s.boundingRect({30, 20}, UsesLineFragmentOrigin | TruncatesLastVisibleLine).size.height, 12);
  EXPECT_EQ(s.boundingRect({30, 20}, UsesLineFragmentOrigin).size.height, 24) << "the height limits only on request";
  EXPECT_EQ(s.sizeWithConstrainedWidth(28.5), (Size{25, 24}));
  EXPECT_EQ(s.numberOfLines(30), 2u);
  EXPECT_EQ(AttributedString("abc").sizeWithConstrainedWidth(0), (Size{18, 15})) << "12 points, rounded up";
  EXPECT_EQ(AttributedString().boundingRect({30, 0}, UsesLineFragmentOrigin), Rect{});
}

TEST(ScopedFixedMeasurerTest, SwitchesOnlyWhileAlive) {
  EXPECT_FALSE(isFixedMeasurerActive());
  {
    ScopedFixedMeasurer outer;
    {
      ScopedFixedMeasurer inner;
      EXPECT_TRUE(isFixedMeasurerActive());
    }
    EXPECT_TRUE(isFixedMeasurerActive()) << "nested switches";
    EXPECT_EQ(AttributedString("ab").boundingRect({}, 0).size.width, 12);
  }
  EXPECT_FALSE(isFixedMeasurerActive());
  EXPECT_NE(AttributedString("ab").boundingRect({}, 0).size.width, 12) << "real fonts again";
}

}  // namespace
}  // namespace platform::ui::text
