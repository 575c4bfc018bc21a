#include "uikit/branding/LabeledSwitch.h"

#include <gtest/gtest.h>

#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutTypes.h"
#include "uikit/branding/BrandButtonFactory.h"

namespace {

using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Rect;
using platform::ui::View;

// Dynamic colours compare by what they resolve to, in both appearances.
bool sameColor(const platform::ui::Color& a, const platform::ui::Color& b) {
  for (auto style : {platform::ui::UserInterfaceStyle::Light, platform::ui::UserInterfaceStyle::Dark}) {
    platform::ui::TraitCollection traits;
    traits.userInterfaceStyle = style;
    if (!(a.resolved(traits) == b.resolved(traits))) return false;
  }
  return true;
}

std::shared_ptr<ColorScheme> makeScheme() {
  return std::make_shared<ColorSchemeImpl>(std::make_shared<alert_spinner_test::HostColorScheme>());
}

class LabeledSwitchTest : public ::testing::Test {
 protected:
  // The row pinned to the top and sides of a 320-point-wide host.
  std::shared_ptr<LabeledSwitch> layOut(bool switchFirst, const std::string& title) {
    auto row = LabeledSwitch::create(scheme, switchFirst);
    row->titleLabel()->setNumberOfLines(0);
    row->titleLabel()->setText(title);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(row);
    platform::ui::LayoutConstraint::activate({row->topAnchor().constraintEqualTo(host->topAnchor()),
                                              row->leadingAnchor().constraintEqualTo(host->leadingAnchor()),
                                              row->trailingAnchor().constraintEqualTo(host->trailingAnchor())});
    host->layoutIfNeeded();
    return row;
  }
  std::vector<bool> recordChanges(LabeledSwitch& row) {
    row.setOnValueChanged([this](bool on) { changes.push_back(on); });
    return changes;
  }

  std::shared_ptr<ColorScheme> scheme = makeScheme();
  View::Ptr host = View::create(Rect{{0, 0}, {320, 600}});
  std::vector<bool> changes;
};

TEST_F(LabeledSwitchTest, SidesFollowSwitchFirstAndShortTitlesLeaveTheMargin) {
  struct Case {
    bool switchFirst;
    double switchX, titleX, titleMaxX;
  };
  const double switchWidth = platform::ui::Switch::kSize.width;
  const Case cases[] = {
      {false, 320 - 12 - switchWidth, 0, 320 - 12 - switchWidth - 12},
      {true, 12, 12 + switchWidth + 12, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switchFirst);
    auto row = layOut(c.switchFirst, "Tips");
    EXPECT_DOUBLE_EQ(row->toggleSwitch()->frame().origin.x, c.switchX);
    EXPECT_DOUBLE_EQ(row->titleLabel()->frame().origin.x, c.titleX);
    EXPECT_DOUBLE_EQ(row->titleLabel()->frame().maxX(), c.titleMaxX);
    EXPECT_GE(row->frame().size.height, platform::ui::Switch::kSize.height + 16);
    EXPECT_DOUBLE_EQ(row->toggleSwitch()->frame().midY(), row->bounds().midY());
    row->removeFromSuperview();
  }
}

TEST_F(LabeledSwitchTest, LongTitleMakesTheRowAsTallAsTheTitle) {
  std::string title;
  for (int i = 0; i < 12; ++i) title += "Send me helpful tips and updates ";
  auto row = layOut(false, title);
  EXPECT_GT(row->titleLabel()->frame().size.height, platform::ui::Switch::kSize.height + 16);
  EXPECT_DOUBLE_EQ(row->frame().size.height, row->titleLabel()->frame().size.height);
}

TEST_F(LabeledSwitchTest, TitleTapAndActivationFlipAnEnabledSwitchOnly) {
  auto row = LabeledSwitch::create(scheme, false);
  recordChanges(*row);
  row->didTapLabel();
  EXPECT_TRUE(row->isOn());
  EXPECT_TRUE(row->accessibilityActivate());
  EXPECT_FALSE(row->isOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  row->setIsEnabled(false);
  row->didTapLabel();
  EXPECT_FALSE(row->accessibilityActivate());
  EXPECT_FALSE(row->isOn());
  EXPECT_EQ(changes.size(), 2u) << "a disabled switch reports nothing";
}

TEST_F(LabeledSwitchTest, CodeChangesAreSilentAndUserChangesReported) {
  auto row = LabeledSwitch::create(scheme, true);
  recordChanges(*row);
  row->setIsOn(true);
  row->setOn(false, true);
  EXPECT_TRUE(changes.empty());
  // The switch itself flipped by the user.
  row->toggleSwitch()->setOn(true);
  row->toggleSwitch()->sendActions(ControlEvents::ValueChanged);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(LabeledSwitchTest, RowIsTheAccessibilityElementSpeakingForItsSwitch) {
  auto row = LabeledSwitch::create(scheme, false);
  EXPECT_TRUE(row->isAccessibilityElement());
  EXPECT_FALSE(row->toggleSwitch()->isAccessibilityElement());
  EXPECT_FALSE(row->titleLabel()->isAccessibilityElement());
  row->setAccessibilityLabel("E-mail tips");
  EXPECT_EQ(row->toggleSwitch()->accessibilityLabel(), "E-mail tips");
  EXPECT_TRUE(sameColor(*row->toggleSwitch()->onTintColor(), *scheme->primaryBlueColor()));
}

TEST(BrandButtonFactoryTest, ButtonsTakeTheSchemeColoursTitleAndAction) {
  auto scheme = makeScheme();
  int taps = 0;
  auto filled = ZUVButtonMakeFilledButton(*scheme, "Continue", [&] { ++taps; });
  EXPECT_EQ(filled->title(), "Continue");
  EXPECT_TRUE(sameColor(filled->titleColor(), *scheme->filledButtonText()));
  EXPECT_TRUE(sameColor(*filled->backgroundColorForState(ControlState::Normal), *scheme->primaryElement()));
  EXPECT_TRUE(sameColor(*filled->inkColor(), *scheme->filledButtonInk()));
  filled->sendActions(ControlEvents::TouchUpInside);
  filled->sendActions(ControlEvents::TouchDown);
  EXPECT_EQ(taps, 1);

  auto text = ZUVButtonMakeTextButton(*scheme, std::nullopt, nullptr);
  EXPECT_FALSE(text->title().has_value());
  EXPECT_TRUE(sameColor(text->titleColor(ControlState::Disabled), *scheme->disabledButtonContent()));
  EXPECT_TRUE(sameColor(*text->inkColor(), *scheme->textButtonInk()));

  auto hairline = ZUVButtonMakeHairlineButton(*scheme, "Later", nullptr);
  EXPECT_TRUE(sameColor(hairline->titleColor(), *scheme->primaryElement()));
  EXPECT_TRUE(sameColor(*hairline->inkColor(), *scheme->hairlineButtonInk()));
}

TEST(BrandButtonFactoryTest, IconTextInsetsSwapSidesRightToLeft) {
  auto scheme = makeScheme();
  const platform::ui::Color tint = *scheme->primaryBlueColor();
  auto ltr = ZUVButtonMakeIconTextButton(*scheme, "Share", nullptr, tint, false);
  EXPECT_DOUBLE_EQ(ltr->imageEdgeInsets().left, -4);
  EXPECT_DOUBLE_EQ(ltr->imageEdgeInsets().right, 4);
  EXPECT_DOUBLE_EQ(ltr->contentEdgeInsets().right, 17);
  platform::ui::setApplicationLayoutDirection(platform::ui::UserInterfaceLayoutDirection::RightToLeft);
  auto rtl = ZUVButtonMakeIconTextButton(*scheme, "Share", nullptr, tint, true);
  platform::ui::setApplicationLayoutDirection(platform::ui::UserInterfaceLayoutDirection::LeftToRight);
  EXPECT_DOUBLE_EQ(rtl->imageEdgeInsets().right, -4);
  EXPECT_DOUBLE_EQ(rtl->imageEdgeInsets().left, 4);
  EXPECT_DOUBLE_EQ(rtl->titleEdgeInsets().left, -6);
  EXPECT_TRUE(sameColor(rtl->titleColor(), tint));
  EXPECT_DOUBLE_EQ(rtl->layer().borderWidth, 1);
}

}  // namespace
