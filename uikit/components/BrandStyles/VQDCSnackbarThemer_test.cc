#include "uikit/components/BrandStyles/VQDCSnackbarThemer.h"

#include <gtest/gtest.h>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandTypography.h"
#include "uikit/branding/VQDCColorScheme.h"
#include "uikit/components/Button/ZUVButton.h"

namespace vqdc_snackbar_themer_test {

using brand_test::dark;
using brand_test::hexIn;
using brand_test::light;
using platform::ui::Color;
using platform::ui::ControlState;

TEST(VQDCSnackbarBrandTest, Version040ColoursAndFontsReachTheMessageView) {
  ZUVSnackbarManager manager;
  vqdc_applyBrandV040(manager);
  auto view = manager.messageViewForMessage("Saved", std::string("Undo"));
  struct Case {
    const char* what;
    Color color;
    uint32_t light, dark;
  };
  auto* button = dynamic_cast<ZUVButton*>(view->actionButton().get());
  ASSERT_TRUE(button);
  const Case cases[] = {
      {"background", *view->backgroundColor(), 0x202124, 0xFFFFFF},
      {"text", *view->messageLabel()->textColor(), 0xE8EAED, 0x3C4043},
      {"title normal", button->titleColor(ControlState::Normal), 0x8AB4F8, 0x1A73E8},
      {"title highlighted", button->titleColor(ControlState::Highlighted), 0xAECBFA, 0x174EA6},
      {"ink", *button->inkColor(), 0x8AB4F8, 0x1A73E8},
      {"shadow", *view->shadowColor(), 0x3C4043, 0x000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hexIn(c.color, light()), c.light);
    EXPECT_EQ(hexIn(c.color, dark()), c.dark);
  }
  EXPECT_NEAR(button->inkColor()->resolved(light()).alphaComponent(), 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(button->disabledAlpha(), 1);
  EXPECT_EQ(button->title(), "Undo");  // not uppercased
  EXPECT_EQ(button->titleFontForState(ControlState::Normal), BrandFontMedium14Footnote());
  EXPECT_EQ(view->messageLabel()->font(), BrandPreferredFont14Footnote());
}

TEST(VQDCSnackbarBrandTest, TheKitUppercasesActionTitlesUntilTold) {
  ZUVSnackbarManager manager;
  EXPECT_EQ(manager.messageViewForMessage("m", std::string("Undo"))->actionButton()->title(), "UNDO");
  EXPECT_FALSE(manager.messageViewForMessage("m", std::nullopt)->actionButton());
}

// A delegate that swaps in a plain platform button before the themer sees it.
class PlainButtonFirst : public ZUVSnackbarManagerDelegate {
 public:
  void willPresentSnackbarWithMessageView(ZUVSnackbarMessageView& view) override {
    auto plain = platform::ui::Button::create();
    plain->setTitleColor(Color::fromHex(0x123456), ControlState::Normal);
    view.setActionButton(plain);
    VQDCSnackbarThemer::sharedThemer()->willPresentSnackbarWithMessageView(view);
  }
};

TEST(VQDCSnackbarThemerTest, SharedThemerStylesKitButtonsOnly) {
  ZUVSnackbarManager manager;
  VQDCSnackbarThemer::applyThemeToManager(manager);
  ZUVSnackbarManager other;
  VQDCSnackbarThemer::applyThemeToManager(other);
  EXPECT_EQ(manager.delegate(), other.delegate());
  EXPECT_EQ(manager.delegate(), VQDCSnackbarThemer::sharedThemer());
  EXPECT_EQ(hexIn(*manager.messageViewBackgroundColor, light()), 0x202124u);  // grey 900
  EXPECT_EQ(hexIn(*manager.messageTextColor, light()), 0xDADCE0u);            // grey 300
  ASSERT_TRUE(manager.buttonFont);

  auto view = manager.messageViewForMessage("Saved", std::string("Undo"));
  auto* button = dynamic_cast<ZUVButton*>(view->actionButton().get());
  ASSERT_TRUE(button);
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  EXPECT_EQ(hexIn(button->titleColor(ControlState::Normal), light()), hexIn(*scheme.inversePrimaryColor(), light()));
  EXPECT_EQ(hexIn(button->titleColor(ControlState::Highlighted), light()),
            hexIn(*scheme.inversePrimaryStateContentColor(), light()));
  EXPECT_NEAR(button->inkColor()->resolved(light()).alphaComponent(), 0.2, 1e-9);
  EXPECT_FALSE(button->isUppercaseTitle());

  auto swapper = std::make_shared<PlainButtonFirst>();
  manager.setDelegate(swapper);
  auto plainView = manager.messageViewForMessage("Saved", std::string("Undo"));
  EXPECT_EQ(hexIn(plainView->actionButton()->titleColor(ControlState::Normal), light()), 0x123456u);
}

}  // namespace vqdc_snackbar_themer_test
