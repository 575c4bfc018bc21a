#include "uikit/branding/VQDCContainerScheme.h"

#include <gtest/gtest.h>

namespace vqdc_container_scheme_test {

TEST(VQDCContainerSchemeTest, StartsFrom201808AndSharesWhatItIsGiven) {
  VQDCContainerScheme container;
  ASSERT_TRUE(container.colorScheme());
  EXPECT_EQ(container.colorScheme()->colorSchemeDefaults(), VQDCColorSchemeDefaultsZintraKestrine201808);
  EXPECT_EQ(container.colorScheme()->primaryColor()->rgbHex(), 0x1A73E8u);
  EXPECT_EQ(container.typographyScheme(), container.zintraKestrineTypographyScheme());
  EXPECT_TRUE(container.typographyScheme());
  EXPECT_FALSE(container.shapeScheme());

  auto dynamic = std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  VQDCContainerScheme other;
  container.setZintraKestrineColorScheme(dynamic);
  other.setZintraKestrineColorScheme(dynamic);
  EXPECT_EQ(container.colorScheme(), dynamic);  // the same object, not a copy
  container.colorScheme()->setErrorColor(platform::ui::Color::fromHex(0x123456));
  EXPECT_EQ(other.colorScheme()->errorColor()->rgbHex(), 0x123456u);

  container.setShapeScheme(std::make_shared<VQDCShapeScheme>());
  EXPECT_TRUE(container.shapeScheme());
  container.setShapeScheme(nullptr);
  EXPECT_FALSE(container.shapeScheme());
}

}  // namespace vqdc_container_scheme_test
