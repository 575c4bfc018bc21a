#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvandakit/Common/UI/Util/CellUtil.h"
#include "orvandakit/Common/UI/Util/ConstraintUtil.h"
#include "orvandakit/Common/UI/Util/ViewControllerUtil.h"
#include "orvandakit/Common/UI/Util/ViewEvents.h"
#include "orvandakit/Common/UI/Util/ViewFactories.h"
#include "orvandakit/Common/UI/Util/ViewTransitions.h"
#include "app/PubSub/PSObject.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Touch.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::LayoutConstraint;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::ViewController;

namespace cells {
struct PersonCell : platform::ui::TableViewCell {};
struct OtherCell : platform::ui::TableViewCell {};
struct TileCell : platform::ui::CollectionViewCell {};
}  // namespace cells

struct BannerLabel : platform::ui::Label {};

TEST(ViewFactoriesTest, LabelsAndTextViewsAreSetUpAlike) {
  auto header = LabelMake<BannerLabel>("Join", Color::fromHex(0x202124), Font::systemFont(20), true);
  static_assert(std::is_same_v<decltype(header), std::shared_ptr<BannerLabel>>);
  EXPECT_EQ(header->text(), "Join");
  EXPECT_EQ(header->font(), Font::systemFont(20));
  EXPECT_TRUE(header->accessibilityTraits() & platform::ui::AccessibilityTraits::Header);
  EXPECT_FALSE(header->isUserInteractionEnabled());
  EXPECT_FALSE(header->translatesAutoresizingMaskIntoConstraints());
  EXPECT_GT(header->frame().size.width, 0) << "sized to fit";

  auto plain = LabelMake(std::nullopt, Color::fromHex(0x5F6368), Font::systemFont(14), false, true);
  EXPECT_TRUE(plain->text().empty());
  EXPECT_FALSE(plain->accessibilityTraits() & platform::ui::AccessibilityTraits::Header);
  EXPECT_TRUE(plain->translatesAutoresizingMaskIntoConstraints());

  auto text = TextViewMake("See https://example.org", Color::fromHex(0x202124), Font::systemFont(14));
  const platform::ui::EdgeInsets defaults = platform::ui::TextView().textContainerInset();
  EXPECT_EQ(text->textContainerInset().left, -5);
  EXPECT_EQ(text->textContainerInset().top, defaults.top);
  EXPECT_EQ(text->textContainerInset().right, defaults.right);
  EXPECT_FALSE(text->isEditable());
  EXPECT_TRUE(text->isSelectable());
  EXPECT_TRUE(text->isUserInteractionEnabled());
  EXPECT_EQ(text->backgroundColor(), Color::clear());
}

TEST(ViewFactoriesTest, ATapCountsOnlyInsideTheRange) {
  auto window = platform::ui::Window::create(Rect::make(0, 0, 400, 200));
  auto label = std::make_shared<platform::ui::Label>();
  platform::ui::TextAttributes attributes;
  attributes.font = Font::systemFont(20);
  label->setAttributedText(platform::ui::AttributedString("Read the terms", attributes));
  label->sizeToFit();
  label->setFrame(Rect{{10, 10}, label->frame().size});
  window->addSubview(label);
  const double width = label->bounds().width();
  const platform::ui::TextRange terms{9, 5};

  auto tapAt = [&](double x) {
    platform::ui::TapGestureRecognizer recognizer;
    platform::ui::Touch touch;
    touch.view = label;
    touch.locationInWindow = {10 + x, 10 + label->bounds().height() / 2};
    recognizer.recognize(&touch);
    return TapDidTapAttributedText(recognizer, *label, terms);
  };
  EXPECT_FALSE(tapAt(width * 0.1)) << "on \"Read\"";
  EXPECT_TRUE(tapAt(width * 0.9)) << "on \"terms\"";
  label->setText("Read the terms");  // plain text only: nothing to hit
  label->setAttributedText(std::nullopt);
  EXPECT_FALSE(tapAt(width * 0.9));
}

TEST(ConstraintUtilTest, MultiplierMakesAnInactiveCopyAndRetiresTheOriginal) {
  auto root = View::create(Rect::make(0, 0, 200, 200));
  auto child = View::create();
  root->addSubview(child);
  auto original = ConstraintWithIdentifier(
      ConstraintWithPriority(child->widthAnchor().constraintEqualTo(root->widthAnchor(), 10), 750), "width");
  original->setActive(true);

  auto half = ConstraintWithMultiplier(original, 0.5);
  EXPECT_FALSE(original->isActive());
  EXPECT_FALSE(half->isActive());
  EXPECT_NE(half, original);
  EXPECT_EQ(half->multiplier(), 0.5);
  EXPECT_EQ(half->constant(), 10);
  EXPECT_EQ(half->priority(), 750);
  EXPECT_EQ(half->identifier(), "width");
  EXPECT_EQ(half->firstAttribute(), original->firstAttribute());
  EXPECT_EQ(half->secondAttribute(), original->secondAttribute());
  EXPECT_EQ(half->relation(), original->relation());

  EXPECT_EQ(ConstraintWithIdentifier(half, std::nullopt)->identifier(), "");
}

TEST(ViewTransitionsTest, HidingTransitionsOnlyOnAChange) {
  struct Case {
    bool startHidden, target, withTransition, animationsEnabled;
    bool expectTransition;
  } cases[] = {
      {false, false, true, true, false},  // already there: nothing
      {false, true, true, true, true},
      {true, false, true, true, true},
      {false, true, false, true, false},
      {false, true, true, false, false},  // animations off: the change only
  };
  for (const Case& c : cases) {
    auto view = View::create(Rect::make(0, 0, 50, 20));
    view->setHidden(c.startHidden);
    View::setAnimationsEnabled(c.animationsEnabled);
    ViewSetHidden(*view, c.target, c.withTransition);
    View::setAnimationsEnabled(true);
    EXPECT_EQ(view->isHidden(), c.target);
    EXPECT_EQ(platform::ui::hasAnimation(view->layer(), kViewTransitionAnimationKey), c.expectTransition)
        << c.startHidden << c.target << c.withTransition << c.animationsEnabled;
    platform::ui::removeAllAnimations(view->layer());
  }
  static_assert(ViewAnimationDefaults::options == 6);
}

TEST(CellUtilTest, CellsAreRegisteredAndDequeuedUnderTheirTypeName) {
  EXPECT_EQ(cell_util::reuseIdentifier<cells::PersonCell>(), "PersonCell");
  platform::ui::TableView table;
  TableViewRegisterCell<cells::PersonCell>(table);
  auto cell = TableViewDequeueReusableCell<cells::PersonCell>(table, platform::ui::IndexPath{0, 0});
  ASSERT_TRUE(cell);

  platform::ui::CollectionView collection(Rect::make(0, 0, 100, 100), platform::ui::CollectionViewFlowLayout::create());
  CollectionViewRegisterCell<cells::TileCell>(collection);
  EXPECT_TRUE((CollectionViewDequeueReusableCell<cells::TileCell>(collection, platform::ui::IndexPath{0, 0})));

  TableViewCellSetBackground(*cell, Color::fromHex(0xE8EAED));
  EXPECT_EQ(cell->contentView()->backgroundColor(), Color::fromHex(0xE8EAED));
  EXPECT_EQ(cell->backgroundColor(), Color::fromHex(0xE8EAED));
}

TEST(CellUtilDeathTest, AnotherTypeUnderTheIdentifierStopsTheProcess) {
  platform::ui::TableView table;
  table.registerClass<cells::OtherCell>(cell_util::reuseIdentifier<cells::PersonCell>());
  EXPECT_DEATH(TableViewDequeueReusableCell<cells::PersonCell>(table, platform::ui::IndexPath{0, 0}),
               "Unexpected cell type PersonCell");
}

struct RecordingController : ViewController {
  void willMoveToParent(ViewController* parent) override { moves.push_back(parent ? "will+" : "will-"); }
  void didMoveToParent(ViewController* parent) override { moves.push_back(parent ? "did+" : "did-"); }
  std::vector<std::string> moves;
};

TEST(ViewControllerUtilTest, ChildrenComeAndGoWithTheirViews) {
  auto parent = std::make_shared<ViewController>();
  auto child = std::make_shared<RecordingController>();
  ViewControllerRemoveFromParent(*child);
  EXPECT_TRUE(child->moves.empty()) << "no parent: nothing";

  ViewControllerAddChild(*parent, child);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_EQ(child->view()->superview(), parent->view());
  EXPECT_EQ(child->moves.back(), "did+");

  ViewControllerRemoveFromParent(*child);
  EXPECT_FALSE(child->parent());
  EXPECT_FALSE(child->view()->superview());
  EXPECT_EQ(child->moves.back(), "did-");
  EXPECT_NE(std::find(child->moves.begin(), child->moves.end(), "will-"), child->moves.end());

}

TEST(ViewControllerUtilTest, OnlySheetsAreConfigured) {
  auto fullScreen = std::make_shared<ViewController>();
  fullScreen->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  ViewControllerConfigureSheet(*fullScreen, {platform::ui::SheetDetent::medium()});
  EXPECT_FALSE(fullScreen->view()->accessibilityViewIsModal());

  auto sheet = std::make_shared<ViewController>();
  sheet->setModalPresentationStyle(platform::ui::ModalPresentationStyle::PageSheet);
  ViewControllerConfigureSheet(*sheet, {platform::ui::SheetDetent::medium()});
  ASSERT_TRUE(sheet->sheetPresentationController());
  EXPECT_EQ(sheet->sheetPresentationController()->detents().size(), 1u);
  EXPECT_FALSE(sheet->sheetPresentationController()->prefersScrollingExpandsWhenScrolledToEdge());
  EXPECT_TRUE(sheet->view()->accessibilityViewIsModal());
}

TEST(SnapshotTest, TheImageViewShowsTheViewsPixels) {
  auto view = View::create(Rect::make(0, 0, 12, 8));
  view->setBackgroundColor(Color::fromHex(0xD93025));
  auto snapshot = ViewSnapshotImageView(*view, true);
  ASSERT_TRUE(snapshot->image());
  ASSERT_TRUE(snapshot->image()->hasPixels());
  EXPECT_EQ(snapshot->frame().size, view->bounds().size);
  EXPECT_EQ(snapshot->image()->size(), view->bounds().size);
  const uint32_t pixel = snapshot->image()->pixels()->at(1, 1);
  EXPECT_EQ((pixel >> 16) & 0xFF, 0xD9u);
}

}  // namespace

namespace {

struct TestBusEvent : PSEvent {
  PS_EVENT_CLASS(TestBusEvent, PSEvent)
};
class BusView : public View, public PSObject {};
class Listener : public PSObject {
 public:
  std::vector<std::string> heard;
};

TEST(ViewEventsTest, EventsClimbThroughEveryViewOnTheBus) {
  auto top = std::make_shared<BusView>();
  auto plain = View::create();
  auto child = std::make_shared<BusView>();
  top->addSubview(plain);
  plain->addSubview(child);
  auto listener = std::make_shared<Listener>();
  for (auto [publisher, name] : {std::pair<PSObject*, const char*>{top.get(), "top"}, {child.get(), "child"}}) {
    publisher->addSubscriber<TestBusEvent>(listener, [name = std::string(name)](Listener& l, const TestBusEvent&) {
      l.heard.push_back(name);
    });
  }
  ViewPublishEventUpHierarchy(*child, std::make_shared<TestBusEvent>());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"child", "top"}));
}

}  // namespace
