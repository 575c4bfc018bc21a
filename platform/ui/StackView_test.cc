#include "platform/ui/StackView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutTestSupport.h"

namespace platform::ui {
namespace stack_view_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A view with a fixed natural size.
class Box : public View {
 public:
  explicit Box(Size size) : size_(size) {}
  Size intrinsicContentSize() const override { return size_; }

 private:
  Size size_;
};

std::vector<double> along(const StackView& stack, bool x) {
  std::vector<double> out;
  for (const auto& v : stack.arrangedSubviews()) out.push_back(x ? v->frame().origin.x : v->frame().origin.y);
  return out;
}

std::vector<double> lengths(const StackView& stack, bool width) {
  std::vector<double> out;
  for (const auto& v : stack.arrangedSubviews()) out.push_back(width ? v->frame().size.width : v->frame().size.height);
  return out;
}

// A 320 x 50 horizontal stack of boxes 40, 60 and 100 wide (10, 20 and 30
// tall), 10 apart, inside a root view.
class StackViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = View::create(Rect::make(0, 0, 320, 50));
    stack = StackView::create({std::make_shared<Box>(Size{40, 10}), std::make_shared<Box>(Size{60, 20}),
                               std::make_shared<Box>(Size{100, 30})});
    stack->setSpacing(10);
    stack->setFrame(Rect::make(0, 0, 320, 50));
    root->addSubview(stack);
  }
  void layout() { root->layoutIfNeeded(); }

  std::vector<std::string> warnings;
  ScopedWarningHandler handler{[this](const std::string& m) { warnings.push_back(m); }};
  View::Ptr root;
  StackView::Ptr stack;
};

struct DistributionCase {
  const char* name;
  StackViewDistribution distribution;
  std::vector<double> x;
  std::vector<double> widths;
};

class StackViewDistributionTest : public StackViewTest, public ::testing::WithParamInterface<DistributionCase> {};

TEST_P(StackViewDistributionTest, PlacesViewsAlongTheAxis) {
  stack->setDistribution(GetParam().distribution);
  layout();
  EXPECT_EQ(along(*stack, true), GetParam().x);
  EXPECT_EQ(lengths(*stack, true), GetParam().widths);
  EXPECT_EQ(lengths(*stack, false), (std::vector<double>{50, 50, 50}));
  EXPECT_THAT(warnings, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Distributions, StackViewDistributionTest,
    ::testing::Values(
        // Equal hugging: the first view takes the slack.
        DistributionCase{"Fill", StackViewDistribution::Fill, {0, 150, 220}, {140, 60, 100}},
        DistributionCase{"FillEqually", StackViewDistribution::FillEqually, {0, 110, 220}, {100, 100, 100}},
        DistributionCase{"FillProportionally", StackViewDistribution::FillProportionally, {0, 70, 170},
                         {60, 90, 150}},
        DistributionCase{"EqualSpacing", StackViewDistribution::EqualSpacing, {0, 100, 220}, {40, 60, 100}},
        // Centres at 20, 145 and 270.
        DistributionCase{"EqualCentering", StackViewDistribution::EqualCentering, {0, 115, 220}, {40, 60, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlignmentCase {
  const char* name;
  StackViewAlignment alignment;
  std::vector<double> y;
  std::vector<double> heights;
};

class StackViewAlignmentTest : public StackViewTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(StackViewAlignmentTest, PlacesViewsAcrossTheAxis) {
  stack->setDistribution(StackViewDistribution::EqualSpacing);
  stack->setAlignment(GetParam().alignment);
  layout();
  EXPECT_EQ(along(*stack, false), GetParam().y);
  EXPECT_EQ(lengths(*stack, false), GetParam().heights);
}

INSTANTIATE_TEST_SUITE_P(Alignments, StackViewAlignmentTest,
                         ::testing::Values(AlignmentCase{"Fill", StackViewAlignment::Fill, {0, 0, 0}, {50, 50, 50}},
                                           AlignmentCase{"Top", StackViewAlignment::Top, {0, 0, 0}, {10, 20, 30}},
                                           AlignmentCase{"Center", StackViewAlignment::Center, {20, 15, 10},
                                                         {10, 20, 30}},
                                           AlignmentCase{"Bottom", StackViewAlignment::Bottom, {40, 30, 20},
                                                         {10, 20, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StackViewTest, HiddenViewsCollapseAndCustomSpacingFollowsTheViewBefore) {
  stack->setCustomSpacing(30, stack->arrangedSubviews()[0]);
  layout();
  EXPECT_EQ(along(*stack, true), (std::vector<double>{0, 150, 220}));
  EXPECT_EQ(lengths(*stack, true), (std::vector<double>{120, 60, 100}));

  stack->arrangedSubviews()[1]->setHidden(true);
  layout();
  // First and last are now neighbours, 30 apart; the hidden one has no width.
  EXPECT_EQ(along(*stack, true)[2], 220);
  EXPECT_EQ(lengths(*stack, true), (std::vector<double>{190, 0, 100}));

  stack->arrangedSubviews()[1]->setHidden(false);
  stack->setCustomSpacing(StackView::spacingUseDefault, stack->arrangedSubviews()[0]);
  layout();
  EXPECT_EQ(along(*stack, true), (std::vector<double>{0, 150, 220}));
  EXPECT_EQ(lengths(*stack, true), (std::vector<double>{140, 60, 100}));
  EXPECT_THAT(warnings, IsEmpty());
}

TEST_F(StackViewTest, RightToLeftStackStartsAtTheRight) {
  stack->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
  layout();
  EXPECT_EQ(along(*stack, true), (std::vector<double>{180, 110, 0}));
  EXPECT_EQ(lengths(*stack, true), (std::vector<double>{140, 60, 100}));
  stack->setDistribution(StackViewDistribution::EqualSpacing);
  layout();
  EXPECT_EQ(along(*stack, true), (std::vector<double>{280, 160, 0}));
}

TEST_F(StackViewTest, ArrangedSubviewsFollowInsertAndRemove) {
  auto a = stack->arrangedSubviews()[0];
  auto b = stack->arrangedSubviews()[1];
  auto c = stack->arrangedSubviews()[2];
  auto d = std::make_shared<Box>(Size{20, 20});
  stack->insertArrangedSubview(d, 1);
  EXPECT_THAT(stack->arrangedSubviews(), ElementsAre(a, d, b, c));
  EXPECT_FALSE(d->translatesAutoresizingMaskIntoConstraints());

  stack->removeArrangedSubview(b);  // stays a subview, out of the arrangement
  EXPECT_EQ(b->superview(), stack);
  c->removeFromSuperview();  // leaves both
  EXPECT_THAT(stack->arrangedSubviews(), ElementsAre(a, d));
  stack->setDistribution(StackViewDistribution::FillEqually);
  layout();
  EXPECT_EQ(lengths(*stack, true), (std::vector<double>{155, 155}));
  EXPECT_EQ(d->frame().origin.x, 165);
  EXPECT_THAT(warnings, IsEmpty());
}

TEST_F(StackViewTest, VerticalStackInsideMarginsSizesItselfFromItsViews) {
  stack->setAxis(LayoutConstraintAxis::Vertical);
  stack->setAlignment(StackViewAlignment::Leading);
  stack->setLayoutMarginsRelativeArrangement(true);
  stack->setDirectionalLayoutMargins({5, 5, 5, 5});
  // Placed by constraints only at its top-left corner: its size comes from
  // the arranged views.
  stack->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                              stack->topAnchor().constraintEqualTo(root->topAnchor())});
  layout();
  EXPECT_EQ(stack->frame(), Rect::make(0, 0, 110, 90));
  EXPECT_EQ(along(*stack, false), (std::vector<double>{5, 25, 55}));
  EXPECT_EQ(stack->systemLayoutSizeFitting(layoutFittingCompressedSize), (Size{110, 90}));
}

}  // namespace
}  // namespace stack_view_test
}  // namespace platform::ui
