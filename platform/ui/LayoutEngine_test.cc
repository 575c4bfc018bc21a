#include "platform/ui/LayoutEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutTestSupport.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace layout_engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Box : public View {
 public:
  explicit Box(Size size) : size_(size) {}
  Size intrinsicContentSize() const override { return size_; }
  void setSize(Size size) {
    size_ = size;
    invalidateIntrinsicContentSize();
  }

 private:
  Size size_;
};

struct MaskCase {
  const char* name;
  uint32_t mask;
  Rect resized;  // of (10, 20, 100, 50) when the superview goes from 200 x 100 to 300 x 200
};

class AutoresizingMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(AutoresizingMaskTest, FrameFollowsTheSuperviewByMask) {
  auto super = View::create(Rect::make(0, 0, 200, 100));
  auto view = View::create(Rect::make(10, 20, 100, 50));
  view->setAutoresizingMask(GetParam().mask);
  super->addSubview(view);
  super->setFrame(Rect::make(0, 0, 300, 200));
  EXPECT_EQ(view->frame(), GetParam().resized);
}

// The same mask as constraints: a constraint-sized superview grows and a
// view pinned to the masked view's edges lands on its new frame.
TEST_P(AutoresizingMaskTest, TranslatedMaskPlacesConstrainedNeighbours) {
  auto root = View::create(Rect::make(0, 0, 400, 400));
  auto super = View::create();
  super->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(super);
  auto width = super->widthAnchor().constraintEqualToConstant(200);
  auto height = super->heightAnchor().constraintEqualToConstant(100);
  LayoutConstraint::activate({super->leftAnchor().constraintEqualTo(root->leftAnchor()),
                              super->topAnchor().constraintEqualTo(root->topAnchor()), width, height});
  // The mask works from the superview's size when the view arrives.
  root->layoutIfNeeded();
  auto view = View::create(Rect::make(10, 20, 100, 50));
  view->setAutoresizingMask(GetParam().mask);
  super->addSubview(view);
  auto follower = View::create();
  follower->setTranslatesAutoresizingMaskIntoConstraints(false);
  super->addSubview(follower);
  LayoutConstraint::activate({follower->leftAnchor().constraintEqualTo(view->leftAnchor()),
                              follower->rightAnchor().constraintEqualTo(view->rightAnchor()),
                              follower->topAnchor().constraintEqualTo(view->topAnchor()),
                              follower->bottomAnchor().constraintEqualTo(view->bottomAnchor())});
  root->layoutIfNeeded();
  EXPECT_EQ(follower->frame(), Rect::make(10, 20, 100, 50));
  width->setConstant(300);
  height->setConstant(200);
  root->layoutIfNeeded();
  EXPECT_EQ(view->frame(), GetParam().resized);
  EXPECT_EQ(follower->frame(), GetParam().resized);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, AutoresizingMaskTest,
    ::testing::Values(
        MaskCase{"None", AutoresizingMask::None, Rect::make(10, 20, 100, 50)},
        MaskCase{"FlexibleSize", AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight,
                 Rect::make(10, 20, 200, 150)},
        MaskCase{"PinnedToBottomRight", AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleTopMargin,
                 Rect::make(110, 120, 100, 50)},
        // Margins share the extra 100 points in proportion: 10:90 across, 20:30 down.
        MaskCase{"CentredMargins",
                 AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin |
                     AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin,
                 Rect::make(20, 60, 100, 50)},
        // Margins and width (10, 100, 90 of 200) each grow in proportion.
        MaskCase{"AllFlexible",
                 AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleWidth |
                     AutoresizingMask::FlexibleRightMargin,
                 Rect::make(15, 20, 150, 50)}),
    [](const auto& info) { return std::string(info.param.name); });

// Two boxes side by side filling a row: the one with the lower priority
// gives way.
TEST(IntrinsicSizeTest, HuggingAndCompressionDecideWhichViewGivesWay) {
  struct Case {
    double rowWidth;
    LayoutPriority firstHugging, secondHugging;
    LayoutPriority firstCompression, secondCompression;
    double firstWidth, secondWidth;
  };
  for (const auto& c : {Case{200, 251, 250, 750, 750, 50, 150},    // second stretches
                        Case{200, 250, 251, 750, 750, 140, 60},    // first stretches
                        Case{80, 250, 250, 750, 749, 50, 30},      // second shrinks
                        Case{80, 250, 250, 749, 750, 20, 60},      // first shrinks
                        Case{110, 250, 250, 750, 750, 50, 60}}) {  // exact fit
    auto row = View::create(Rect::make(0, 0, c.rowWidth, 20));
    auto first = std::make_shared<Box>(Size{50, 20});
    auto second = std::make_shared<Box>(Size{60, 20});
    for (auto& [box, hug, resist] : {std::tuple{first, c.firstHugging, c.firstCompression},
                                     std::tuple{second, c.secondHugging, c.secondCompression}}) {
      box->setTranslatesAutoresizingMaskIntoConstraints(false);
      box->setContentHuggingPriority(hug, LayoutConstraintAxis::Horizontal);
      box->setContentCompressionResistancePriority(resist, LayoutConstraintAxis::Horizontal);
      row->addSubview(box);
      box->topAnchor().constraintEqualTo(row->topAnchor())->setActive(true);
    }
    LayoutConstraint::activate({first->leadingAnchor().constraintEqualTo(row->leadingAnchor()),
                                second->leadingAnchor().constraintEqualTo(first->trailingAnchor()),
                                second->trailingAnchor().constraintEqualTo(row->trailingAnchor())});
    row->layoutIfNeeded();
    EXPECT_EQ(first->frame().size.width, c.firstWidth) << c.rowWidth << " " << c.firstHugging;
    EXPECT_EQ(second->frame().size.width, c.secondWidth) << c.rowWidth << " " << c.firstHugging;
  }
}

TEST(IntrinsicSizeTest, InvalidatedIntrinsicSizeResizesTheView) {
  auto root = View::create(Rect::make(0, 0, 300, 300));
  auto box = std::make_shared<Box>(Size{40, 10});
  box->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(box);
  LayoutConstraint::activate({box->leftAnchor().constraintEqualTo(root->leftAnchor()),
                              box->topAnchor().constraintEqualTo(root->topAnchor())});
  root->layoutIfNeeded();
  EXPECT_EQ(box->frame(), Rect::make(0, 0, 40, 10));
  box->setSize({70, 25});
  root->layoutIfNeeded();
  EXPECT_EQ(box->frame(), Rect::make(0, 0, 70, 25));
}

// A card: content of 47 x 21 inside with 12 points around it.
class LayoutFittingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    card = View::create(Rect::make(0, 0, 10, 10));
    label = std::make_shared<Box>(Size{47, 21});
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(label);
    LayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 12),
                                label->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -12),
                                label->topAnchor().constraintEqualTo(card->topAnchor(), 12),
                                label->bottomAnchor().constraintEqualTo(card->bottomAnchor(), -12)});
  }
  View::Ptr card;
  std::shared_ptr<Box> label;
};

TEST_F(LayoutFittingTest, CompressedSizeWrapsTheContent) {
  EXPECT_EQ(card->systemLayoutSizeFitting(layoutFittingCompressedSize), (Size{71, 45}));
  // A required width holds; the height still hugs.
  EXPECT_EQ(card->systemLayoutSizeFitting({300, 0}, LayoutPriorities::Required, LayoutPriorities::FittingSizeLevel),
            (Size{300, 45}));
  // Sizing does not move the card's own layout.
  card->layoutIfNeeded();
  EXPECT_EQ(card->frame(), Rect::make(0, 0, 10, 10));
  EXPECT_EQ(card->systemLayoutSizeFitting(layoutFittingCompressedSize), (Size{71, 45}));
  card->layoutIfNeeded();
  EXPECT_EQ(label->frame().origin, (Point{12, 12}));
}

TEST(LayoutPassTest, PendingLayoutOfWindowsRunsAtTheEndOfTheMainQueueTurn) {
  auto window = Window::create(Rect::make(0, 0, 200, 200));
  auto view = View::create();
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  window->addSubview(view);
  auto width = view->widthAnchor().constraintEqualToConstant(30);
  LayoutConstraint::activate({view->leftAnchor().constraintEqualTo(window->leftAnchor(), 5),
                              view->topAnchor().constraintEqualTo(window->topAnchor(), 5), width,
                              view->heightAnchor().constraintEqualToConstant(30)});
  EXPECT_EQ(view->frame(), Rect{});
  platform::dispatch::MainRunLoop::pump();
  EXPECT_EQ(view->frame(), Rect::make(5, 5, 30, 30));
  width->setConstant(60);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(view->frame(), Rect::make(5, 5, 60, 30));
}

TEST(LayoutPassTest, ResizedWindowMovesItsConstrainedViews) {
  auto window = Window::create(Rect::make(0, 0, 390, 844));
  auto badge = View::create();
  badge->setTranslatesAutoresizingMaskIntoConstraints(false);
  window->addSubview(badge);
  LayoutConstraint::activate({badge->trailingAnchor().constraintEqualTo(window->trailingAnchor(), -10),
                              badge->bottomAnchor().constraintEqualTo(window->bottomAnchor(), -10),
                              badge->widthAnchor().constraintEqualTo(window->widthAnchor(), 0.5, 0),
                              badge->heightAnchor().constraintEqualToConstant(20)});
  for (const Size& size : {Size{390, 844}, Size{844, 390}, Size{390, 844}}) {
    window->transitionToSize(size);
    EXPECT_EQ(badge->frame(), Rect::make(size.width / 2 - 10, size.height - 30, size.width / 2, 20));
  }
}

// Records updateConstraints calls; makes its width constraint there.
class SelfSizing : public View {
 public:
  SelfSizing(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void updateConstraints() override {
    log_->push_back(name_);
    if (!width_) {
      width_ = widthAnchor().constraintEqualToConstant(33);
      width_->setActive(true);
    }
    View::updateConstraints();
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  LayoutConstraint::Ptr width_;
};

TEST(LayoutPassTest, UpdateConstraintsRunsOncePerRequestLeavesFirst) {
  std::vector<std::string> log;
  auto root = View::create(Rect::make(0, 0, 100, 100));
  auto outer = std::make_shared<SelfSizing>("outer", &log);
  auto inner = std::make_shared<SelfSizing>("inner", &log);
  outer->setTranslatesAutoresizingMaskIntoConstraints(false);
  inner->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(outer);
  outer->addSubview(inner);
  outer->setNeedsUpdateConstraints();
  inner->setNeedsUpdateConstraints();
  root->layoutIfNeeded();
  root->layoutIfNeeded();
  EXPECT_THAT(log, ElementsAre("inner", "outer"));
  EXPECT_EQ(inner->frame().size.width, 33);
  inner->setNeedsUpdateConstraints();
  root->layoutIfNeeded();
  EXPECT_THAT(log, ElementsAre("inner", "outer", "inner"));
}

TEST(ViewTransformTest, HitTestingAndConversionGoThroughTheTransform) {
  auto root = View::create(Rect::make(0, 0, 300, 300));
  auto card = View::create(Rect::make(100, 100, 100, 50));  // centre (150, 125)
  root->addSubview(card);
  auto corner = View::create(Rect::make(0, 0, 10, 10));  // the card's top-left corner
  card->addSubview(corner);

  card->setTransform(AffineTransform::scale(2, 2));
  // Scaled about its centre the card covers (50, 75) to (250, 175).
  EXPECT_EQ(card->convertPoint({0, 0}, root.get()), (Point{50, 75}));
  EXPECT_EQ(root->convertPoint({60, 80}, card.get()), (Point{5, 2.5}));
  EXPECT_EQ(root->hitTest({60, 80}), corner);
  EXPECT_EQ(root->hitTest({240, 170}), card);
  EXPECT_EQ(root->hitTest({40, 80}), root);

  card->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
  // A quarter turn: the card's top-left corner is now at the top right.
  Point p = card->convertPoint({0, 0}, root.get());
  EXPECT_NEAR(p.x, 175, 1e-9);
  EXPECT_NEAR(p.y, 75, 1e-9);
  EXPECT_EQ(root->hitTest({172, 78}), corner);
  EXPECT_EQ(root->hitTest({110, 110}), root);  // inside the untransformed frame only
}

}  // namespace
}  // namespace layout_engine_test
}  // namespace platform::ui
