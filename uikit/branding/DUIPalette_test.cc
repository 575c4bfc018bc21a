#include "uikit/branding/DUIPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/storage/Base64.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/DUIUtils.h"
#include "uikit/branding/HexColor.h"

namespace duipalette_test {

using brand_test::dark;
using brand_test::darkHigh;
using brand_test::hexIn;
using brand_test::light;
using brand_test::lightHigh;
using brand_test::sixVariants;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::ImageRenderingMode;
using platform::ui::TraitCollection;

TEST(HexColorTest, OnlySevenCharacterUpperCaseFormsParse) {
  auto c = colorWithHexString("#0B57D0");
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->redComponent(), 11 / 255.0, 1e-6);
  EXPECT_NEAR(c->greenComponent(), 87 / 255.0, 1e-6);
  EXPECT_NEAR(c->blueComponent(), 208 / 255.0, 1e-6);
  EXPECT_EQ(c->alphaComponent(), 1.0);
  auto half = colorWithHexString("#0B57D0", 0.5);
  ASSERT_TRUE(half.has_value());
  EXPECT_EQ(half->rgbHex(), 0x0B57D0u);
  EXPECT_EQ(half->alphaComponent(), 0.5);
  EXPECT_EQ(colorWithHexString("#FFFFFF")->rgbHex(), 0xFFFFFFu);

  const std::string withNul("#0B57D\0", 7);
  for (std::optional<std::string_view> bad :
       {std::optional<std::string_view>{"#0b57d0"}, {"0B57D0"}, {"#0B5"}, {"#0B57D0FF"}, {"#0B57D0 "}, {""},
        {" #0B57D"}, {"#0B57DG"}, {"##0B57D"}, {std::string_view(withNul)}, {"#\xC3\xA9" "0B57"},
        std::optional<std::string_view>{}}) {
    SCOPED_TRACE(bad ? std::string(*bad) : "(nil)");
    EXPECT_FALSE(colorWithHexString(bad).has_value());
    EXPECT_FALSE(DUIUtils::isValidColorWithHexString(bad));
  }
}

TEST(DUIPaletteTest, NodeColoursMapToSystemTokensOrClear) {
  struct Case {
    int32_t node;
    uint32_t light, lightHigh, dark, darkHigh;
  } cases[] = {
      {NodeColorBackground, 0xFFFFFF, 0xFFFFFF, 0x1F1F1F, 0x1F1F1F},
      {NodeColorOnTertiaryContainer, 0x072711, 0xFFFFFF, 0xC4EED0, 0xFFFFFF},
      {NodeColorTertiaryContainer, 0xC4EED0, 0x198639, 0x0F5223, 0x198639},
      {NodeColorError, 0xB3261E, 0x8C1D18, 0xF2B8B5, 0xF9DEDC},
      {NodeColorSurface3, 0xEEF3FA, 0xEDF2FA, 0x323437, 0x34363A},
      {NodeColorOutline, 0x747775, 0x5C5F5E, 0x8E918F, 0xA9ACAA},
      // The dynamic UI's own text colours read the style only.
      {NodeColorTextPrimary, 0x1F1F1F, 0x1F1F1F, 0xF2F2F2, 0xF2F2F2},
      {NodeColorTextSecondary, 0x444746, 0x444746, 0xC4C7C5, 0xC4C7C5},
      {NodeColorTextTertiary, 0x747775, 0x747775, 0x8E918F, 0x8E918F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    Color color = DUIPalette::colorWithNodeColor(c.node);
    EXPECT_EQ(hexIn(color, light()), c.light);
    EXPECT_EQ(hexIn(color, lightHigh()), c.lightHigh);
    EXPECT_EQ(hexIn(color, dark()), c.dark);
    EXPECT_EQ(hexIn(color, darkHigh()), c.darkHigh);
    EXPECT_EQ(hexIn(color, TraitCollection{}), c.light);
  }
  // Aliases resolve like the roles they stand for.
  for (const auto& t : sixVariants()) {
    EXPECT_EQ(DUIPalette::colorWithNodeColor(15).resolved(t), DUIPalette::colorWithNodeColor(6).resolved(t));
    EXPECT_EQ(DUIPalette::colorWithNodeColor(46).resolved(t), DUIPalette::colorWithNodeColor(32).resolved(t));
  }
  std::vector<int32_t> clear = {0, 24, 38, 39, 40, 41, 42, 43, 44, 45, -1, 47, INT32_MIN, INT32_MAX};
  for (int32_t node : clear) {
    for (const auto& t : sixVariants()) EXPECT_EQ(DUIPalette::colorWithNodeColor(node).resolved(t), Color::clear()) << node;
  }
}

std::string pngBase64(double side) {
  Image::Ptr image = Image::filled(Color::fromHex(0x0B57D0), {side, side});
  std::string png = *image->pngData();
  return platform::storage::base64Encode(std::vector<uint8_t>(png.begin(), png.end()));
}

void expectBlankTemplateIcon(const Image::Ptr& image) {
  ASSERT_TRUE(image);
  EXPECT_EQ(image->renderingMode(), ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(image->size().width, 24);
  EXPECT_EQ(image->size().height, 24);
  ASSERT_TRUE(image->pixels());
  for (uint32_t pixel : image->pixels()->pixels) ASSERT_EQ(pixel >> 24, 0u);  // transparent everywhere
}

TEST(DUIUtilsTest, Base64ImagesAreRedrawnAsTwentyFourPointTemplates) {
  std::string text = pngBase64(48);
  // Line breaks and other characters outside the alphabet are skipped.
  text.insert(10, "\r\n ");
  text.insert(40, "*");
  Image::Ptr icon = DUIUtils::imageWithBase64(text);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->renderingMode(), ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(icon->size().width, 24);
  EXPECT_EQ(icon->size().height, 24);
  ASSERT_TRUE(icon->pixels());
  const auto& px = *icon->pixels();
  EXPECT_EQ(px.at(px.width / 2, px.height / 2) >> 24, 0xFFu);  // drawn, opaque
}

TEST(DUIUtilsTest, Base64ThatIsNotASmallPngGivesTheBlankTemplate) {
  platform::ui::ScopedWarningHandler quiet([](const std::string&) {});
  // A PNG header claiming 20000 x 20000 pixels: refused before decoding.
  std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 6, 0, 0, 0};
  std::string truncated = pngBase64(8);
  truncated.resize(truncated.size() / 2);
  const std::string cases[] = {
      "",
      "not base64 at all!",
      "QUJD",                                                 // "ABC": not an image
      "A",                                                    // cannot be base64
      platform::storage::base64Encode(huge),
      pngBase64(DUIUtils::kMaxImageSide + 1),                 // over the side limit
      truncated,
      std::string(DUIUtils::kMaxBase64Length + 4, 'A'),      // over the text limit
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 24));
    expectBlankTemplateIcon(DUIUtils::imageWithBase64(text));
  }
  expectBlankTemplateIcon(DUIUtils::imageWithBase64(std::nullopt));
}

TEST(DUIUtilsTest, TextHelpers) {
  struct Case {
    std::optional<std::string_view> text;
    bool empty;
  } cases[] = {
      {std::nullopt, true}, {"", true}, {"  \t ", true}, {"\xC2\xA0\t", true}, {"\n", false}, {" a ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DUIUtils::isEmptyStringAfterTrimmingSpacesWithText(c.text), c.empty);
  EXPECT_TRUE(DUIUtils::isNavigateToActionURLWithURLString("app://x?navigateToAction=1"));
  EXPECT_FALSE(DUIUtils::isNavigateToActionURLWithURLString("app://x?NavigateToAction=1"));
  EXPECT_FALSE(DUIUtils::isNavigateToActionURLWithURLString(std::nullopt));
}

TEST(DUIUtilsTest, AppSizeIsTheWindowsOrZeroOutsideOne) {
  auto view = std::make_shared<platform::ui::View>();
  EXPECT_EQ(DUIUtils::appSizeWithView(view.get()), (platform::ui::Size{0, 0}));
  EXPECT_EQ(DUIUtils::appSizeWithView(nullptr), (platform::ui::Size{0, 0}));
  auto window = platform::ui::Window::create({{0, 0}, {390, 844}});
  window->addSubview(view);
  EXPECT_EQ(DUIUtils::appSizeWithView(view.get()), (platform::ui::Size{390, 844}));
}

}  // namespace duipalette_test
