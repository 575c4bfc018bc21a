#include "uikit/common/JEXResources.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/ui/Control.h"
#include "uikit/common/MUVResources.h"
#include "uikit/common/ResourcesTestEnvironment.h"

namespace {

namespace ui = platform::ui;
using ui::ControlState;

TEST(JEXResourcesTest, CoreStringsComeFromTheCoreTableAndOnlyForTheirIndices) {
  auto& r = JEXResources::sharedInstance();
  EXPECT_EQ(r.coreStringForID(0), "Navigate back");
  EXPECT_EQ(r.accessibilityNavigateBackString(), "Navigate back");
  EXPECT_EQ(r.coreStringForID(13), "Close");
  EXPECT_EQ(r.coreStringForID(31), "%1$d of %2$d characters");
  for (int32_t outside : {-1, 32, 33, INT32_MIN, INT32_MAX}) EXPECT_EQ(r.coreStringForID(outside), "") << outside;
  EXPECT_EQ(r.stringForKey("NoSuchKey", "ZintraKitCore.bundle"), "NoSuchKey");
  EXPECT_EQ(r.stringForKey("ZintraKitCoreAddButton", "Missing.bundle"), "ZintraKitCoreAddButton");
  EXPECT_EQ(r.stringForKey("ZintraKitCoreAddButton", "../Resources"), "ZintraKitCoreAddButton");
}

TEST(JEXResourcesTest, StateImagesFollowTheStateBits) {
  auto& r = JEXResources::sharedInstance();
  struct Case {
    uint32_t state;
    bool checkbox, checkboxChecked, blue;
  };
  const Case cases[] = {
      {ControlState::Normal, true, false, true},
      {ControlState::Highlighted, false, false, true},
      {ControlState::Disabled, false, false, false},
      {ControlState::Selected, false, true, false},
      {ControlState::Highlighted | ControlState::Selected, false, true, true},
  };
  for (const auto& c : cases) {
    auto checkbox = r.checkboxImageForState(c.state);
    EXPECT_EQ(checkbox != nullptr, c.checkbox || c.checkboxChecked) << c.state;
    auto blue = r.blueButtonBackgroundImageForState(c.state);
    EXPECT_EQ(blue != nullptr, c.blue) << c.state;
    if (blue) EXPECT_EQ(blue->capInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
  }
  EXPECT_EQ(r.cellBackgroundSelectedDarkImage()->capInsets(), (ui::EdgeInsets{4, 4, 4, 4}));

  auto button = ui::Button::create();
  r.applyBackgroundImageSelector(&JEXResources::blueButtonBackgroundImageForState, *button);
  r.applyImageSelector(&JEXResources::checkboxImageForState, *button);
  EXPECT_TRUE(button->backgroundImage(ControlState::Highlighted | ControlState::Selected));
  EXPECT_TRUE(button->image(ControlState::Selected));
  EXPECT_TRUE(button->image(ControlState::Normal));
}

TEST(JEXResourcesTest, ImagesWithABundleNameNeverLeaveThatBundle) {
  auto& r = JEXResources::sharedInstance();
  EXPECT_TRUE(r.imageWithResourceName("checkmark", std::string("ZintraKitCore.bundle")));
  EXPECT_FALSE(r.imageWithResourceName("checkmark", std::string("MUVFeedbackResources.bundle")));
  EXPECT_FALSE(r.imageWithResourceName("../ZintraKitCore.bundle/checkmark", std::string("MUVFeedbackResources.bundle")));
  EXPECT_FALSE(r.imageWithResourceName("checkmark", std::string("..")));
  EXPECT_TRUE(MUVResources::sharedInstance().doneIcon());
  EXPECT_TRUE(MUVResources::sharedInstance().systemLogsThumbnailImageDark());
}

TEST(JEXResourcesTest, HighlightedBackgroundsAreCachedByWholePoints) {
  auto& r = JEXResources::sharedInstance();
  auto first = r.highlightedBackgroundForHeight(44.9);
  ASSERT_TRUE(first);
  EXPECT_EQ(r.highlightedBackgroundForHeight(44.2), first);
  EXPECT_GT(first->size().height, 44.5);  // drawn for the first caller (whole pixels)
  EXPECT_DOUBLE_EQ(first->size().width, 1);
  EXPECT_NE(r.highlightedBackgroundForHeight(45), first);
  EXPECT_FALSE(r.highlightedBackgroundForHeight(-1));
  EXPECT_FALSE(r.highlightedBackgroundForHeight(std::nan("")));
}

TEST(JEXResourcesTest, TintingWithoutAColourGivesTheSameImage) {
  auto image = JEXResources::sharedInstance().checkmarkImage();
  EXPECT_EQ(JEXResources::tintImage(image, std::nullopt), image);
  EXPECT_NE(JEXResources::tintImage(image, ui::Color(1, 0, 0)), image);
}

TEST(JEXResourcesTest, MissingFacesFallBackToTheSystemFontOfTheSize) {
  auto font = JEXResources::sharedInstance().fontWithName("NoSuchFace-Bold", 13);
  EXPECT_EQ(font.pointSize, 13);
  EXPECT_EQ(font.name, ui::Font::systemFont(13).name);
}

TEST(MUVResourcesTest, FeedbackStringsByIdWithTheLogContentsLabel) {
  EXPECT_EQ(MUVResources::sharedInstance().userFeedbackLocalizedStringForId(40), "Log contents");
  EXPECT_EQ(MUVResources::sharedInstance().userFeedbackLocalizedStringForId(-7), "");
  EXPECT_EQ(&MUVResources::sharedInstance().jexResources(), &JEXResources::sharedInstance());
}

}  // namespace
