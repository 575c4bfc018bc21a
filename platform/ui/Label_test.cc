#include "platform/ui/Label.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/FixedMeasurer.h"

namespace platform::ui {
namespace {

// With the fixed measurer a 10-point grapheme is 5 wide and a line 12 high.
class LabelTest : public ::testing::Test {
 protected:
  static std::shared_ptr<Label> label(const std::string& text, int lines = 1) {
    auto l = std::make_shared<Label>(text);
    l->setFont(Font::systemFont(10));
    l->setNumberOfLines(lines);
    return l;
  }

  text::ScopedFixedMeasurer fixed;
  ScopedScreenConfiguration screen;
};

TEST_F(LabelTest, IntrinsicSizeAndSizeThatFitsMeasureTheText) {
  struct Case {
    const char* name;
    std::string text;
    int lines;
    double preferredMaxWidth;
    Size fitting;  // asked of sizeThatFits
    Size intrinsic;
    Size fits;
  } cases[] = {
      {"one line", "hello world", 1, 0, {30, 100}, {55, 12}, {55, 12}},
      {"wraps in the given width", "hello world", 0, 0, {30, 100}, {55, 12}, {25, 24}},
      {"line limit, the last line truncated", "one two three four", 2, 0, {40, 100}, {90, 12}, {40, 24}},
      {"wraps at the preferred width", "hello world", 0, 30, {0, 0}, {25, 24}, {25, 24}},
      {"empty", "", 0, 0, {30, 100}, {0, 0}, {0, 0}},
      {"fractions round up", "abc", 1, 0, {0, 0}, {15, 12}, {15, 12}},
  };
  for (const Case& c : cases) {
    auto l = label(c.text, c.lines);
    l->setPreferredMaxLayoutWidth(c.preferredMaxWidth);
    EXPECT_EQ(l->intrinsicContentSize(), c.intrinsic) << c.name;
    EXPECT_EQ(l->sizeThatFits(c.fitting), c.fits) << c.name;
  }
  auto odd = label("abc");
  odd->setFont(Font::systemFont(11));  // 5.5 per character, 13.2 per line
  EXPECT_EQ(odd->intrinsicContentSize(), (Size{17, 14}));
}

TEST_F(LabelTest, ShowsWhatFitsItsBounds) {
  auto l = label("abcdefghij");
  l->setFrame(Rect::make(0, 0, 30, 12));
  text::TextLayout layout = l->textLayout();
  EXPECT_TRUE(layout.isTruncated()) << "tail truncation by default";
  EXPECT_EQ(layout.size(), (Size{30, 12}));
  EXPECT_EQ(layout.lines()[0].graphemes.back().range, (TextRange{5, 5}));

  l->setLineBreakMode(LineBreakMode::TruncateHead);
  EXPECT_EQ(l->textLayout().lines()[0].graphemes.front().range, (TextRange{0, 5}));

  l->setFrame(Rect::make(0, 0, 40, 12));
  l->setAdjustsFontSizeToFitWidth(true);
  EXPECT_EQ(l->actualScaleFactor(), 1) << "a minimum scale of 0 does not shrink";
  l->setMinimumScaleFactor(0.5);
  EXPECT_DOUBLE_EQ(l->actualScaleFactor(), 0.8);
  EXPECT_FALSE(l->textLayout().isTruncated());
  EXPECT_EQ(l->textLayout().size(), (Size{40, 9.6}));
  EXPECT_EQ(l->intrinsicContentSize(), (Size{50, 12})) << "the intrinsic size is the unshrunk one";
  l->setMinimumScaleFactor(0.9);
  EXPECT_DOUBLE_EQ(l->actualScaleFactor(), 0.9);
  EXPECT_TRUE(l->textLayout().isTruncated()) << "below the minimum it truncates";
}

TEST_F(LabelTest, AttributedTextFillsInTheLabelsDefaults) {
  auto l = label("plain");
  MutableAttributedString s("ab");
  TextAttributes big;
  big.font = Font::systemFont(20);
  s.addAttributes(big, {1, 1});
  l->setAttributedText(AttributedString(s));
  EXPECT_EQ(l->text(), "ab");
  EXPECT_EQ(l->intrinsicContentSize(), (Size{15, 24})) << "\"a\" in the label's 10 points, \"b\" in 20";
  l->setText("abc");
  EXPECT_FALSE(l->attributedText().has_value()) << "plain text replaces attributed text";
  EXPECT_EQ(l->intrinsicContentSize(), (Size{15, 12}));

  ParagraphStyle clip;
  clip.lineBreakMode = LineBreakMode::Clip;
  TextAttributes clipped;
  clipped.paragraphStyle = clip;
  l->setAttributedText(AttributedString("abcdefghij", clipped));
  l->setFrame(Rect::make(0, 0, 30, 12));
  EXPECT_EQ(l->textLayout().lines()[0].graphemes.size(), 10u) << "the text's own style wins: clipped, no ellipsis";
}

TEST_F(LabelTest, AdjustingLabelsRescaleWithTheTextSize) {
  TraitCollection large;
  large.preferredContentSizeCategory = "L";
  auto root = View::create(Rect::make(0, 0, 320, 480));
  auto adjusting = label("hello");
  adjusting->setFont(Font::preferredFont(TextStyle::Body, large));
  adjusting->setAdjustsFontForContentSizeCategory(true);
  auto fixedSize = label("hello");
  fixedSize->setFont(Font::preferredFont(TextStyle::Body, large));
  auto plain = label("hello");
  plain->setAdjustsFontForContentSizeCategory(true);
  MutableAttributedString attributed("ab");
  TextAttributes styled;
  styled.font = FontMetrics(TextStyle::Caption1).scaledFont(Font::systemFont(12), large);
  attributed.addAttributes(styled, {0, 1});
  auto withAttributes = label("");
  withAttributes->setAttributedText(AttributedString(attributed));
  withAttributes->setAdjustsFontForContentSizeCategory(true);
  for (const auto& v : {adjusting, fixedSize, plain, withAttributes}) root->addSubview(v);
  root->setTraitOverrides(large);
  EXPECT_EQ(adjusting->font().pointSize, 17);

  TraitCollection huge;
  huge.preferredContentSizeCategory = "XXXL";
  root->setTraitOverrides(huge);
  EXPECT_EQ(adjusting->font().pointSize, 23);
  EXPECT_EQ(adjusting->intrinsicContentSize(), (Size{58, 28})) << "5 x 11.5 wide, 27.6 high";
  EXPECT_EQ(fixedSize->font().pointSize, 17) << "not adjusting";
  EXPECT_EQ(plain->font().pointSize, 10) << "a font that does not follow the text size";
  EXPECT_EQ(withAttributes->attributedText()->attributes(0).font->pointSize, 16);

  root->setTraitOverrides(large);
  EXPECT_EQ(adjusting->font().pointSize, 17) << "and back";
  EXPECT_EQ(adjusting->font().textStyle, TextStyle::Body);
}

TEST_F(LabelTest, OutOfRangeScaleFactorsAreClamped) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  auto l = label("x");
  l->setMinimumScaleFactor(2);
  EXPECT_EQ(l->minimumScaleFactor(), 1);
  l->setMinimumScaleFactor(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(l->minimumScaleFactor(), 0);
  EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace
}  // namespace platform::ui
