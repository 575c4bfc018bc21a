#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using testing::finishTransitions;

// A phone window whose root holds two children side by side; the right one
// holds a grandchild that presents.
class PresentationContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    screen.usePhone();  // 390 x 844
    window = Window::create();
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    left = adopt(root, Rect::make(0, 0, 195, 844));
    right = adopt(root, Rect::make(195, 0, 195, 844));
    inner = adopt(right, Rect::make(0, 100, 195, 300));
    finishTransitions();
  }
  static ViewController::Ptr adopt(const ViewController::Ptr& parent, Rect frame) {
    auto child = std::make_shared<ViewController>();
    parent->addChild(child);
    child->view()->setFrame(frame);
    parent->view()->addSubview(child->view());
    child->didMoveToParent(parent.get());
    return child;
  }

  ScopedScreenConfiguration screen;
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  Window::Ptr window;
  ViewController::Ptr root, left, right, inner;
};

TEST_F(PresentationContextTest, CurrentContextStylesPresentFromTheNearestDefiningAncestor) {
  struct Case {
    const char* name;
    bool rightDefines;
    bool innerDefines;
    ModalPresentationStyle style;
    const char* presenter;
    Rect frame;  // in the window
    bool presenterStaysInWindow;
  };
  const Case cases[] = {
      {"over current context, right defines", true, false, ModalPresentationStyle::OverCurrentContext, "right",
       Rect::make(195, 0, 195, 844), true},
      {"current context takes the definer's view out", true, false, ModalPresentationStyle::CurrentContext, "right",
       Rect::make(195, 0, 195, 844), false},
      {"the nearest definer wins", true, true, ModalPresentationStyle::OverCurrentContext, "inner",
       Rect::make(195, 100, 195, 300), true},
      {"without a definer the root presents", false, false, ModalPresentationStyle::OverCurrentContext, "root",
       Rect::make(0, 0, 390, 844), true},
      {"full screen ignores the definer", true, false, ModalPresentationStyle::FullScreen, "root",
       Rect::make(0, 0, 390, 844), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    right->setDefinesPresentationContext(c.rightDefines);
    inner->setDefinesPresentationContext(c.innerDefines);
    auto modal = std::make_shared<ViewController>();
    modal->setModalPresentationStyle(c.style);
    inner->present(modal, false);
    finishTransitions();

    const std::map<std::string, ViewController::Ptr> named{{"root", root}, {"right", right}, {"inner", inner}};
    const auto& presenter = named.at(c.presenter);
    EXPECT_EQ(modal->presentingViewController(), presenter);
    EXPECT_EQ(presenter->presentedViewController(), modal);
    EXPECT_EQ(inner->presentedViewController(), modal) << "a descendant of the presenter sees it too";
    EXPECT_EQ(left->presentedViewController(), presenter == root ? modal : nullptr);
    EXPECT_EQ(modal->view()->convertRect(modal->view()->bounds(), nullptr), c.frame);
    EXPECT_EQ(presenter->view()->window() == window, c.presenterStaysInWindow);

    modal->dismiss(false);
    finishTransitions();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(presenter->view()->window(), window) << "the presenter's view is back";
    EXPECT_EQ(right->view()->superview(), root->view());
    EXPECT_EQ(inner->view()->superview(), right->view());
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PresentationContextTest, ADefiningChildAndTheRootPresentSideBySide) {
  right->setDefinesPresentationContext(true);
  auto over = std::make_shared<ViewController>();
  over->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
  inner->present(over, false);
  finishTransitions();

  auto second = std::make_shared<ViewController>();
  second->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
  inner->present(second, false);
  EXPECT_EQ(warnings.size(), 1u) << "the context already presents";
  EXPECT_EQ(second->presentingViewController(), nullptr);

  auto sheet = std::make_shared<ViewController>();
  left->present(sheet, false);
  finishTransitions();
  EXPECT_EQ(sheet->presentingViewController(), root);
  EXPECT_EQ(over->presentingViewController(), right);

  // Dismissing from inside the context leaves the root's presentation alone.
  inner->dismiss(false);
  finishTransitions();
  EXPECT_EQ(over->presentingViewController(), nullptr);
  EXPECT_EQ(over->view()->window(), nullptr);
  EXPECT_EQ(root->presentedViewController(), sheet);
  EXPECT_EQ(sheet->view()->window(), window);
}

}  // namespace
}  // namespace platform::ui
