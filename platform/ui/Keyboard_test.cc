#include "platform/ui/Keyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::storage::Notification;

// A phone-sized screen with a window on it and two text fields; every
// keyboard notice is recorded.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.usePhone();
    Screen::main().setBounds(Rect::make(0, 0, 400, 800));
    window = Window::create(Rect::make(0, 0, 400, 800));
    window->makeKeyAndVisible();
    for (auto* f : {&first, &second}) {
      *f = std::make_shared<TextField>(Rect::make(20, 100, 300, 40));
      window->addSubview(*f);
    }
    token = storage::NotificationCenter::defaultCenter().addObserver("", nullptr, nullptr, [this](const Notification& n) {
      if (n.name.rfind("Keyboard", 0) == 0) notices.push_back(n);
    });
  }
  // Did-notices come on a later main-queue turn: deliver them here so none
  // reaches the next test.
  void TearDown() override {
    Keyboard::shared().setHeight(std::nullopt);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n.name);
    return out;
  }
  template <typename T>
  static T info(const Notification& n, const char* key) {
    return std::any_cast<T>(n.userInfo.at(key));
  }

  ScopedScreenConfiguration screen;
  Window::Ptr window;
  std::shared_ptr<TextField> first;
  std::shared_ptr<TextField> second;
  std::vector<Notification> notices;
  storage::NotificationObserverToken token;
};

TEST_F(KeyboardTest, ShowingPostsWillNoticesNowAndDidNoticesAfterTheAnimation) {
  ASSERT_TRUE(first->becomeFirstResponder());
  EXPECT_THAT(names(), ElementsAre(kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(names(), ElementsAre(kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification,
                                   kKeyboardDidChangeFrameNotification, kKeyboardDidShowNotification));
  EXPECT_TRUE(Keyboard::shared().isVisible());

  const Notification& willShow = notices[1];
  EXPECT_EQ(info<Rect>(willShow, kKeyboardFrameBeginUserInfoKey), Rect::make(0, 800, 400, 336));
  EXPECT_EQ(info<Rect>(willShow, kKeyboardFrameEndUserInfoKey), Rect::make(0, 464, 400, 336));
  EXPECT_EQ(info<double>(willShow, kKeyboardAnimationDurationUserInfoKey), 0.25);
  EXPECT_EQ(info<uint64_t>(willShow, kKeyboardAnimationCurveUserInfoKey), 7u);
  EXPECT_TRUE(info<bool>(willShow, kKeyboardIsLocalUserInfoKey));
}

TEST_F(KeyboardTest, MovingBetweenInputsKeepsTheKeyboardUpAndResigningHidesIt) {
  ASSERT_TRUE(first->becomeFirstResponder());
  platform::dispatch::MainRunLoop::runUntilIdle();
  notices.clear();

  ASSERT_TRUE(second->becomeFirstResponder());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(notices, IsEmpty());
  EXPECT_FALSE(first->isEditing());

  ASSERT_TRUE(second->resignFirstResponder());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(names(), ElementsAre(kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification,
                                   kKeyboardDidChangeFrameNotification, kKeyboardDidHideNotification));
  EXPECT_EQ(info<Rect>(notices[1], kKeyboardFrameBeginUserInfoKey), Rect::make(0, 464, 400, 336));
  EXPECT_EQ(info<Rect>(notices[1], kKeyboardFrameEndUserInfoKey), Rect::make(0, 800, 400, 336));
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, RemovingTheEditingFieldEndsEditingAndHidesTheKeyboard) {
  ASSERT_TRUE(first->becomeFirstResponder());
  notices.clear();
  first->removeFromSuperview();
  EXPECT_FALSE(first->isEditing());
  EXPECT_THAT(names(), ElementsAre(kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification));
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardTest, FirstResponderThatTakesNoTextHidesTheKeyboard) {
  struct Focusable : View {
    bool canBecomeFirstResponder() const override { return true; }
  };
  auto plain = std::make_shared<Focusable>();
  window->addSubview(plain);
  ASSERT_TRUE(first->becomeFirstResponder());
  notices.clear();
  ASSERT_TRUE(plain->becomeFirstResponder());
  EXPECT_THAT(names(), ElementsAre(kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification));
  EXPECT_FALSE(first->isFirstResponder());
}

TEST_F(KeyboardTest, HeightChangeWhileShownPostsOnlyFrameChanges) {
  ASSERT_TRUE(first->becomeFirstResponder());
  platform::dispatch::MainRunLoop::runUntilIdle();
  notices.clear();
  Keyboard::shared().setHeight(250);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(names(), ElementsAre(kKeyboardWillChangeFrameNotification, kKeyboardDidChangeFrameNotification));
  EXPECT_EQ(info<Rect>(notices[0], kKeyboardFrameEndUserInfoKey), Rect::make(0, 550, 400, 250));
}

// Watchers used to pass the notice's curve straight on as animation options,
// which turned curve 7 into three unrelated option bits.
TEST(KeyboardHelpersTest, CurveBecomesTheOptionsCurveBits) {
  struct Case {
    uint64_t curve;
    AnimationOptions options;
  };
  for (const auto& c : {Case{0, AnimationOption::curveEaseInOut}, Case{1, AnimationOption::curveEaseIn},
                        Case{2, AnimationOption::curveEaseOut}, Case{3, AnimationOption::curveLinear},
                        Case{kKeyboardAnimationCurve, 0x70000}}) {
    AnimationOptions options = animationOptionsFromCurve(c.curve);
    EXPECT_EQ(options, c.options) << c.curve;
    EXPECT_EQ(options & ~AnimationOption::curveMask, 0u) << "no option outside the curve bits";
  }
}

// Watchers used to intersect the screen frame with a view's bounds as it
// stood; for a window not at the screen's origin, or a view inside one, the
// covered height came out wrong.
TEST(KeyboardHelpersTest, ScreenFrameIsConvertedThroughTheWindowIntoTheView) {
  auto window = Window::create(Rect::make(0, 100, 400, 700));  // starts 100 points down the screen
  auto panel = View::create(Rect::make(10, 400, 380, 300));
  auto inner = View::create(Rect::make(5, 50, 100, 100));
  window->addSubview(panel);
  panel->addSubview(inner);
  Rect keyboard = Rect::make(0, 464, 400, 336);

  struct Case {
    const View* view;
    Rect expected;
  };
  for (const auto& c : {Case{window.get(), Rect::make(0, 364, 400, 336)}, Case{panel.get(), Rect::make(-10, -36, 400, 336)},
                        Case{inner.get(), Rect::make(-15, -86, 400, 336)}}) {
    EXPECT_EQ(convertKeyboardFrame(keyboard, *c.view), c.expected) << c.view->typeName();
  }
  // The keyboard covers all 300 points of the panel; the raw frame (y 464)
  // would seem to miss it entirely.
  Rect covered = convertKeyboardFrame(keyboard, *panel);
  EXPECT_EQ(panel->bounds().maxY() - std::max(covered.minY(), 0.0), 300);
}

TEST_F(KeyboardTest, TypingGoesToTheFirstResponderOnly) {
  EXPECT_FALSE(Keyboard::shared().type("x")) << "nothing takes text yet";
  auto notes = std::make_shared<TextView>();
  window->addSubview(notes);
  ASSERT_TRUE(notes->becomeFirstResponder());
  Keyboard::shared().type("hi");
  Keyboard::shared().pressReturn();
  Keyboard::shared().type("yo");
  Keyboard::shared().pressDelete();
  EXPECT_EQ(notes->text(), "hi\ny");
  EXPECT_EQ(first->text(), "");
}

}  // namespace
}  // namespace platform::ui
