#include "platform/ui/LayoutGuide.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutTestSupport.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SizeClass.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace layout_guide_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ScopedLayoutDirection {
 public:
  explicit ScopedLayoutDirection(UserInterfaceLayoutDirection d) { setApplicationLayoutDirection(d); }
  ~ScopedLayoutDirection() { setApplicationLayoutDirection(UserInterfaceLayoutDirection::LeftToRight); }
};

class RecordingController : public ViewController {
 public:
  void viewSafeAreaInsetsDidChange() override { events.push_back("safeArea"); }
  void viewLayoutMarginsDidChange() override { events.push_back("margins"); }
  void traitCollectionDidChange(const TraitCollection&) override { events.push_back("traits"); }
  std::vector<std::string> events;
};

// A phone window 390 x 844 with the status bar and home indicator insets, a
// root controller filling it.
class LayoutGuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.usePhone();
    window = Window::create(Rect::make(0, 0, 390, 844));
    window->setWindowSafeAreaInsets({47, 0, 34, 0});
    controller = std::make_shared<RecordingController>();
    window->setRootViewController(controller);
    root = controller->view();
  }

  // A constraint-placed subview pinned to |guide| with the given insets.
  View::Ptr pinnedTo(const std::shared_ptr<LayoutGuide>& guide, double inset = 0) {
    auto v = View::create();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    guide->owningView()->addSubview(v);
    LayoutConstraint::activate({v->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), inset),
                                v->trailingAnchor().constraintEqualTo(guide->trailingAnchor(), -inset),
                                v->topAnchor().constraintEqualTo(guide->topAnchor(), inset),
                                v->bottomAnchor().constraintEqualTo(guide->bottomAnchor(), -inset)});
    return v;
  }

  ScopedScreenConfiguration screen;
  std::vector<std::string> warnings;
  ScopedWarningHandler handler{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  std::shared_ptr<RecordingController> controller;
  View::Ptr root;
};

TEST_F(LayoutGuideTest, SafeAreaGuideFollowsWindowInsetsAndAdditionalInsets) {
  auto content = pinnedTo(root->safeAreaLayoutGuide());
  window->layoutIfNeeded();
  EXPECT_EQ(content->frame(), Rect::make(0, 47, 390, 763));
  EXPECT_EQ(root->safeAreaLayoutGuide()->layoutFrame(), Rect::make(0, 47, 390, 763));
  // Below the status bar only the home indicator inset is left.
  EXPECT_EQ(content->safeAreaInsets(), (EdgeInsets{0, 0, 0, 0}));
  auto bottomStrip = View::create(Rect::make(0, 800, 390, 44));
  root->addSubview(bottomStrip);
  EXPECT_EQ(bottomStrip->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));

  controller->setAdditionalSafeAreaInsets({10, 20, 0, 0});
  window->layoutIfNeeded();
  EXPECT_EQ(root->safeAreaInsets(), (EdgeInsets{57, 20, 34, 0}));
  EXPECT_EQ(content->frame(), Rect::make(20, 57, 370, 753));
  EXPECT_THAT(controller->events, ::testing::Contains("safeArea"));
}

struct MarginCase {
  const char* name;
  DirectionalEdgeInsets margins;
  bool insetFromSafeArea;
  bool respectSystemMinimum;
  UserInterfaceLayoutDirection direction;
  Rect guideFrame;
};

class LayoutMarginsGuideTest : public LayoutGuideTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(LayoutMarginsGuideTest, GuideInsetsTheViewByItsEffectiveMargins) {
  ScopedLayoutDirection direction(GetParam().direction);
  root->setDirectionalLayoutMargins(GetParam().margins);
  root->setInsetsLayoutMarginsFromSafeArea(GetParam().insetFromSafeArea);
  controller->setViewRespectsSystemMinimumLayoutMargins(GetParam().respectSystemMinimum);
  auto content = pinnedTo(root->layoutMarginsGuide());
  window->layoutIfNeeded();
  EXPECT_EQ(content->frame(), GetParam().guideFrame);
  EXPECT_THAT(warnings, IsEmpty());
}

constexpr auto kLtr = UserInterfaceLayoutDirection::LeftToRight;
constexpr auto kRtl = UserInterfaceLayoutDirection::RightToLeft;

INSTANTIATE_TEST_SUITE_P(
    Margins, LayoutMarginsGuideTest,
    ::testing::Values(
        // The compact-width system minimum (16 a side) wins over smaller margins.
        MarginCase{"SystemMinimumRaisesSides", {0, 0, 0, 0}, true, true, kLtr, Rect::make(16, 47, 358, 763)},
        MarginCase{"OwnMarginsAboveTheMinimum", {4, 30, 6, 20}, true, true, kLtr, Rect::make(30, 51, 340, 753)},
        MarginCase{"MinimumIgnored", {4, 30, 6, 2}, true, false, kLtr, Rect::make(30, 51, 358, 753)},
        MarginCase{"NotFromSafeArea", {4, 30, 6, 2}, false, false, kLtr, Rect::make(30, 4, 358, 834)},
        MarginCase{"RightToLeftSwapsLeadingAndTrailing", {4, 30, 6, 2}, false, false, kRtl,
                   Rect::make(2, 4, 358, 834)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutGuideTest, SystemMinimumIsSettableAndReadBackThroughTheMargins) {
  // Zero margins read back as what the system applies.
  root->setDirectionalLayoutMargins({});
  EXPECT_EQ(root->directionalLayoutMargins(), (DirectionalEdgeInsets{0, 16, 0, 16}));
  controller->setSystemMinimumLayoutMargins({20, 10, 0, 10});
  EXPECT_EQ(root->directionalLayoutMargins(), (DirectionalEdgeInsets{20, 10, 0, 10}));
  // A plain subview has the default 8 points and no system minimum.
  auto plain = View::create();
  root->addSubview(plain);
  EXPECT_EQ(plain->directionalLayoutMargins(), (DirectionalEdgeInsets{8, 8, 8, 8}));
}

TEST_F(LayoutGuideTest, PreservingSubviewTakesTheSuperviewsMarginsWhereItReachesThem) {
  root->setInsetsLayoutMarginsFromSafeArea(false);
  controller->setViewRespectsSystemMinimumLayoutMargins(false);
  root->setDirectionalLayoutMargins({30, 30, 30, 30});
  auto panel = View::create(Rect::make(10, 100, 370, 200));  // 10 in from the left and right
  panel->setDirectionalLayoutMargins({5, 5, 5, 5});
  root->addSubview(panel);
  auto content = pinnedTo(panel->layoutMarginsGuide());
  window->layoutIfNeeded();
  EXPECT_EQ(content->frame(), Rect::make(5, 5, 360, 190));
  panel->setPreservesSuperviewLayoutMargins(true);
  window->layoutIfNeeded();
  EXPECT_EQ(content->frame(), Rect::make(20, 5, 330, 190));
}

TEST_F(LayoutGuideTest, LeadingAndTrailingFlipWithTheLayoutDirection) {
  struct Case {
    UserInterfaceLayoutDirection app;
    SemanticContentAttribute attribute;
    double x;
  };
  for (const auto& c : {Case{kLtr, SemanticContentAttribute::Unspecified, 10},
                        Case{kRtl, SemanticContentAttribute::Unspecified, 330},
                        Case{kRtl, SemanticContentAttribute::ForceLeftToRight, 10},
                        Case{kLtr, SemanticContentAttribute::ForceRightToLeft, 330}}) {
    ScopedLayoutDirection direction(c.app);
    auto container = View::create(Rect::make(0, 0, 390, 100));
    container->setSemanticContentAttribute(c.attribute);
    root->addSubview(container);
    auto v = View::create();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(v);
    LayoutConstraint::activate({v->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 10),
                                v->widthAnchor().constraintEqualToConstant(50),
                                v->topAnchor().constraintEqualTo(container->topAnchor()),
                                v->heightAnchor().constraintEqualToConstant(10)});
    window->layoutIfNeeded();
    EXPECT_EQ(v->frame().origin.x, c.x) << static_cast<int>(c.attribute);
    container->removeFromSuperview();
  }
}

TEST(SizeClassTest, FollowsWindowSizeAndIdiom) {
  using SC = UserInterfaceSizeClass;
  struct Case {
    Size size;
    UserInterfaceIdiom idiom;
    SC horizontal, vertical;
  };
  for (const auto& c : {Case{{390, 844}, UserInterfaceIdiom::Phone, SC::Compact, SC::Regular},
                        Case{{844, 390}, UserInterfaceIdiom::Phone, SC::Compact, SC::Compact},
                        Case{{1024, 1366}, UserInterfaceIdiom::Pad, SC::Regular, SC::Regular},
                        Case{{1366, 1024}, UserInterfaceIdiom::Pad, SC::Regular, SC::Regular},
                        Case{{320, 1024}, UserInterfaceIdiom::Pad, SC::Compact, SC::Regular}}) {
    TraitCollection t = sizeClassesFor(c.size, c.idiom);
    EXPECT_EQ(t.horizontalSizeClass, c.horizontal) << c.size.width << "x" << c.size.height;
    EXPECT_EQ(t.verticalSizeClass, c.vertical) << c.size.width << "x" << c.size.height;
  }
}

TEST_F(LayoutGuideTest, RotatingTheWindowDeliversCompactHeight) {
  window->makeKeyAndVisible();
  controller->events.clear();
  window->transitionToSize({844, 390});
  EXPECT_EQ(root->traitCollection().verticalSizeClass, UserInterfaceSizeClass::Compact);
  EXPECT_THAT(controller->events, ::testing::Contains("traits"));
  controller->events.clear();
  window->transitionToSize({390, 844});
  EXPECT_EQ(root->traitCollection().verticalSizeClass, UserInterfaceSizeClass::Regular);
  EXPECT_THAT(controller->events, ::testing::Contains("traits"));
}

// A floating bar held in one corner of an inset guide by two of four edge
// constraints, switched between corners by deactivating all four and
// activating the corner's pair in one batch (the minimized self bar: 152 x 36,
// 16 points from the top and bottom, 8 from the sides).
TEST_F(LayoutGuideTest, CornerConstraintsPlaceABarInEachCornerOfTheMarginsGuide) {
  auto insetGuide = LayoutGuide::create("additionalLayoutInsetsGuide");
  root->addLayoutGuide(insetGuide);
  auto margins = root->layoutMarginsGuide();
  LayoutConstraint::activate({insetGuide->topAnchor().constraintEqualTo(margins->topAnchor()),
                              insetGuide->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
                              insetGuide->trailingAnchor().constraintEqualTo(margins->trailingAnchor()),
                              insetGuide->bottomAnchor().constraintEqualTo(margins->bottomAnchor())});
  auto bar = LayoutGuide::create("minimizedSelfBarPosition");
  root->addLayoutGuide(bar);
  auto top = bar->topAnchor().constraintEqualTo(insetGuide->topAnchor(), 16);
  auto leading = bar->leadingAnchor().constraintEqualTo(insetGuide->leadingAnchor(), 8);
  auto bottom = bar->bottomAnchor().constraintEqualTo(insetGuide->bottomAnchor(), -16);
  auto trailing = bar->trailingAnchor().constraintEqualTo(insetGuide->trailingAnchor(), -8);
  LayoutConstraint::activate({bar->widthAnchor().constraintEqualToConstant(152),
                              bar->heightAnchor().constraintEqualToConstant(36)});
  std::map<std::string, std::vector<LayoutConstraint::Ptr>> corners{{"topLeading", {top, leading}},
                                                                     {"topTrailing", {top, trailing}},
                                                                     {"bottomTrailing", {bottom, trailing}},
                                                                     {"bottomLeading", {bottom, leading}}};
  auto moveTo = [&](const std::string& corner) {
    LayoutConstraint::deactivate({top, leading, bottom, trailing});
    LayoutConstraint::activate(corners[corner]);
    window->layoutIfNeeded();
    return bar->layoutFrame();
  };
  // Margins guide: 16 from the sides (system minimum), inside the safe area.
  EXPECT_EQ(moveTo("bottomTrailing"), Rect::make(214, 758, 152, 36));
  EXPECT_EQ(moveTo("topLeading"), Rect::make(24, 63, 152, 36));
  EXPECT_TRUE(top->isActive() && leading->isActive());
  EXPECT_FALSE(bottom->isActive() || trailing->isActive());
  EXPECT_EQ(moveTo("topTrailing"), Rect::make(214, 63, 152, 36));
  // New insets change the active constants in place.
  top->setConstant(24);
  trailing->setConstant(-12);
  window->layoutIfNeeded();
  EXPECT_EQ(bar->layoutFrame(), Rect::make(210, 71, 152, 36));
  {
    ScopedLayoutDirection rtl(kRtl);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->layoutFrame(), Rect::make(28, 71, 152, 36));
  }
  EXPECT_THAT(warnings, IsEmpty());
}

}  // namespace
}  // namespace layout_guide_test
}  // namespace platform::ui
