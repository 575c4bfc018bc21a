// The themed alert as drawn: pictures for people to look at go to the build
// tree (snapshots/Alert); the tests check geometry and a few pixels only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orvandakit/UI/AlertUIService/AlertButtonBranding.h"
#include "orvandakit/UI/AlertUIService/AlertTestSupport.h"
#include "platform/ui/Screen.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/RenderTestSupport.h"
#include "platform/ui/render/Renderer.h"
#include "uikit/branding/BrandButtonColorTokens.h"

namespace alert_test {
namespace {

namespace ui = platform::ui;
using platform::ui::render::testing::pixelNear;
using ui::AlertActionEmphasis;

// What shows behind the alert; the scrim (black at 0.32) darkens it.
constexpr uint32_t kBehind = 0xFFFFFFFF;
constexpr uint32_t kBehindUnderScrim = 0xFFADADAD;

uint32_t opaque(const ui::Color& color, const ui::TraitCollection& traits) {
  return 0xFF000000 | color.resolved(traits).rgbHex();
}

class AlertSnapshotTest : public AlertFixture {
 protected:
  void SetUp() override {
    screen.usePhone();  // 390 x 844
    AlertFixture::SetUp();
    root->view()->setBackgroundColor(ui::Color::fromHex(kBehind & 0xFFFFFF));
  }

  void setLook(ui::UserInterfaceStyle style, ui::AccessibilityContrast contrast) {
    auto traits = ui::Screen::main().traitCollection();
    traits.userInterfaceStyle = style;
    traits.accessibilityContrast = contrast;
    ui::Screen::main().setTraitCollection(traits);
  }

  ui::Image::Ptr show(const orvandakit::AlertController::Ptr& alert) {
    present(alert);
    window->layoutIfNeeded();
    platform::dispatch::MainRunLoop::runUntilIdle();
    return ui::render::renderViewImage(*window, 1);
  }

  ui::Rect inWindow(const ui::View& view) const { return view.convertRect(view.bounds(), window.get()); }

  // Whether a pixel along line |y| of |r| is within |tolerance| of |color|
  // on each channel.
  static bool drawnAlong(const ui::Image::Ptr& image, const ui::Rect& r, double y, uint32_t color, int tolerance) {
    for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
      if (pixelNear(image, x, static_cast<int>(y), color, tolerance)) return true;
    }
    return false;
  }

  ui::ScopedScreenConfiguration screen;
};

// The acknowledgement before joining a recorded and transcribed meeting, in
// the three looks people check.
TEST_F(AlertSnapshotTest, AcknowledgementInLightDarkAndHighContrast) {
  const std::filesystem::path dir = ORVANDA_SNAPSHOT_DIR;
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    ui::UserInterfaceStyle style;
    ui::AccessibilityContrast contrast;
  } looks[] = {
      {"themed-alert-light", ui::UserInterfaceStyle::Light, ui::AccessibilityContrast::Normal},
      {"themed-alert-dark", ui::UserInterfaceStyle::Dark, ui::AccessibilityContrast::Normal},
      {"themed-alert-high-contrast", ui::UserInterfaceStyle::Light, ui::AccessibilityContrast::High},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    setLook(look.style, look.contrast);
    auto ack = service->makeStreamingAckAlert(true, false, true, false, false, {}, nullptr, nullptr);
    auto image = show(ack);
    ASSERT_TRUE(image);
    EXPECT_FALSE(ui::render::writePngAtomically(dir / (std::string(look.name) + ".png"), *image));

    auto view = ack->alertView();
    ASSERT_TRUE(view);
    const auto traits = view->traitCollection();
    const ui::Rect card = inWindow(*view->card());
    // A card 320 wide in the middle of the screen; title, message, then the
    // two buttons side by side at its bottom trailing edge, in action order.
    EXPECT_DOUBLE_EQ(card.size.width, 320);
    EXPECT_NEAR(card.midX(), 195, 1);
    EXPECT_NEAR(card.midY(), 422, 1);
    // The acknowledgement has no title: the message comes first.
    EXPECT_TRUE(view->titleLabel()->isHidden());
    const ui::Rect message = inWindow(*view->messageLabel());
    EXPECT_GT(message.size.height, 0);
    EXPECT_NEAR(message.minY(), card.minY() + 24, 0.5);
    auto join = ack->newerButtonForAction(ack->actionWithTitle("Join now"));
    auto leave = ack->newerButtonForAction(ack->actionWithTitle("Leave"));
    ASSERT_TRUE(join && leave);
    const ui::Rect joinFrame = inWindow(*join), leaveFrame = inWindow(*leave);
    EXPECT_LE(message.maxY(), joinFrame.minY());
    EXPECT_DOUBLE_EQ(joinFrame.size.height, 44);
    EXPECT_DOUBLE_EQ(joinFrame.minY(), leaveFrame.minY());
    EXPECT_LT(joinFrame.maxX(), leaveFrame.minX());
    EXPECT_NEAR(leaveFrame.maxX(), card.maxX() - 24, 0.5);
    EXPECT_NEAR(joinFrame.maxY(), card.maxY() - 24, 0.5);

    // Outside the card: the scrim over the screen behind. The card's rounded
    // corner shows the scrim too; inside it, its surface.
    const uint32_t surface = opaque(view->card()->backgroundColor().value(), traits);
    EXPECT_TRUE(pixelNear(image, 4, 4, kBehindUnderScrim, 2));
    EXPECT_TRUE(pixelNear(image, static_cast<int>(card.minX()), static_cast<int>(card.minY()), kBehindUnderScrim, 2));
    EXPECT_TRUE(pixelNear(image, static_cast<int>(card.midX()), static_cast<int>(card.minY()) + 6, surface, 2));
    // Low emphasis is the text style: no fill of its own (the surface shows
    // through its capsule), its title in the text style's colour.
    EXPECT_TRUE(pixelNear(image, static_cast<int>(joinFrame.minX()) + 22, static_cast<int>(joinFrame.minY()) + 5,
                          surface, 2));
    EXPECT_TRUE(drawnAlong(image, joinFrame, joinFrame.midY(), opaque(BrandTextButtonForegroundNormalColor(), traits), 48));
    EXPECT_TRUE(drawnAlong(image, message, message.minY() + 8, opaque(view->messageLabel()->textColor().value(), traits), 48));
    ack->dismiss(false);
    settle();
  }
}

// Each emphasis takes its third-generation style: the filled button is
// filled with the brand blue, the outlined one has a border and no fill, the
// text button neither.
TEST_F(AlertSnapshotTest, ButtonsTakeTheirFillAndBorderByEmphasis) {
  setLook(ui::UserInterfaceStyle::Light, ui::AccessibilityContrast::Normal);
  auto alert = orvandakit::AlertController::create(std::string("Record?"), std::string("Everyone is told."));
  alert->addActions({orvandakit::AlertController::makeAction("Later", nullptr, AlertActionEmphasis::Low),
                     orvandakit::AlertController::makeAction("Ask", nullptr, AlertActionEmphasis::Medium),
                     orvandakit::AlertController::makeAction("Yes", nullptr, AlertActionEmphasis::High)});
  alert->applyOrvandaKitStyle();
  auto image = show(alert);
  ASSERT_TRUE(image);
  const auto traits = alert->alertView()->traitCollection();
  const uint32_t surface = opaque(alert->alertView()->card()->backgroundColor().value(), traits);
  const uint32_t filled = opaque(BrandFilledButtonBackgroundNormalColor(), traits);
  const uint32_t border = opaque(BrandOutlinedButtonBorderNormalColor(), traits);
  const struct {
    const char* title;
    uint32_t fill;
    bool bordered;
  } rows[] = {{"Later", surface, false}, {"Ask", surface, true}, {"Yes", filled, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    const ui::Rect r = inWindow(*alert->newerButtonForAction(alert->actionWithTitle(row.title)));
    EXPECT_TRUE(pixelNear(image, static_cast<int>(r.minX()) + 22, static_cast<int>(r.minY()) + 5, row.fill, 2));
    EXPECT_EQ(pixelNear(image, static_cast<int>(r.midX()), static_cast<int>(r.minY()), border, 3), row.bordered);
  }
}

// The styler the binding installs maps emphasis to style, and a plain
// platform button still takes the title colours.
TEST_F(AlertSnapshotTest, TheBindingInstallsTheBrandStyler) {
  ASSERT_TRUE(orvandakit::alertButtonStyler());  // installed by the fixture's registry binding
  auto plain = ui::Button::create(ui::ButtonType::Custom);
  orvandakit::alertButtonStyler()(*plain, AlertActionEmphasis::High);
  const auto traits = window->traitCollection();
  EXPECT_EQ(plain->titleColor().resolved(traits), BrandFilledButtonForegroundNormalColor().resolved(traits));
  EXPECT_EQ(plain->titleColor(ui::ControlState::Disabled).resolved(traits),
            BrandFilledButtonForegroundDisabledColor().resolved(traits));
}

}  // namespace
}  // namespace alert_test
