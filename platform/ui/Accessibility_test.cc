#include "platform/ui/Accessibility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/ui/AccessibilityTestSupport.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

View::Ptr element(const std::string& id, Rect frame) {
  auto v = View::create(frame);
  v->setAccessibilityIdentifier(id);
  v->setIsAccessibilityElement(true);
  return v;
}

View::Ptr container(Rect frame, std::vector<View::Ptr> children) {
  auto v = View::create(frame);
  for (const auto& c : children) v->addSubview(c);
  return v;
}

std::vector<std::string> ids(const std::vector<View::Ptr>& views) {
  std::vector<std::string> out;
  for (const auto& v : views) out.push_back(v->accessibilityIdentifier());
  return out;
}

TEST(AccessibilityReadingOrderTest, VisitsElementsTheWayAScreenReaderDoes) {
  struct Case {
    const char* name;
    std::function<View::Ptr()> build;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"top to bottom, then leading to trailing, whatever the subview order",
       [] {
         return container(Rect::make(0, 0, 400, 400),
                          {element("bottom", Rect::make(0, 300, 100, 40)), element("right", Rect::make(200, 0, 100, 40)),
                           element("left", Rect::make(0, 0, 100, 40))});
       },
       {"left", "right", "bottom"}},
      {"right to left reads the row from the right",
       [] {
         auto root = container(Rect::make(0, 0, 400, 400), {element("left", Rect::make(0, 0, 100, 40)),
                                                            element("right", Rect::make(200, 0, 100, 40))});
         root->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
         return root;
       },
       {"right", "left"}},
      {"plain nested containers mix with their neighbours by position",
       [] {
         auto column = container(Rect::make(0, 0, 100, 400), {element("a1", Rect::make(0, 0, 100, 40)),
                                                              element("a2", Rect::make(0, 100, 100, 40))});
         return container(Rect::make(0, 0, 400, 400), {column, element("b1", Rect::make(200, 50, 100, 40))});
       },
       {"a1", "b1", "a2"}},
      {"a grouping container keeps its children together",
       [] {
         auto column = container(Rect::make(0, 0, 100, 400), {element("a1", Rect::make(0, 0, 100, 40)),
                                                              element("a2", Rect::make(0, 100, 100, 40))});
         column->setShouldGroupAccessibilityChildren(true);
         return container(Rect::make(0, 0, 400, 400), {column, element("b1", Rect::make(200, 50, 100, 40))});
       },
       {"a1", "a2", "b1"}},
      {"an explicit order wins, nested containers inside it included",
       [] {
         auto inner = container(Rect::make(0, 200, 200, 100), {element("i2", Rect::make(100, 0, 50, 40)),
                                                               element("i1", Rect::make(0, 0, 50, 40))});
         auto first = element("first", Rect::make(0, 0, 50, 40));
         auto last = element("last", Rect::make(0, 100, 50, 40));
         auto root = container(Rect::make(0, 0, 400, 400), {first, inner, last});
         root->setAccessibilityElements(std::vector<View::Ptr>{last, inner, first});
         return root;
       },
       {"last", "i1", "i2", "first"}},
      {"hidden, transparent and hidden-elements subtrees are skipped",
       [] {
         auto hidden = element("hidden", Rect::make(0, 0, 50, 40));
         hidden->setHidden(true);
         auto clear = element("clear", Rect::make(0, 50, 50, 40));
         clear->setAlpha(0);
         auto muted = container(Rect::make(0, 100, 100, 100), {element("muted", Rect::make(0, 0, 50, 40))});
         muted->setAccessibilityElementsHidden(true);
         return container(Rect::make(0, 0, 400, 400),
                          {hidden, clear, muted, element("shown", Rect::make(0, 300, 50, 40))});
       },
       {"shown"}},
      {"an element hides what is inside it",
       [] {
         auto button = element("button", Rect::make(0, 0, 100, 40));
         button->addSubview(element("icon", Rect::make(0, 0, 20, 20)));
         return container(Rect::make(0, 0, 400, 400), {button});
       },
       {"button"}},
      {"a modal view hides its siblings, the front-most modal wins",
       [] {
         auto back = element("back", Rect::make(0, 0, 50, 40));
         auto dialogA = container(Rect::make(0, 100, 200, 200), {element("a", Rect::make(0, 0, 50, 40))});
         dialogA->setAccessibilityViewIsModal(true);
         auto dialogB = container(Rect::make(0, 100, 200, 200), {element("b", Rect::make(0, 0, 50, 40))});
         dialogB->setAccessibilityViewIsModal(true);
         return container(Rect::make(0, 0, 400, 400), {back, dialogA, dialogB});
       },
       {"b"}},
      {"a hidden modal view hides nothing",
       [] {
         auto dialog = container(Rect::make(0, 100, 200, 200), {element("a", Rect::make(0, 0, 50, 40))});
         dialog->setAccessibilityViewIsModal(true);
         dialog->setHidden(true);
         return container(Rect::make(0, 0, 400, 400), {element("back", Rect::make(0, 0, 50, 40)), dialog});
       },
       {"back"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(ids(accessibilityReadingOrder(c.build())), ElementsAreArray(c.order));
  }
}

TEST(AccessibilityReadingOrderTest, WindowOrderIncludesAPresentedScreenOverItsPresenter) {
  testing::finishTransitions();
  auto window = Window::create(Rect::make(0, 0, 400, 800));
  auto root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  root->view()->addSubview(element("behind", Rect::make(0, 0, 100, 40)));
  auto modal = std::make_shared<ViewController>();
  modal->view()->addSubview(element("dialog", Rect::make(0, 200, 100, 40)));
  modal->view()->setAccessibilityViewIsModal(true);
  modal->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  root->present(modal, false);
  testing::finishTransitions();
  // The container holding the modal screen is the window's front view, and
  // the modal flag of the screen hides the presenter only among its siblings.
  EXPECT_THAT(ids(accessibilityReadingOrder(window)), ElementsAre("behind", "dialog"));
  modal->presentationController()->containerView()->setAccessibilityViewIsModal(true);
  EXPECT_THAT(ids(accessibilityReadingOrder(window)), ElementsAre("dialog"));
  root->dismiss(false);
  testing::finishTransitions();
}

TEST(AccessibilityFrameTest, IsInScreenCoordinates) {
  auto window = Window::create(Rect::make(100, 50, 300, 300));
  auto box = View::create(Rect::make(10, 20, 100, 100));
  auto inner = View::create(Rect::make(5, 5, 30, 40));
  window->addSubview(box);
  box->addSubview(inner);
  EXPECT_EQ(inner->accessibilityFrame(), Rect::make(115, 75, 30, 40));
  auto loose = View::create(Rect::make(10, 20, 30, 40));
  EXPECT_EQ(loose->accessibilityFrame(), Rect::make(0, 0, 30, 40)) << "outside a window: its own root";
}

class EscapingView : public View {
 public:
  EscapingView(bool handles, std::vector<std::string>* calls, std::string name)
      : handles_(handles), calls_(calls), name_(std::move(name)) {}
  bool accessibilityPerformEscape() override {
    calls_->push_back(name_);
    return handles_;
  }

 private:
  bool handles_;
  std::vector<std::string>* calls_;
  std::string name_;
};

class EscapingController : public ViewController {
 public:
  explicit EscapingController(std::vector<std::string>* calls) : calls_(calls) {}
  bool accessibilityPerformEscape() override {
    calls_->push_back("controller");
    dismiss(true);
    return true;
  }

 private:
  std::vector<std::string>* calls_;
};

TEST(AccessibilityEscapeTest, GoesUpTheChainUntilSomeoneHandlesIt) {
  testing::finishTransitions();
  std::vector<std::string> calls;
  auto window = Window::create(Rect::make(0, 0, 400, 800));
  auto root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto dialog = std::make_shared<EscapingController>(&calls);
  auto panel = std::make_shared<EscapingView>(false, &calls, "panel");
  auto button = std::make_shared<EscapingView>(false, &calls, "button");
  dialog->view()->addSubview(panel);
  panel->addSubview(button);
  root->present(dialog, false);
  testing::finishTransitions();

  EXPECT_EQ(performAccessibilityEscape(*button), dialog.get());
  EXPECT_THAT(calls, ElementsAre("button", "panel", "controller"));
  testing::finishTransitions();
  EXPECT_EQ(root->presentedViewController(), nullptr);

  calls.clear();
  auto handler = std::make_shared<EscapingView>(true, &calls, "handler");
  auto leaf = std::make_shared<EscapingView>(false, &calls, "leaf");
  handler->addSubview(leaf);
  EXPECT_EQ(performAccessibilityEscape(*leaf), handler.get());
  EXPECT_THAT(calls, ElementsAre("leaf", "handler"));

  auto lonely = View::create();
  EXPECT_EQ(performAccessibilityEscape(*lonely), nullptr);
}

TEST(AccessibilityActionsTest, CustomActionsAndRotors) {
  auto cell = element("cell", Rect::make(0, 0, 100, 40));
  int deleted = 0;
  cell->setAccessibilityCustomActions({{"Delete", [&] { return ++deleted > 0; }}, {"Broken", [] { return false; }}});
  EXPECT_TRUE(performAccessibilityCustomAction(*cell, "Delete"));
  EXPECT_FALSE(performAccessibilityCustomAction(*cell, "Broken"));
  EXPECT_FALSE(performAccessibilityCustomAction(*cell, "Missing"));
  EXPECT_EQ(deleted, 1);

  std::vector<View::Ptr> headings{element("h1", Rect::make(0, 0, 10, 10)), element("h2", Rect::make(0, 20, 10, 10))};
  AccessibilityCustomRotor rotor{"Headings", [&](const AccessibilityCustomRotor::SearchPredicate& p) -> View::Ptr {
                                   auto it = std::find(headings.begin(), headings.end(), p.currentItem);
                                   if (p.direction == AccessibilityCustomRotor::Direction::Next) {
                                     if (it == headings.end()) return headings.front();
                                     return it + 1 == headings.end() ? nullptr : *(it + 1);
                                   }
                                   return it == headings.begin() || it == headings.end() ? nullptr : *(it - 1);
                                 }};
  cell->setAccessibilityCustomRotors({rotor});
  const auto& r = cell->accessibilityCustomRotors().front();
  EXPECT_EQ(r.search(AccessibilityCustomRotor::Direction::Next, nullptr), headings[0]);
  EXPECT_EQ(r.search(AccessibilityCustomRotor::Direction::Next, headings[0]), headings[1]);
  EXPECT_EQ(r.search(AccessibilityCustomRotor::Direction::Next, headings[1]), nullptr);
  EXPECT_EQ(r.search(AccessibilityCustomRotor::Direction::Previous, headings[1]), headings[0]);
  AccessibilityCustomRotor empty{"Empty", nullptr};
  EXPECT_EQ(empty.search(AccessibilityCustomRotor::Direction::Next, nullptr), nullptr);
}

TEST(AccessibilityActionsTest, ElementsListDoesNotKeepRemovedViewsAlive) {
  auto list = View::create();
  auto kept = element("kept", Rect::make(0, 0, 10, 10));
  std::weak_ptr<View> gone;
  {
    auto temporary = element("temporary", Rect::make(0, 20, 10, 10));
    gone = temporary;
    list->setAccessibilityElements(std::vector<View::Ptr>{kept, temporary});
  }
  EXPECT_TRUE(gone.expired());
  EXPECT_THAT(ids(*list->accessibilityElements()), ElementsAre("kept"));
  list->setAccessibilityContainerType(AccessibilityContainerType::List);
  EXPECT_EQ(static_cast<int>(list->accessibilityContainerType()), 2);
}

TEST(AccessibilityNoticesTest, PostedNoticesAreLoggedWithClockTimes) {
  platform::dispatch::ScopedManualClock clock;
  testing::ScopedAccessibilitySettings restore;
  std::vector<std::string> warnings;
  ScopedWarningHandler capture([&](const std::string& m) { warnings.push_back(m); });
  testing::AccessibilityLog log;
  auto start = clock->now();
  auto focus = element("focus", Rect::make(0, 0, 10, 10));

  AccessibilityNotifications::post(AccessibilityNotification::ScreenChanged, focus);
  clock->advance(250ms);
  AccessibilityNotifications::post(AccessibilityNotification::Announcement, std::string("Muted"));
  AccessibilityNotifications::post(AccessibilityNotification::Announcement, std::string());
  clock->advance(1s);
  AccessibilityNotifications::post(AccessibilityNotification::LayoutChanged);
  AccessibilitySettings::setVoiceOverRunning(true);
  AccessibilitySettings::setVoiceOverRunning(true);  // no change, no notice
  AccessibilitySettings::setBoldTextEnabled(true);

  struct Expected {
    AccessibilityNotification notification;
    std::optional<std::string> text;
    View::Ptr element;
    platform::dispatch::Duration at;
  };
  const Expected expected[] = {
      {AccessibilityNotification::ScreenChanged, std::nullopt, focus, 0ms},
      {AccessibilityNotification::Announcement, "Muted", nullptr, 250ms},
      {AccessibilityNotification::LayoutChanged, std::nullopt, nullptr, 1250ms},
      {AccessibilityNotification::VoiceOverStatusDidChange, std::nullopt, nullptr, 1250ms},
      {AccessibilityNotification::BoldTextStatusDidChange, std::nullopt, nullptr, 1250ms},
  };
  ASSERT_EQ(log.entries().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(accessibilityNotificationName(expected[i].notification));
    const auto& entry = log.entries()[i];
    EXPECT_EQ(entry.notification, expected[i].notification);
    EXPECT_EQ(entry.text, expected[i].text);
    EXPECT_EQ(entry.element.lock(), expected[i].element);
    EXPECT_EQ(entry.time - start, expected[i].at);
  }
  EXPECT_EQ(warnings.size(), 1u) << "the empty announcement";
  EXPECT_TRUE(isVoiceOverRunning());
  EXPECT_TRUE(isBoldTextEnabled());
}

}  // namespace
}  // namespace platform::ui
