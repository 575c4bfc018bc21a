#include "platform/ui/render/LayoutDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/FixedMeasurer.h"

namespace platform::ui::render {
namespace {

int alphaAt(const Image::Ptr& image, int x, int y) { return static_cast<int>(image->pixels()->at(x, y) >> 24); }

// The first and last columns with ink (-1 when there is none) within rows
// [top, bottom).
std::pair<int, int> inkColumns(const Image::Ptr& image, int top = 0, int bottom = -1) {
  const auto& px = *image->pixels();
  if (bottom < 0) bottom = px.height;
  int first = -1, last = -1;
  for (int x = 0; x < px.width; ++x) {
    for (int y = std::max(0, top); y < std::min(bottom, px.height); ++y) {
      if (alphaAt(image, x, y) > 40) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

std::shared_ptr<Label> label(const std::string& text, Rect frame, TextAlignment alignment, int lines = 1) {
  auto made = std::make_shared<Label>(text);
  made->setFont(Font::systemFont(20));
  made->setTextAlignment(alignment);
  made->setNumberOfLines(lines);
  made->setFrame(frame);
  return made;
}

TEST(LayoutDrawingTest, InkFallsWhereTheLabelsLayoutMeasuredIt) {
  struct Case {
    const char* name;
    std::shared_ptr<Label> view;
  };
  const Case cases[] = {
      {"left", label("Hello", Rect::make(0, 0, 200, 40), TextAlignment::Left)},
      {"right", label("Hello", Rect::make(0, 0, 200, 40), TextAlignment::Right)},
      {"centre", label("Hello", Rect::make(0, 0, 200, 40), TextAlignment::Center)},
      {"wrapped", label("Hello wide world", Rect::make(0, 0, 90, 60), TextAlignment::Right, 0)},
      {"truncated", label("A rather long line of text", Rect::make(0, 0, 100, 30), TextAlignment::Left)},
  };
  for (const auto& c : cases) {
    const text::TextLayout layout = c.view->textLayout();
    ASSERT_FALSE(layout.lines().empty()) << c.name;
    auto image = renderViewImage(*c.view, 1);
    ASSERT_TRUE(image) << c.name;
    const double top = (c.view->bounds().height() - layout.size().height) / 2;
    for (const auto& line : layout.lines()) {
      const int rowTop = static_cast<int>(top + line.rect.minY());
      const int rowBottom = static_cast<int>(top + line.rect.maxY());
      auto [first, last] = inkColumns(image, rowTop, rowBottom);
      // Glyphs may sit a little inside their advance, never outside it.
      EXPECT_GE(first, static_cast<int>(line.graphemes.front().minX) - 1) << c.name;
      EXPECT_LE(first, static_cast<int>(line.graphemes.front().minX) + 3) << c.name;
      EXPECT_LE(last, static_cast<int>(line.graphemes.back().maxX) + 1) << c.name;
      if (!layout.isTruncated()) EXPECT_GE(last, static_cast<int>(line.graphemes.back().maxX) - 4) << c.name;
    }
  }
}

TEST(LayoutDrawingTest, NaturalTextOfARightToLeftLabelIsFlushRight) {
  auto hello = label("Hello", Rect::make(0, 0, 200, 40), TextAlignment::Natural);
  hello->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
  const double width = hello->textLayout().lines()[0].rect.width();
  auto [first, last] = inkColumns(renderViewImage(*hello, 1));
  EXPECT_GE(first, static_cast<int>(200 - width) - 1);
  EXPECT_GE(last, 195);
}

TEST(LayoutDrawingTest, UnderTheFixedMeasurerEachCharacterDrawsInItsOwnBox) {
  text::ScopedFixedMeasurer fixed;
  // 0.5 em per character: four W of 20 points take 40 points.
  auto four = label("WWWW", Rect::make(0, 0, 120, 30), TextAlignment::Right);
  auto image = renderViewImage(*four, 1);
  ASSERT_TRUE(image);
  auto [first, last] = inkColumns(image);
  EXPECT_GE(first, 80 - 1);
  EXPECT_LT(first, 84);
  // The last W starts at 110 and is wider than its box: it is cut at the
  // label's edge, never pushed left.
  EXPECT_GE(last, 118);
}

TEST(LayoutDrawingTest, RunsKeepTheirColoursAndTheEllipsisIsDrawn) {
  MutableAttributedString text("red blue");
  text.addAttributes({Color(1, 0, 0), std::nullopt}, {0, 3});
  text.addAttributes({Color(0, 0, 1), std::nullopt}, {3, 5});
  auto coloured = label("", Rect::make(0, 0, 160, 40), TextAlignment::Left);
  coloured->setAttributedText(text);
  const text::TextLayout layout = coloured->textLayout();
  const double split = layout.lines()[0].graphemes[3].minX;
  auto image = renderViewImage(*coloured, 1);
  ASSERT_TRUE(image);
  int red = 0, blue = 0, misplaced = 0;
  const auto& px = *image->pixels();
  for (int y = 0; y < px.height; ++y) {
    for (int x = 0; x < px.width; ++x) {
      const uint32_t p = px.at(x, y);
      const int r = (p >> 16) & 0xff, b = p & 0xff;
      if (r > 150 && b < 40) (x < split ? red : misplaced)++;
      if (b > 150 && r < 40) (x >= split - 1 ? blue : misplaced)++;
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
  EXPECT_EQ(misplaced, 0);

  auto cut = label("Truncated words go on and on", Rect::make(0, 0, 100, 30), TextAlignment::Left);
  const text::TextLayout cutLayout = cut->textLayout();
  ASSERT_TRUE(cutLayout.isTruncated());
  // The characters behind the ellipsis share its width: "Truncat" shows,
  // then one ellipsis glyph (three dots) up to the edge.
  const auto& boxes = cutLayout.lines()[0].graphemes;
  const auto hidden = std::find_if(boxes.begin(), boxes.end(), [](const auto& g) { return g.maxX - g.minX < 3; });
  ASSERT_NE(hidden, boxes.end());
  const int ellipsisStart = static_cast<int>(hidden->minX);
  auto cutImage = renderViewImage(*cut, 1);
  EXPECT_GE(inkColumns(cutImage).second, ellipsisStart + 12) << "three dots";
  // Between the dots there are clear columns (a drawn word would fill them).
  int clearColumns = 0;
  for (int x = ellipsisStart + 1; x < 100; ++x) {
    bool clear = true;
    for (int y = 0; y < 30; ++y) clear = clear && alphaAt(cutImage, x, y) <= 40;
    clearColumns += clear;
  }
  EXPECT_GE(clearColumns, 6);
  // The dots sit on the baseline: no ink in the upper half of the ellipsis.
  const int baseline = static_cast<int>((30 - cutLayout.size().height) / 2 + cutLayout.lines()[0].baseline);
  for (int x = ellipsisStart + 1; x < 100; ++x) {
    for (int y = 0; y < baseline - 6; ++y) EXPECT_LE(alphaAt(cutImage, x, y), 40) << x << "," << y;
  }
}

TEST(LayoutDrawingTest, TextLayersWrapOrCutInsideTheirBounds) {
  auto layer = TextLayer::create();
  layer->string = "Two short lines here";
  layer->fontSize = 16;
  layer->foregroundColor = Color::black();
  layer->setFrame(Rect::make(0, 0, 90, 60));
  auto host = View::create(Rect::make(0, 0, 90, 60));
  host->layer().addSublayer(layer);
  auto oneLine = renderViewImage(*host, 1);
  layer->wrapped = true;
  auto wrapped = renderViewImage(*host, 1);
  ASSERT_TRUE(oneLine && wrapped);
  // One line fills the first 20 rows only; wrapped text reaches below.
  EXPECT_EQ(inkColumns(oneLine, 22, 60).first, -1);
  EXPECT_GE(inkColumns(wrapped, 22, 60).first, 0);
  EXPECT_LE(inkColumns(wrapped).second, 90);
}

}  // namespace
}  // namespace platform::ui::render
