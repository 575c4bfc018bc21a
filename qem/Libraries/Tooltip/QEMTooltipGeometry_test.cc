#include "qem/Libraries/Tooltip/QEMTooltipGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace qem_tooltip;
using platform::ui::EdgeInsets;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

TEST(QEMTooltipGeometryTest, AutomaticDirectionFollowsTheAnchorsHalfOfTheWindow) {
  EXPECT_EQ(resolveDirection(QEMTooltipArrowDirectionAutomatic, Rect::make(0, 100, 40, 40), 800),
            QEMTooltipArrowDirectionUp);
  // Exactly at the middle counts as the lower half.
  EXPECT_EQ(resolveDirection(QEMTooltipArrowDirectionAutomatic, Rect::make(0, 380, 40, 40), 800),
            QEMTooltipArrowDirectionDown);
  EXPECT_EQ(resolveDirection(QEMTooltipArrowDirectionDown, Rect::make(0, 0, 40, 40), 800),
            QEMTooltipArrowDirectionDown);
  EXPECT_EQ(tipInAnchor({40, 30}, QEMTooltipArrowDirectionUp, 5).y, 35);
  EXPECT_EQ(tipInAnchor({40, 30}, QEMTooltipArrowDirectionDown, 5).y, -5);
}

// A 400 x 800 container with 10-point margins and a 100 x 50 content.
TEST(QEMTooltipGeometryTest, PlacementPicksTheArrowCornerAndClampsToTheSafeEdges) {
  const Rect container = Rect::make(0, 0, 400, 800);
  const EdgeInsets margins{10, 10, 10, 10};
  struct Case {
    const char* label;
    Point tip;
    Size content;
    QEMTooltipArrowDirection direction;
    Rect frame;
    QEMTooltipArrowPosition position;
  };
  const Case cases[] = {
      {"centred, below the anchor", {200, 100}, {100, 50}, QEMTooltipArrowDirectionUp, Rect::make(150, 100, 100, 66),
       QEMTooltipArrowPositionCenter},
      {"centred, above the anchor", {200, 300}, {100, 50}, QEMTooltipArrowDirectionDown,
       Rect::make(150, 234, 100, 66), QEMTooltipArrowPositionCenter},
      {"near the left edge: left corner at the tip", {25, 100}, {100, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(25, 100, 100, 66), QEMTooltipArrowPositionLeft},
      {"near the right edge: right corner at the tip", {375, 100}, {100, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(275, 100, 100, 66), QEMTooltipArrowPositionRight},
      {"left corner inside the margin moves with the edge", {5, 100}, {100, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(10, 100, 100, 66), QEMTooltipArrowPositionLeft},
      {"centred but too wide: clamped left", {60, 100}, {200, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(10, 100, 200, 66), QEMTooltipArrowPositionCenter},
      {"centred but too wide: clamped right", {340, 100}, {200, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(190, 100, 200, 66), QEMTooltipArrowPositionCenter},
      {"above the top: held at the top margin", {200, 20}, {100, 50}, QEMTooltipArrowDirectionDown,
       Rect::make(150, 10, 100, 66), QEMTooltipArrowPositionCenter},
      {"below the bottom: held at the bottom margin", {200, 780}, {100, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(150, 724, 100, 66), QEMTooltipArrowPositionCenter},
      {"fractions round outwards", {200.5, 100.25}, {100, 50}, QEMTooltipArrowDirectionUp,
       Rect::make(150, 100, 101, 67), QEMTooltipArrowPositionCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Placement p = placeBubble(container, margins, c.tip, c.content, c.direction);
    EXPECT_EQ(p.frame, c.frame);
    EXPECT_EQ(p.arrowPosition, c.position);
  }
}

// The outline reaches the tip on the arrow's edge and stays a rounded
// rectangle elsewhere.
TEST(QEMTooltipGeometryTest, BubblePathReachesTheTipOnlyOnItsArrowEdge) {
  const double w = 120, h = 60;
  struct Case {
    const char* label;
    QEMTooltipArrowDirection direction;
    QEMTooltipArrowPosition position;
    double tipX;
  };
  const Case cases[] = {
      {"up centre", QEMTooltipArrowDirectionUp, QEMTooltipArrowPositionCenter, 60},
      {"up left", QEMTooltipArrowDirectionUp, QEMTooltipArrowPositionLeft, 0},
      {"up right", QEMTooltipArrowDirectionUp, QEMTooltipArrowPositionRight, w},
      {"down centre", QEMTooltipArrowDirectionDown, QEMTooltipArrowPositionCenter, 60},
      {"down left", QEMTooltipArrowDirectionDown, QEMTooltipArrowPositionLeft, 0},
      {"down right", QEMTooltipArrowDirectionDown, QEMTooltipArrowPositionRight, w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool up = c.direction == QEMTooltipArrowDirectionUp;
    const Rect content = Rect::make(0, up ? kArrowHeight : 0, w, h);
    const Rect bounds = bubblePath(content, c.tipX, h + kArrowHeight, c.position, c.direction).bounds();
    // Within the rounding of the tip (radius 2) of the arrow edge.
    if (up) {
      EXPECT_LT(bounds.minY(), 3);
      EXPECT_NEAR(bounds.maxY(), h + kArrowHeight, 0.01);
    } else {
      EXPECT_NEAR(bounds.minY(), 0, 0.01);
      EXPECT_GT(bounds.maxY(), h + kArrowHeight - 3);
    }
    EXPECT_NEAR(bounds.minX(), 0, 0.01);
    EXPECT_NEAR(bounds.maxX(), w, 0.01);
  }
  const Rect plain =
      bubblePath(Rect::make(0, 0, w, h), 60, h, QEMTooltipArrowPositionCenter, QEMTooltipArrowDirectionAutomatic)
          .bounds();
  EXPECT_NEAR(plain.minY(), 0, 0.01);
  EXPECT_NEAR(plain.maxY(), h, 0.01);
}

}  // namespace
