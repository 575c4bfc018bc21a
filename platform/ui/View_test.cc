#include "platform/ui/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Color.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using testing::EventLog;
using testing::RecordingViewController;

TraitCollection traits(UserInterfaceStyle style, AccessibilityContrast contrast = AccessibilityContrast::Normal) {
  TraitCollection t;
  t.userInterfaceStyle = style;
  t.accessibilityContrast = contrast;
  return t;
}

TEST(ColorTest, DynamicColoursResolveAgainstStyleAndContrast) {
  auto c = Color::dynamic(Color::fromHex(0xF1F3F4), Color::fromHex(0xE8EAED), Color::fromHex(0x202124),
                          Color::fromHex(0x202125));
  struct Case {
    UserInterfaceStyle style;
    AccessibilityContrast contrast;
    uint32_t hex;
  };
  for (const auto& tc : {Case{UserInterfaceStyle::Light, AccessibilityContrast::Normal, 0xF1F3F4},
                         Case{UserInterfaceStyle::Light, AccessibilityContrast::High, 0xE8EAED},
                         Case{UserInterfaceStyle::Unspecified, AccessibilityContrast::Unspecified, 0xF1F3F4},
                         Case{UserInterfaceStyle::Dark, AccessibilityContrast::Normal, 0x202124},
                         Case{UserInterfaceStyle::Dark, AccessibilityContrast::High, 0x202125}}) {
    EXPECT_EQ(c.resolved(traits(tc.style, tc.contrast)).rgbHex(), tc.hex);
  }
  EXPECT_TRUE(c.isDynamic());
  EXPECT_FALSE(c.resolved(traits(UserInterfaceStyle::Dark)).isDynamic());
}

TEST(ColorTest, CurrentTraitCollectionAndAlpha) {
  auto c = Color::dynamic(Color::white(), Color::fromHex(0x202124)).withAlphaComponent(0.96);
  EXPECT_EQ(c.hexString(), "#FFFFFFF5");
  TraitCollection::performAsCurrent(traits(UserInterfaceStyle::Dark), [&] {
    EXPECT_EQ(c.rgbHex(), 0x202124u);
    EXPECT_NEAR(c.alphaComponent(), 0.96, 1e-9);
  });
  EXPECT_EQ(c.rgbHex(), 0xFFFFFFu) << "the current collection is restored";
  EXPECT_EQ(Color::fromHex(0x1A73E8), Color::fromHex(0x1A73E8));
  EXPECT_NE(Color::fromHex(0x1A73E8), Color::fromHex(0x1A73E9));
}

TEST(TraitTest, OverridesFlowDownAndChangesAreDelivered) {
  platform::ui::ScopedScreenConfiguration screen;
  auto log = std::make_shared<EventLog>();
  auto window = Window::create();
  auto root = RecordingViewController::create("root", log);
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto label = std::make_shared<View>();
  root->view()->addSubview(label);
  std::vector<UserInterfaceStyle> seenByHandler;
  label->setTraitCollectionDidChangeHandler([&](View& v, const TraitCollection& previous) {
    EXPECT_NE(previous.userInterfaceStyle, v.traitCollection().userInterfaceStyle);
    seenByHandler.push_back(v.traitCollection().userInterfaceStyle);
  });
  log->clear();

  EXPECT_FALSE(label->traitCollection().isDark());
  screen.setUserInterfaceStyle(UserInterfaceStyle::Dark);
  EXPECT_TRUE(label->traitCollection().isDark());
  EXPECT_TRUE(root->traitCollection().isDark());
  root->setOverrideUserInterfaceStyle(UserInterfaceStyle::Light);
  EXPECT_FALSE(label->traitCollection().isDark());
  EXPECT_TRUE(window->traitCollection().isDark());
  screen.setUserInterfaceStyle(UserInterfaceStyle::Light);  // overridden: nothing changes below root
  EXPECT_THAT(seenByHandler, ElementsAre(UserInterfaceStyle::Dark, UserInterfaceStyle::Light));
  EXPECT_THAT(*log, ElementsAre("root.traitsChanged", "root.traitsChanged"));

  // Views added later inherit at once; the dynamic colour follows.
  auto c = Color::dynamic(Color::white(), Color::black());
  auto late = std::make_shared<View>();
  late->setOverrideUserInterfaceStyle(UserInterfaceStyle::Dark);
  root->view()->addSubview(late);
  EXPECT_EQ(c.resolved(late->traitCollection()), Color::black());
}

TEST(ViewTest, HierarchyMovesAndRefusesCycles) {
  std::vector<std::string> warnings;
  ScopedWarningHandler capture([&](const std::string& m) { warnings.push_back(m); });
  auto a = View::create();
  auto b = View::create();
  auto c = View::create();
  a->addSubview(b);
  b->addSubview(c);
  c->addSubview(a);  // would make a cycle
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  a->addSubview(c);  // moves c
  EXPECT_TRUE(b->subviews().empty());
  EXPECT_THAT(a->subviews(), ElementsAre(b, c));
  a->sendSubviewToBack(c);
  EXPECT_THAT(a->subviews(), ElementsAre(c, b));
  c->setAccessibilityIdentifier("kQEMEmptySecondaryViewAccessibilityID");
  c->setTag(7);
  EXPECT_EQ(a->findViewWithAccessibilityIdentifier("kQEMEmptySecondaryViewAccessibilityID"), c);
  EXPECT_EQ(a->viewWithTag(7), c);
  c->removeFromSuperview();
  EXPECT_THAT(a->subviews(), ElementsAre(b));
}

TEST(ViewTest, CoordinatesFollowFramesAndScrolling) {
  auto root = View::create(Rect::make(0, 0, 400, 800));
  auto scroll = std::make_shared<ScrollView>(Rect::make(0, 100, 400, 600));
  auto row = View::create(Rect::make(10, 300, 100, 50));
  root->addSubview(scroll);
  scroll->addSubview(row);
  EXPECT_EQ(row->convertPoint({0, 0}, root.get()), (Point{10, 400}));
  scroll->setContentOffset({0, 250});
  EXPECT_EQ(row->convertPoint({0, 0}, root.get()), (Point{10, 150}));
  EXPECT_EQ(root->hitTest({20, 160}), row);
  row->setHidden(true);
  EXPECT_EQ(root->hitTest({20, 160}), scroll);
}

TEST(ViewTest, SafeAreaCoversTheEdgesOfTheWindow) {
  auto window = Window::create(Rect::make(0, 0, 390, 844));
  window->setWindowSafeAreaInsets({47, 0, 34, 0});
  auto full = View::create(window->bounds());
  auto middle = View::create(Rect::make(0, 200, 390, 100));
  window->addSubview(full);
  window->addSubview(middle);
  EXPECT_EQ(full->safeAreaInsets(), (EdgeInsets{47, 0, 34, 0}));
  EXPECT_EQ(middle->safeAreaInsets(), (EdgeInsets{}));
  auto scroll = std::make_shared<ScrollView>(window->bounds());
  window->addSubview(scroll);
  scroll->setContentInset({44, 0, 0, 0});
  EXPECT_EQ(scroll->adjustedContentInset().top, 91);
}

class TouchFilter : public GestureRecognizerDelegate {
 public:
  explicit TouchFilter(View::Ptr only) : only_(std::move(only)) {}
  bool shouldReceiveTouch(GestureRecognizer&, const Touch& touch) override { return touch.view.lock() == only_; }

 private:
  View::Ptr only_;
};

TEST(GestureTest, TapsReachTheNearestRecogniserThatTakesTheTouch) {
  auto window = Window::create(Rect::make(0, 0, 400, 800));
  auto overlay = View::create(window->bounds());
  auto child = View::create(Rect::make(100, 100, 200, 200));
  window->addSubview(overlay);
  overlay->addSubview(child);
  int taps = 0;
  auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
  auto filter = std::make_shared<TouchFilter>(overlay);
  tap->setDelegate(filter);
  overlay->addGestureRecognizer(tap);

  EXPECT_EQ(sendTap(*window, {10, 10}), tap);
  EXPECT_EQ(tap->locationIn(*overlay), (Point{10, 10}));
  EXPECT_EQ(sendTap(*window, {150, 150}), nullptr) << "inside the child: refused by the delegate";
  tap->setEnabled(false);
  EXPECT_EQ(sendTap(*window, {10, 10}), nullptr);
  EXPECT_EQ(taps, 1);
  overlay->removeGestureRecognizer(tap);
  EXPECT_EQ(tap->view(), nullptr);
}

TEST(FontTest, MetricsScaleWithTheContentSizeCategory) {
  TraitCollection t;
  Font bold = Font::named("Sans-Bold", 17);
  for (auto [category, size] : {std::pair{"L", 17.0}, {"", 17.0}, {"XXXL", 23.0}, {"XS", 14.0}, {"AX5", 52.5}}) {
    t.preferredContentSizeCategory = category;
    EXPECT_EQ(FontMetrics(TextStyle::Headline).scaledFont(bold, t).pointSize, size) << category;
  }
  t.preferredContentSizeCategory = "AX5";
  EXPECT_EQ(FontMetrics(TextStyle::LargeTitle).scaledFont(Font::named("Sans-Bold", 34), t).pointSize, 46);
}

TEST(ViewTest, AnimationAppliesAtOnceAndCompletesOnTheMainQueue) {
  testing::finishTransitions();
  auto v = View::create();
  bool finished = false;
  View::animate(0.1, [&] { v->setAlpha(0); }, [&](bool f) { finished = f; });
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_FALSE(finished);
  testing::finishTransitions();
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace platform::ui
