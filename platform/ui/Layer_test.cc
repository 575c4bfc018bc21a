#include "platform/ui/Layer.h"

#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

TEST(LayerTest, FrameFollowsPositionAndAnchorPoint) {
  auto layer = Layer::create();
  layer->setFrame(Rect::make(10, 20, 40, 30));
  EXPECT_EQ(layer->position, (Point{30, 35}));
  layer->anchorPoint = {0, 0};
  EXPECT_EQ(layer->frame(), Rect::make(30, 35, 40, 30)) << "moving the anchor moves the frame, not the position";
  layer->setFrame(Rect::make(0, 0, 10, 10));
  EXPECT_EQ(layer->position, (Point{0, 0}));
}

TEST(LayerTest, SublayersMoveBetweenParentsAndRefuseCycles) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  auto a = Layer::create(), b = Layer::create(), c = Layer::create();
  a->addSublayer(b);
  b->addSublayer(c);
  c->addSublayer(a);  // would make a loop
  b->addSublayer(b);
  EXPECT_TRUE(c->sublayers().empty());
  EXPECT_EQ(b->sublayers().size(), 1u);
  EXPECT_EQ(warnings.size(), 2u);

  a->insertSublayer(c, 0);  // moves c from b to the front of a
  EXPECT_EQ(c->superlayer(), a.get());
  EXPECT_TRUE(b->sublayers().empty());
  EXPECT_EQ(a->sublayers(), (std::vector<Layer::Ptr>{c, b}));
  c->removeFromSuperlayer();
  EXPECT_EQ(c->superlayer(), nullptr);
  EXPECT_EQ(a->sublayers(), std::vector<Layer::Ptr>{b});

  a.reset();  // b outlives its superlayer
  EXPECT_EQ(b->superlayer(), nullptr);
}

TEST(PathTest, RoundedRectsClampTheirRadius) {
  struct Case {
    double radius;
    unsigned corners;
    size_t arcs;
  } cases[] = {{4, AllCorners, 4}, {100, AllCorners, 4}, {0, AllCorners, 0}, {-3, AllCorners, 0},
               {NAN, AllCorners, 0}, {4, MinXMinYCorner | MaxXMaxYCorner, 2}, {4, 0, 0}};
  for (const auto& c : cases) {
    const Path path = Path::roundedRect(Rect::make(0, 0, 20, 10), c.radius, c.corners);
    size_t arcs = 0;
    for (const auto& e : path.elements()) {
      if (e.kind == Path::Kind::Arc) {
        ++arcs;
        EXPECT_LE(e.radius, 5) << "at most half the shorter side";
      }
    }
    EXPECT_EQ(arcs, c.arcs) << c.radius << " corners " << c.corners;
    EXPECT_EQ(path.bounds(), Rect::make(0, 0, 20, 10));
  }
}

}  // namespace
}  // namespace platform::ui
