#include "uikit/components/Button/ZUVButton.h"

#include <gtest/gtest.h>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Image;

TEST(ZUVButtonTest, PerStateColoursFallBackLikeThePlatformsTitles) {
  ZUVButton button;
  button.setBackgroundColorForState(Color::fromHex(0x111111), ControlState::Normal);
  button.setBackgroundColorForState(Color::fromHex(0x222222), ControlState::Disabled);
  button.setImageTintColorForState(Color::fromHex(0x333333), ControlState::Highlighted);
  struct Case {
    uint32_t state;
    uint32_t background;
    std::optional<uint32_t> tint;
  };
  const Case cases[] = {
      {ControlState::Normal, 0x111111, std::nullopt},
      {ControlState::Disabled, 0x222222, std::nullopt},
      {ControlState::Highlighted, 0x111111, 0x333333},
      {ControlState::Highlighted | ControlState::Selected, 0x111111, 0x333333},
      {ControlState::Disabled | ControlState::Selected, 0x222222, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(button.backgroundColorForState(c.state)->rgbHex(), c.background);
    auto tint = button.imageTintColorForState(c.state);
    EXPECT_EQ(tint.has_value(), c.tint.has_value());
    if (tint && c.tint) {
      EXPECT_EQ(tint->rgbHex(), *c.tint);
    }
  }
}

TEST(ZUVButtonTest, StateChangesApplyBackgroundAndDisabledAlpha) {
  ZUVButton button;
  button.setBackgroundColorForState(Color::fromHex(0x111111), ControlState::Normal);
  button.setBackgroundColorForState(Color::fromHex(0x222222), ControlState::Disabled);
  button.setDisabledAlpha(0.5);
  button.setEnabled(false);
  EXPECT_EQ(button.backgroundColor()->rgbHex(), 0x222222u);
  EXPECT_DOUBLE_EQ(button.alpha(), 0.5);
  button.setEnabled(true);
  EXPECT_EQ(button.backgroundColor()->rgbHex(), 0x111111u);
  EXPECT_DOUBLE_EQ(button.alpha(), 1.0);
}

TEST(ZUVButtonTest, LaysOutImageAndTitleCentredInsideTheContentInsets) {
  auto button = ZUVButton::create();
  platform::ui::PixelBuffer pixels{24, 24, std::vector<uint32_t>(24 * 24, 0xFF000000)};
  button->setImage(Image::fromPixels(pixels, 1, "icon"));
  button->setContentEdgeInsets({8, 8, 8, 8});
  button->setFrame({0, 0, 44, 44});
  button->layoutIfNeeded();
  button->layoutSubviews();
  EXPECT_EQ(button->imageView()->frame(), (platform::ui::Rect{10, 10, 24, 24}));
  EXPECT_EQ(button->intrinsicContentSize(), (platform::ui::Size{40, 40}));
}

TEST(ZUVButtonTest, StateChangesApplyFontBorderAndReportElevationChanges) {
  auto button = ZUVButton::create();
  const auto normalFont = platform::ui::Font::systemFont(14);
  const auto highlightedFont = platform::ui::Font::systemFont(20);
  button->setTitleFontForState(normalFont, ControlState::Normal);
  button->setTitleFontForState(highlightedFont, ControlState::Highlighted);
  button->setBorderColorForState(Color::fromHex(0x444444), ControlState::Normal);
  button->setBorderWidthForState(1, ControlState::Normal);
  button->setBorderWidthForState(0, ControlState::Disabled);
  button->setElevationForState(1, ControlState::Normal);
  button->setElevationForState(3, ControlState::Highlighted);
  int elevationChanges = 0;
  button->setElevationDidChangeBlock([&](ZUVButton& b) {
    ++elevationChanges;
    EXPECT_EQ(&b, button.get());
  });

  button->setHighlighted(true);
  EXPECT_EQ(button->titleLabel()->font(), highlightedFont);
  EXPECT_DOUBLE_EQ(button->absoluteElevation(), 3);
  EXPECT_EQ(elevationChanges, 1);
  button->setSelected(true);  // highlighted and selected: still 3, no report
  EXPECT_EQ(elevationChanges, 1);
  button->setHighlighted(false);
  button->setSelected(false);
  EXPECT_EQ(elevationChanges, 2);
  EXPECT_EQ(button->titleLabel()->font(), normalFont);
  EXPECT_DOUBLE_EQ(button->layer().borderWidth, 1);
  button->setEnabled(false);
  EXPECT_DOUBLE_EQ(button->layer().borderWidth, 0);
  EXPECT_EQ(button->layer().borderColor->rgbHex(), 0x444444u);  // falls back to normal
  EXPECT_EQ(elevationChanges, 2);  // disabled has no own elevation: the normal one holds
  button->setBaseElevation(2);
  EXPECT_EQ(elevationChanges, 3);
  EXPECT_DOUBLE_EQ(button->absoluteElevation(), 3);
}

TEST(ZUVButtonTest, TraitChangesReachTheBlock) {
  auto button = ZUVButton::create();
  int calls = 0;
  button->setTraitCollectionDidChangeBlock([&](ZUVButton&, const platform::ui::TraitCollection&) { ++calls; });
  button->setOverrideUserInterfaceStyle(platform::ui::UserInterfaceStyle::Light);  // first delivery
  button->setOverrideUserInterfaceStyle(platform::ui::UserInterfaceStyle::Dark);
  EXPECT_EQ(calls, 1);
}

}  // namespace
