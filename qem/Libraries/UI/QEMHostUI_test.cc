#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bundle/MainBundle.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "qem/Libraries/UI/QEMBrandStyle.h"
#include "qem/Libraries/UI/QEMColor.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"
#include "qem/Libraries/UI/QEMHostTabBarLocalizedString.h"
#include "qem/Libraries/UI/QEMScrollToTop.h"
#include "qem/Libraries/UI/QEMSemanticColor.h"

using platform::ui::AccessibilityContrast;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;
using platform::ui::UserInterfaceStyle;

namespace {

// Brand faces load from the program's resources in the build tree; the
// loader reads the directory once, so it is set before any test runs.
class BrandFontResources : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::bundle::MainBundle::setMainResourcesDirectory(std::filesystem::path(ORVANDA_RESOURCES_DIR));
  }
};
::testing::Environment* const kBrandFontResources = ::testing::AddGlobalTestEnvironment(new BrandFontResources);

TraitCollection traits(UserInterfaceStyle style, bool highContrast = false,
                       UserInterfaceLevel level = UserInterfaceLevel::Base) {
  TraitCollection t;
  t.userInterfaceStyle = style;
  t.accessibilityContrast = highContrast ? AccessibilityContrast::High : AccessibilityContrast::Normal;
  t.userInterfaceLevel = level;
  return t;
}

struct ColorCase {
  const char* name;
  Color (*color)();
  uint32_t light, lightHigh, dark, darkHigh;
};

TEST(QEMSemanticColorTest, ResolvesEveryStyleAndContrast) {
  const ColorCase cases[] = {
      {"surface2", &QEMSemanticColor::surface2, 0xF3F6FC, 0xEEF3FA, 0x2D2E31, 0x323437},
      {"secondaryContainer", &QEMSemanticColor::secondaryContainer, 0xC2E7FF, 0x047DB7, 0x004A77, 0x047DB7},
      {"buttonTonalBackgroundHighlightedColor", &QEMSemanticColor::buttonTonalBackgroundHighlightedColor, 0xABCFE7,
       0x228DC0, 0x175D87, 0x228DC0},
      {"groupedBackgroundColor", &QEMSemanticColor::groupedBackgroundColor, 0xF1F3F4, 0xE8EAED, 0x202124, 0x202124},
      {"backgroundColor", &QEMSemanticColor::backgroundColor, 0xFFFFFF, 0xFFFFFF, 0x202124, 0x202124},
      {"groupedCellBackgroundColor", &QEMSemanticColor::groupedCellBackgroundColor, 0xFFFFFF, 0xFFFFFF, 0x3C4043,
       0x3C4043},
      {"cellHighlightedBackgroundColor", &QEMSemanticColor::cellHighlightedBackgroundColor, 0xF1F3F4, 0xF1F3F4,
       0x3C4043, 0x3C4043},
      {"separatorColor", &QEMSemanticColor::separatorColor, 0xDADCE0, 0xDADCE0, 0x5F6368, 0x5F6368},
      {"primaryOrangeColor", &QEMSemanticColor::primaryOrangeColor, 0xD56E0C, 0xD56E0C, 0xFDC69C, 0xFDC69C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Color color = c.color();
    EXPECT_EQ(color.resolved(traits(UserInterfaceStyle::Light)).rgbHex(), c.light);
    EXPECT_EQ(color.resolved(traits(UserInterfaceStyle::Light, true)).rgbHex(), c.lightHigh);
    EXPECT_EQ(color.resolved(traits(UserInterfaceStyle::Dark)).rgbHex(), c.dark);
    EXPECT_EQ(color.resolved(traits(UserInterfaceStyle::Dark, true)).rgbHex(), c.darkHigh);
    // The elevated level looks like the base level; every colour is opaque.
    EXPECT_EQ(color.resolved(traits(UserInterfaceStyle::Dark, false, UserInterfaceLevel::Elevated)).rgbHex(), c.dark);
    EXPECT_DOUBLE_EQ(color.resolved(traits(UserInterfaceStyle::Dark)).alphaComponent(), 1.0);
  }
  EXPECT_DOUBLE_EQ(QEMSemanticColor::clearColor().alphaComponent(), 0.0);
}

TEST(QEMScrollToTopTest, ScrollsOnlyTheFirstScrollViewToMinusItsTopInset) {
  auto controller = std::make_shared<platform::ui::ViewController>();
  auto container = platform::ui::View::create();
  auto table = std::make_shared<platform::ui::ScrollView>(platform::ui::Rect::make(0, 0, 320, 400));
  auto later = std::make_shared<platform::ui::ScrollView>(platform::ui::Rect::make(0, 0, 320, 400));
  table->setContentInsetAdjustmentBehavior(platform::ui::ContentInsetAdjustmentBehavior::Never);
  table->setContentInset({91, 0, 0, 0});
  table->setContentSize({320, 2000});
  table->setContentOffset({5, 700});
  later->setContentOffset({0, 300});
  container->addSubview(table);
  controller->view()->addSubview(container);
  controller->view()->addSubview(later);

  EXPECT_TRUE(qem_scrollToTop(*controller));
  EXPECT_EQ(table->contentOffset(), (platform::ui::Point{5, -91}));
  EXPECT_EQ(later->contentOffset(), (platform::ui::Point{0, 300}));

  auto plain = std::make_shared<platform::ui::ViewController>();
  plain->view()->addSubview(platform::ui::View::create());
  EXPECT_FALSE(qem_scrollToTop(*plain));
}

TEST(QEMBrandStyleTest, BrandedBottomBarReappliesItsTintWhenTheStyleChanges) {
  auto bar = std::make_shared<platform::ui::TabBar>();
  bar->setOverrideUserInterfaceStyle(UserInterfaceStyle::Light);
  vqdc_applyBrandV040(*bar);
  EXPECT_DOUBLE_EQ(bar->elevation(), 3);
  EXPECT_DOUBLE_EQ(bar->itemsContentVerticalMargin(), 2);
  ASSERT_TRUE(bar->barTintColor().has_value());
  EXPECT_EQ(bar->barTintColor()->rgbHex(), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(bar->barTintColor()->alphaComponent(), 0.96);
  EXPECT_EQ(bar->itemTitleFont()->name, "ZintraSans-Medium");
  EXPECT_EQ(bar->itemTitleFont()->pointSize, 14);

  bar->setOverrideUserInterfaceStyle(UserInterfaceStyle::Dark);
  ASSERT_TRUE(bar->barTintColor().has_value());
  // #202124 lightened by the elevation overlay, still at alpha 0.96.
  EXPECT_NE(bar->barTintColor()->rgbHex(), 0xFFFFFFu);
  EXPECT_GT(bar->barTintColor()->redComponent(), Color::fromHex(0x202124).redComponent());
  EXPECT_DOUBLE_EQ(bar->barTintColor()->alphaComponent(), 0.96);

  // Without the overlay the elevation hook goes away.
  BottomNavigationBarBrandingHelperV040::setBarSurfaceColor(*bar, Color::fromHex(0x123456), false);
  EXPECT_FALSE(bar->hasElevationDidChangeHandler());
  EXPECT_EQ(bar->barTintColor()->rgbHex(), 0x123456u);
}

TEST(QEMBrandStyleTest, NavigationBarGetsBrandAppearances) {
  auto nav = platform::ui::NavigationController::create();
  vqdc_applyBrandV064(*nav);
  const auto& bar = *nav->navigationBar();
  EXPECT_TRUE(bar.isTranslucent());
  EXPECT_EQ(bar.tintColor().resolved(traits(UserInterfaceStyle::Light)).rgbHex(), 0x1A73E8u);
  EXPECT_EQ(bar.tintColor().resolved(traits(UserInterfaceStyle::Dark, true)).rgbHex(), 0xAECBFAu);
  EXPECT_EQ(bar.standardAppearance().background, platform::ui::BarBackground::Default);
  ASSERT_TRUE(bar.scrollEdgeAppearance().has_value());
  EXPECT_EQ(bar.scrollEdgeAppearance()->background, platform::ui::BarBackground::Transparent);
  EXPECT_FALSE(bar.scrollEdgeAppearance()->shadowColor.has_value());
  EXPECT_EQ(bar.standardAppearance().titleTextAttributes.font->name, "ZintraSans-Bold");
  EXPECT_EQ(bar.standardAppearance().largeTitleTextAttributes.font->pointSize, 34);
  EXPECT_EQ(bar.standardAppearance().titleTextAttributes.foregroundColor->resolved(traits(UserInterfaceStyle::Dark)).rgbHex(),
            0xF8F9FAu);
  EXPECT_EQ(bar.standardAppearance().buttonAppearance.normalTitleTextAttributes.font->name, "ZintraSans-Regular");
}

TEST(QEMHostTabBarStringsTest, LooksUpKeysWithTheKeyAsDefault) {
  EXPECT_EQ(QEMHostTabBarLocalizedString(QEMHostTabBarStringCappedBadgeCount), "%@+");
  QEMSetHostTabBarStringTable({});
  EXPECT_EQ(QEMHostTabBarLocalizedString(0), "QEMHostTabBarNavigationServiceUnreadItems");
  EXPECT_EQ(QEMHostTabBarLocalizedString(1), "QEMHostTabBarNavigationServiceCappedBadgeCount");
  EXPECT_EQ(QEMHostTabBarLocalizedString(7), "");
  QEMResetHostTabBarStringTable();
}

TEST(QEMGuestBadgeCountChangedEventTest, CarriesAccountAndCount) {
  auto account = EUKTumoAccountID::accountIDWithTumoID("42");
  auto event = QEMGuestBadgeCountChangedEvent::eventWithAccountID(account, 3);
  EXPECT_EQ(event->accountID()->identifier(), "42");
  EXPECT_EQ(event->badgeCount(), 3);
}

}  // namespace
