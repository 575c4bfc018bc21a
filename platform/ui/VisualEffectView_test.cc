#include "platform/ui/VisualEffectView.h"

#include <gtest/gtest.h>

#include "platform/ui/ImageView.h"

namespace platform::ui {
namespace {

TEST(VisualEffectViewTest, TintFollowsTheStyleAndMaterialsFollowDarkMode) {
  auto none = std::make_shared<VisualEffectView>();
  EXPECT_FALSE(none->effectTint());

  struct Case {
    BlurEffectStyle style;
    UserInterfaceStyle mode;
    bool dark;
  };
  for (const auto& c : {Case{BlurEffectStyle::Light, UserInterfaceStyle::Dark, false},
                        Case{BlurEffectStyle::Dark, UserInterfaceStyle::Light, true},
                        Case{BlurEffectStyle::SystemMaterial, UserInterfaceStyle::Light, false},
                        Case{BlurEffectStyle::SystemMaterial, UserInterfaceStyle::Dark, true},
                        Case{BlurEffectStyle::SystemThinMaterialLight, UserInterfaceStyle::Dark, false}}) {
    auto blur = std::make_shared<VisualEffectView>(c.style);
    blur->setOverrideUserInterfaceStyle(c.mode);
    auto tint = blur->effectTint();
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->redComponent() < 0.5, c.dark) << static_cast<int>(c.style);
  }
}

TEST(ImageViewTest, NaturalSizeIsTheShownImagesSize) {
  ImageView view;
  EXPECT_EQ(view.intrinsicContentSize(), (Size{-1, -1}));
  view.setImage(Image::filled(Color::black(), {24, 16}));
  view.setHighlightedImage(Image::filled(Color::black(), {40, 40}));
  EXPECT_EQ(view.intrinsicContentSize(), (Size{24, 16}));
  view.setHighlighted(true);
  EXPECT_EQ(view.intrinsicContentSize(), (Size{40, 40}));
  EXPECT_FALSE(view.isUserInteractionEnabled()) << "image views let touches through by default";
}

}  // namespace
}  // namespace platform::ui
