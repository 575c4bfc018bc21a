#include <gtest/gtest.h>

#include <memory>

#include "orvandakit/Common/UI/Util/ExpandedTouchTargetButton.h"
#include "orvandakit/Common/UI/Util/ImageUtil.h"
#include "orvandakit/Common/UI/Util/LabelUtil.h"
#include "orvandakit/Common/UI/Util/ScreenUtil.h"
#include "orvandakit/Common/UI/Util/ViewUtil.h"
#include "orvandakit/Common/UI/Util/WindowUtil.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::EdgeInsets;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::StatusBarStyle;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::Window;

TEST(ScreenUtilTest, LargeScreenAndOrientationTable) {
  struct Case {
    Size size;
    bool large, landscape;
  };
  const Case cases[] = {
      {{834, 1194}, true, false},
      {{1024, 768}, false, true},  // a pad in landscape is below the height bound
      {{768, 1024}, true, false},
      {{767, 1024}, false, false},
      {{768, 833.9}, false, false},
      {{500, 500}, false, false},  // square counts as portrait
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenUtil::isLargeScreen(c.size), c.large) << c.size.width << "x" << c.size.height;
    EXPECT_EQ(OrientationUtil::isLandscape(c.size), c.landscape) << c.size.width << "x" << c.size.height;
  }
  EXPECT_EQ(OrientationUtil::rawValue(OrientationUtil::Orientation::portrait), "portrait");
  EXPECT_EQ(OrientationUtil::rawValue(OrientationUtil::Orientation::landscape), "landscape");
}

TEST(ScreenUtilTest, ReadableFrameTable) {
  struct Case {
    Rect in, out;
  };
  const Case cases[] = {
      {Rect::make(0, 0, 1000, 50), Rect::make(100, 0, 800, 50)},
      {Rect::make(20, 5, 900, 10), Rect::make(70, 5, 800, 10)},
      {Rect::make(10, 0, 800, 10), Rect::make(10, 0, 800, 10)},
      {Rect::make(10, 0, 320, 10), Rect::make(10, 0, 320, 10)},
  };
  for (const auto& c : cases) {
    const Rect r = ScreenUtil::readableFrame(c.in);
    EXPECT_DOUBLE_EQ(r.origin.x, c.out.origin.x);
    EXPECT_DOUBLE_EQ(r.origin.y, c.out.origin.y);
    EXPECT_DOUBLE_EQ(r.size.width, c.out.size.width);
    EXPECT_DOUBLE_EQ(r.size.height, c.out.size.height);
  }
}

TEST(ScreenUtilTest, CompactPadOnlyOnPadsUpToTheNarrowWidth) {
  platform::ui::ScopedScreenConfiguration screen;
  screen.usePhone();
  EXPECT_FALSE(ScreenUtil::isCompactPad(320));
  screen.usePad();
  EXPECT_TRUE(ScreenUtil::isCompactPad(375));
  EXPECT_FALSE(ScreenUtil::isCompactPad(375.5));
}

TEST(WindowUtilTest, MainWindowPrefersTheKeyWindowAndNeverFails) {
  // No window at all: a fresh one of the screen's size, which then counts
  // as the first window while it lives.
  auto fresh = WindowMain();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->bounds().size.width, platform::ui::Screen::main().bounds().size.width);
  EXPECT_EQ(WindowMain(), fresh);
  fresh.reset();

  auto other = Window::create(Rect::make(0, 0, 100, 200));
  auto key = Window::create(Rect::make(0, 0, 300, 200));
  EXPECT_EQ(WindowMain(), other);  // the first window while none is key
  key->makeKeyAndVisible();
  EXPECT_EQ(WindowMain(), key);
  EXPECT_TRUE(OrientationUtil::isLandscape());
  EXPECT_EQ(ScreenUtil::shorterDimension(), 200);
  EXPECT_EQ(ScreenUtil::longerDimension(), 300);
  key->hide();
}

class StyledController : public ViewController {
 public:
  explicit StyledController(StatusBarStyle style, bool hidden = false) : style_(style), hidden_(hidden) {}
  StatusBarStyle preferredStatusBarStyle() const override { return style_; }
  bool prefersStatusBarHidden() const override { return hidden_; }
  Ptr childViewControllerForStatusBarStyle() const override { return child; }
  Ptr child;

 private:
  StatusBarStyle style_;
  bool hidden_;
};

TEST(WindowUtilTest, StatusBarFollowsFullScreenPresentationsAndStyleChildren) {
  auto window = Window::create();
  EXPECT_FALSE(WindowResolvedStatusBarStyle(*window));

  auto root = std::make_shared<StyledController>(StatusBarStyle::LightContent);
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  platform::ui::testing::finishTransitions();
  EXPECT_EQ(WindowResolvedStatusBarStyle(*window), StatusBarStyle::LightContent);

  // A child naming itself must not loop.
  root->child = root;
  EXPECT_EQ(WindowResolvedStatusBarStyle(*window), StatusBarStyle::LightContent);
  root->child = std::make_shared<StyledController>(StatusBarStyle::DarkContent);
  EXPECT_EQ(WindowResolvedStatusBarStyle(*window), StatusBarStyle::DarkContent);
  root->child = nullptr;

  auto sheet = std::make_shared<StyledController>(StatusBarStyle::DarkContent, true);
  sheet->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
  root->present(sheet, false);
  platform::ui::testing::finishTransitions();
  EXPECT_EQ(WindowResolvedStatusBarStyle(*window), StatusBarStyle::LightContent);
  EXPECT_EQ(WindowResolvedStatusBarHidden(*window), false);

  auto cover = std::make_shared<StyledController>(StatusBarStyle::DarkContent, true);
  cover->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  sheet->present(cover, false);
  platform::ui::testing::finishTransitions();
  EXPECT_EQ(WindowResolvedStatusBarStyle(*window), StatusBarStyle::DarkContent);
  EXPECT_EQ(WindowResolvedStatusBarHidden(*window), true);

  root->dismiss(false);
  platform::ui::testing::finishTransitions();
  window->hide();
}

TEST(ExpandedTouchTargetButtonTest, InsetsMoveTheTouchArea) {
  struct Case {
    EdgeInsets insets;
    Point point;
    bool inside;
  };
  const Case cases[] = {
      {{-3.5, -10, -3.5, -10}, {-9.5, 5}, true},
      {{-3.5, -10, -3.5, -10}, {-10.5, 5}, false},
      {{-3.5, -10, -3.5, -10}, {49, 23}, true},
      {{-3.5, -10, -3.5, -10}, {50, 5}, false},  // right edge at 40 + 10
      {{0, 0, 0, 0}, {-1, 5}, false},
      {{5, 5, 5, 5}, {2, 10}, false},  // positive insets shrink it
      {{5, 5, 5, 5}, {20, 10}, true},
  };
  for (const auto& c : cases) {
    ExpandedTouchTargetUIButton button(c.insets);
    button.setFrame(Rect::make(0, 0, 40, 20));
    EXPECT_EQ(button.pointInside(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
}

TEST(ViewUtilTest, DescendantsComeDepthFirstChildrenBeforeParents) {
  View root;
  auto a = std::make_shared<platform::ui::Label>();
  auto aChild = std::make_shared<platform::ui::Label>();
  auto b = std::make_shared<View>();
  auto bChild = std::make_shared<platform::ui::Label>();
  a->addSubview(aChild);
  b->addSubview(bChild);
  root.addSubview(a);
  root.addSubview(b);

  const auto labels = ViewDescendants<platform::ui::Label>(root);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], aChild);
  EXPECT_EQ(labels[1], a);
  EXPECT_EQ(labels[2], bChild);

  EXPECT_EQ(ViewFirstDescendant<platform::ui::Label>(root), a);
  const auto notA = [&](const platform::ui::Label& label) { return &label != a.get(); };
  EXPECT_EQ(ViewFirstDescendant<platform::ui::Label>(root, notA), aChild);
  EXPECT_EQ(ViewFirstDescendant<platform::ui::ScrollView>(root), nullptr);
}

TEST(ViewUtilTest, PinningConstraintsAreInactiveAndInsetInward) {
  View lone;
  EXPECT_TRUE(ViewConstraintsPinningToSuperview(lone).empty());

  auto parent = std::make_shared<View>();
  auto child = std::make_shared<View>();
  parent->addSubview(child);
  const auto pinned = ViewConstraintsPinningEdges(*child, *parent, {1, 2, 3, 4});
  ASSERT_EQ(pinned.size(), 4u);
  const platform::ui::LayoutAttribute attributes[] = {
      platform::ui::LayoutAttribute::Leading, platform::ui::LayoutAttribute::Trailing,
      platform::ui::LayoutAttribute::Top, platform::ui::LayoutAttribute::Bottom};
  const double constants[] = {2, -4, 1, -3};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(pinned[i]->isActive()) << i;
    EXPECT_EQ(pinned[i]->firstAttribute(), attributes[i]) << i;
    EXPECT_EQ(pinned[i]->constant(), constants[i]) << i;
  }
  for (const auto& c : ViewConstraintsPinningToSuperview(*child)) EXPECT_FALSE(c->isActive());
  EXPECT_EQ(ViewConstraintsPinningToSuperview(*child).size(), 4u);
}

TEST(ViewUtilTest, ScrollPositionsTable) {
  struct Case {
    double contentHeight, boundsHeight, offsetY, tolerance;
    bool atBottom;
    double bottomOffset;
  };
  const Case cases[] = {
      {1000, 400, 600, 0, true, 600},
      {1000, 400, 599.5, 0, true, 600},  // rounded up
      {1000, 400, 590, 0, false, 600},
      {1000, 400, 590, 10, true, 600},
      {100, 400, 0, 0, true, 0},  // short content stays at the top
  };
  for (const auto& c : cases) {
    platform::ui::ScrollView scroll(Rect::make(0, 0, 320, c.boundsHeight));
    scroll.setContentSize({320, c.contentHeight});
    scroll.setContentOffset({0, c.offsetY});
    EXPECT_EQ(ScrollViewIsAtBottom(scroll, c.tolerance), c.atBottom) << c.offsetY;
    ScrollViewScrollToBottom(scroll, false);
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, c.bottomOffset);
    ScrollViewScrollToTop(scroll, false);
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 0);
  }
}

TEST(ViewUtilTest, HideAndShowAnimatableAndDirectionalInsets) {
  View view;
  ViewHideAnimatable(view);
  EXPECT_TRUE(view.isHidden());
  EXPECT_EQ(view.alpha(), 0);
  ViewShowAnimatable(view);
  EXPECT_FALSE(view.isHidden());
  EXPECT_EQ(view.alpha(), 1);

  const auto ltr = EdgeInsetsDirectional(1, 2, 3, 4);
  EXPECT_EQ(ltr.left, 2);
  EXPECT_EQ(ltr.right, 4);
  platform::ui::setApplicationLayoutDirection(platform::ui::UserInterfaceLayoutDirection::RightToLeft);
  const auto rtl = EdgeInsetsDirectional(1, 2, 3, 4);
  platform::ui::setApplicationLayoutDirection(platform::ui::UserInterfaceLayoutDirection::LeftToRight);
  EXPECT_EQ(rtl.left, 4);
  EXPECT_EQ(rtl.right, 2);
  EXPECT_EQ(rtl.top, 1);
  EXPECT_EQ(rtl.bottom, 3);
}

TEST(LabelUtilTest, LineHeightAndStrikethroughKeepTheText) {
  platform::ui::Label empty;
  LabelSetLineHeight(empty, 1.4);  // logged, nothing changes
  EXPECT_FALSE(empty.attributedText());
  LabelAddStrikethrough(empty);
  EXPECT_FALSE(empty.attributedText());

  platform::ui::Label label;
  label.setText("Guest list");
  LabelSetLineHeight(label, 1.4);
  ASSERT_TRUE(label.attributedText());
  const auto styled = label.attributedText()->attributes(label.attributedText()->length() - 1);
  ASSERT_TRUE(styled.paragraphStyle);
  EXPECT_EQ(styled.paragraphStyle->lineHeightMultiple, 1.4);
  EXPECT_EQ(styled.paragraphStyle->lineSpacing, 1);

  // Strike-through lays over the line height instead of replacing it.
  LabelAddStrikethrough(label);
  const auto struck = label.attributedText()->attributes(0);
  EXPECT_EQ(struck.strikethroughStyle, platform::ui::UnderlineStyle::Single);
  EXPECT_TRUE(struck.paragraphStyle);
  LabelRemoveStrikethrough(label);
  EXPECT_FALSE(label.attributedText()->attributes(0).strikethroughStyle);
  EXPECT_EQ(label.attributedText()->string(), "Guest list");
}

TEST(ImageUtilTest, RedrawsLeaveImagesWithoutPixelsAlone) {
  const auto nameOnly = std::make_shared<const platform::ui::Image>("only-a-name");
  EXPECT_EQ(ImageTinted(nameOnly, platform::ui::Color::white()), nameOnly);
  EXPECT_EQ(ImageWithShadow(nameOnly, platform::ui::Color::black()), nameOnly);
  EXPECT_EQ(ImageTinted(nullptr, platform::ui::Color::white()), nullptr);
  EXPECT_EQ(ImageWithColor(platform::ui::Color::white(), {0, 10}), nullptr);

  const auto red = ImageWithColor(platform::ui::Color(1, 0, 0), {4, 4});
  ASSERT_TRUE(red && red->hasPixels());
  const auto white = ImageTinted(red, platform::ui::Color::white());
  ASSERT_TRUE(white && white->hasPixels());
  EXPECT_EQ(white->pixels()->at(1, 1), 0xFFFFFFFFu);
}

}  // namespace
