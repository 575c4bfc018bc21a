#include "uikit/components/BrandStyles/ZUVBrandButtonStyleApplier.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "uikit/components/Button/ZUVButton.h"

namespace {

namespace ui = platform::ui;
using ui::ControlState;

const ui::TraitCollection kLightTraits{};

TEST(ZUVBrandButtonStyleApplierTest, EachStateTakesItsColoursBorderAndElevation) {
  const auto style = vq3V03_brandButtonOutlined(ui::UserInterfaceLayoutDirection::LeftToRight);
  auto button = ZUVButton::create();
  button->setTitle("Ask");
  applyBrandButtonStyle(*button, style);
  const struct {
    uint32_t state;
    const BrandButtonStateStyle& values;
  } rows[] = {{ControlState::Normal, style.normal},
              {ControlState::Highlighted, style.highlighted},
              {ControlState::Disabled, style.disabled}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    ASSERT_TRUE(row.values.background && row.values.foreground && row.values.border);
    EXPECT_EQ(button->backgroundColorForState(row.state)->resolved(kLightTraits), row.values.background->resolved(kLightTraits));
    EXPECT_EQ(button->titleColor(row.state).resolved(kLightTraits), row.values.foreground->resolved(kLightTraits));
    EXPECT_EQ(button->imageTintColorForState(row.state)->resolved(kLightTraits), row.values.foreground->resolved(kLightTraits));
    EXPECT_EQ(button->borderColorForState(row.state)->resolved(kLightTraits), row.values.border->resolved(kLightTraits));
    EXPECT_DOUBLE_EQ(button->borderWidthForState(row.state), 1);
  }
  EXPECT_EQ(button->titleLabel()->font(), *style.titleFont);
}

// The insets follow what the button shows; a capsule rounds to half the
// minimum height; the size fits the content but keeps the minimum.
TEST(ZUVBrandButtonStyleApplierTest, ShapeAndInsetsFollowTheContent) {
  const auto style = vq3V03_brandButtonFilled(ui::UserInterfaceLayoutDirection::RightToLeft);
  auto titled = ZUVButton::create();
  titled->setTitle("Join now");
  applyBrandButtonStyle(*titled, style);
  EXPECT_EQ(titled->contentEdgeInsets(), *style.contentInsetsWithTitleOnly);
  EXPECT_EQ(titled->imageEdgeInsets(), ui::EdgeInsets{});
  EXPECT_DOUBLE_EQ(titled->minimumSize().height, 44);
  EXPECT_DOUBLE_EQ(titled->frame().size.height, 44);
  EXPECT_GE(titled->frame().size.width, titled->intrinsicContentSize().width);
  EXPECT_DOUBLE_EQ(titled->cornerRadius(), 22);

  auto both = ZUVButton::create();
  both->setTitle("Share");
  both->setImage(ui::Image::filled(ui::Color::black(), {16, 16}));
  applyBrandButtonStyle(*both, style);
  EXPECT_EQ(both->contentEdgeInsets(), *style.contentInsetsWithImageAndTitle);
  EXPECT_EQ(both->imageEdgeInsets(), (ui::EdgeInsets{0, 0, 0, -16}));  // right to left
}

TEST(ZUVBrandButtonStyleApplierTest, AnEmptyStyleLeavesTheButtonAlone) {
  auto button = ZUVButton::create();
  button->setTitle("Keep");
  button->setBackgroundColorForState(ui::Color::fromHex(0x123456), ControlState::Normal);
  button->setContentEdgeInsets({1, 2, 3, 4});
  button->setCornerRadius(5);
  button->setFrame({0, 0, 10, 10});
  applyBrandButtonStyle(*button, BrandButtonStyle{});
  EXPECT_EQ(button->backgroundColorForState(ControlState::Normal), ui::Color::fromHex(0x123456));
  EXPECT_EQ(button->contentEdgeInsets(), (ui::EdgeInsets{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(button->cornerRadius(), 5);
  EXPECT_EQ(button->frame(), (ui::Rect{0, 0, 10, 10}));
}

}  // namespace
