#include "uikit/components/Snackbar/ZUVSnackbarManager.h"

#include <gtest/gtest.h>

#include "uikit/components/Button/ZUVButton.h"

namespace zuv_snackbar_manager_test {

using platform::ui::Color;
using platform::ui::ControlState;

class RecordingDelegate : public ZUVSnackbarManagerDelegate {
 public:
  void willPresentSnackbarWithMessageView(ZUVSnackbarMessageView& view) override {
    seen = &view;
    hadBackground = view.backgroundColor().has_value();
  }
  ZUVSnackbarMessageView* seen = nullptr;
  bool hadBackground = false;
};

TEST(ZUVSnackbarManagerTest, StylesTheViewBeforeTheDelegateSeesIt) {
  ZUVSnackbarManager manager;
  manager.messageViewBackgroundColor = Color::fromHex(0x202124);
  manager.setButtonTitleColor(Color::fromHex(0x8AB4F8), ControlState::Normal);
  manager.disabledButtonAlpha = 1;
  auto delegate = std::make_shared<RecordingDelegate>();
  manager.setDelegate(delegate);
  auto view = manager.messageViewForMessage("Copied", std::string("Undo"));
  EXPECT_EQ(delegate->seen, view.get());
  EXPECT_TRUE(delegate->hadBackground);
  EXPECT_EQ(view->messageLabel()->text(), "Copied");
  auto* button = dynamic_cast<ZUVButton*>(view->actionButton().get());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleColor(ControlState::Normal).rgbHex(), 0x8AB4F8u);
  EXPECT_DOUBLE_EQ(button->disabledAlpha(), 1);

  // A delegate that is gone is not called.
  delegate.reset();
  EXPECT_TRUE(manager.messageViewForMessage("Again", std::nullopt));
  EXPECT_EQ(&ZUVSnackbarManager::defaultManager(), &ZUVSnackbarManager::defaultManager());
}

}  // namespace zuv_snackbar_manager_test
