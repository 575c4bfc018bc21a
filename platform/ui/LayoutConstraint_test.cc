#include "platform/ui/LayoutConstraint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/LayoutTestSupport.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace layout_constraint_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A window-less tree: a 400 x 300 root with one constraint-placed child.
class LayoutConstraintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = View::create(Rect::make(0, 0, 400, 300));
    child = View::create();
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(child);
  }

  std::vector<std::string> warnings;
  ScopedWarningHandler handler{[this](const std::string& m) { warnings.push_back(m); }};
  View::Ptr root;
  View::Ptr child;
};

// Each case constrains |child| inside |root| and names the frame it must get.
struct PlacementCase {
  const char* name;
  std::function<std::vector<LayoutConstraint::Ptr>(View& root, View& child)> constraints;
  Rect frame;
};

class LayoutConstraintPlacementTest : public LayoutConstraintTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(LayoutConstraintPlacementTest, SolvesToFrame) {
  LayoutConstraint::activate(GetParam().constraints(*root, *child));
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame(), GetParam().frame);
  EXPECT_THAT(warnings, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Relations, LayoutConstraintPlacementTest,
    ::testing::Values(
        PlacementCase{"EdgesWithConstants",
                      [](View& r, View& c) {
                        return std::vector{c.leadingAnchor().constraintEqualTo(r.leadingAnchor(), 10),
                                           c.trailingAnchor().constraintEqualTo(r.trailingAnchor(), -20),
                                           c.topAnchor().constraintEqualTo(r.topAnchor(), 5),
                                           c.bottomAnchor().constraintEqualTo(r.bottomAnchor(), -15)};
                      },
                      Rect::make(10, 5, 370, 280)},
        PlacementCase{"CentredWithMultipliedSize",
                      [](View& r, View& c) {
                        return std::vector{c.centerXAnchor().constraintEqualTo(r.centerXAnchor()),
                                           c.centerYAnchor().constraintEqualTo(r.centerYAnchor()),
                                           c.widthAnchor().constraintEqualTo(r.widthAnchor(), 0.5, 0),
                                           c.heightAnchor().constraintEqualTo(c.widthAnchor(), 0.25, 10)};
                      },
                      Rect::make(100, 120, 200, 60)},
        PlacementCase{"RequiredBoundBeatsPreferredSize",
                      [](View& r, View& c) {
                        auto preferred = c.widthAnchor().constraintEqualToConstant(500);
                        preferred->setPriority(LayoutPriorities::DefaultHigh);
                        return std::vector{c.leftAnchor().constraintEqualTo(r.leftAnchor()),
                                           c.topAnchor().constraintEqualTo(r.topAnchor()),
                                           c.heightAnchor().constraintEqualToConstant(10),
                                           c.widthAnchor().constraintLessThanOrEqualTo(r.widthAnchor(), -50),
                                           preferred};
                      },
                      Rect::make(0, 0, 350, 10)},
        PlacementCase{"GreaterOrEqualHoldsAgainstWeakZero",
                      [](View& r, View& c) {
                        auto weak = c.widthAnchor().constraintEqualToConstant(0);
                        weak->setPriority(LayoutPriorities::DefaultLow);
                        return std::vector{c.rightAnchor().constraintEqualTo(r.rightAnchor()),
                                           c.bottomAnchor().constraintEqualTo(r.bottomAnchor()),
                                           c.heightAnchor().constraintGreaterThanOrEqualToConstant(30),
                                           c.widthAnchor().constraintGreaterThanOrEqualToConstant(44), weak};
                      },
                      Rect::make(356, 270, 44, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutConstraintTest, ChangingTheConstantOfAnActiveConstraintMovesTheView) {
  auto left = child->leftAnchor().constraintEqualTo(root->leftAnchor(), 10);
  LayoutConstraint::activate({left, child->topAnchor().constraintEqualTo(root->topAnchor()),
                              child->widthAnchor().constraintEqualToConstant(50),
                              child->heightAnchor().constraintEqualToConstant(50)});
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame(), Rect::make(10, 0, 50, 50));
  left->setConstant(70);
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame(), Rect::make(70, 0, 50, 50));
  left->setActive(false);
  EXPECT_THAT(root->constraints(), SizeIs(1));  // top; the sizes are the child's own
  auto right = child->rightAnchor().constraintEqualTo(root->rightAnchor());
  right->setActive(true);
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame(), Rect::make(350, 0, 50, 50));
}

TEST_F(LayoutConstraintTest, ActiveConstraintsAreHeldByTheNearestCommonAncestor) {
  auto inner = View::create();
  child->addSubview(inner);
  auto a = inner->widthAnchor().constraintEqualTo(child->widthAnchor());
  auto b = inner->widthAnchor().constraintEqualToConstant(4);
  LayoutConstraint::activate({a, b});
  EXPECT_EQ(a->installedView(), child);
  EXPECT_EQ(b->installedView(), inner);
  // Taking the inner view out drops the constraint that reached it from
  // above; its own one stays.
  inner->removeFromSuperview();
  EXPECT_FALSE(a->isActive());
  EXPECT_TRUE(b->isActive());
}

TEST_F(LayoutConstraintTest, RefusesConstraintsWithoutCommonAncestorOrAcrossWindows) {
  auto loose = View::create();
  auto c = child->widthAnchor().constraintEqualTo(loose->widthAnchor());
  c->setActive(true);
  EXPECT_FALSE(c->isActive());
  ASSERT_THAT(warnings, SizeIs(1));
  EXPECT_THAT(warnings[0], HasSubstr("without a common ancestor"));

  auto w1 = Window::create(Rect::make(0, 0, 100, 100));
  auto w2 = Window::create(Rect::make(0, 0, 100, 100));
  auto v1 = View::create();
  auto v2 = View::create();
  w1->addSubview(v1);
  w2->addSubview(v2);
  auto across = v1->leadingAnchor().constraintEqualTo(v2->leadingAnchor());
  across->setIdentifier("across");
  across->setActive(true);
  EXPECT_FALSE(across->isActive());
  ASSERT_THAT(warnings, SizeIs(2));
  EXPECT_THAT(warnings[1], HasSubstr("different windows"));
  EXPECT_THAT(warnings[1], HasSubstr("'across'"));
}

TEST_F(LayoutConstraintTest, UnsatisfiableConstraintStaysUnappliedAndIsReportedOnce) {
  LayoutConstraint::activate({child->leftAnchor().constraintEqualTo(root->leftAnchor()),
                              child->topAnchor().constraintEqualTo(root->topAnchor()),
                              child->widthAnchor().constraintEqualToConstant(40),
                              child->heightAnchor().constraintEqualToConstant(40)});
  auto conflict = child->widthAnchor().constraintEqualToConstant(90);
  conflict->setIdentifier("tooWide");
  conflict->setActive(true);
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame(), Rect::make(0, 0, 40, 40));
  EXPECT_TRUE(conflict->isUnsatisfied());
  // A rebuild of the engine (a view leaving the tree) does not report it again.
  auto other = View::create();
  root->addSubview(other);
  other->removeFromSuperview();
  root->setNeedsLayout();
  root->layoutIfNeeded();
  ASSERT_THAT(warnings, SizeIs(1));
  EXPECT_THAT(warnings[0], HasSubstr("'tooWide'"));
  EXPECT_EQ(child->frame(), Rect::make(0, 0, 40, 40));
}

TEST_F(LayoutConstraintTest, NonFiniteConstantsBecomeZeroWithAWarning) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto left = child->leftAnchor().constraintEqualTo(root->leftAnchor(), nan);
  EXPECT_EQ(left->constant(), 0);
  left->setConstant(5);
  left->setConstant(inf);
  EXPECT_EQ(left->constant(), 0);
  EXPECT_THAT(warnings, SizeIs(2));
  LayoutConstraint::activate({left, child->topAnchor().constraintEqualTo(root->topAnchor()),
                              child->widthAnchor().constraintEqualToConstant(-inf),
                              child->heightAnchor().constraintEqualToConstant(10)});
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame(), Rect::make(0, 0, 0, 10));
}

TEST_F(LayoutConstraintTest, PriorityCannotSwitchBetweenRequiredAndOptionalWhileActive) {
  auto c = child->widthAnchor().constraintEqualToConstant(10);
  c->setActive(true);
  c->setPriority(500);
  EXPECT_EQ(c->priority(), LayoutPriorities::Required);
  EXPECT_THAT(warnings, SizeIs(1));
  c->setActive(false);
  c->setPriority(500);
  EXPECT_EQ(c->priority(), 500);
}

}  // namespace
}  // namespace layout_constraint_test
}  // namespace platform::ui
