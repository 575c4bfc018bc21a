#include "uikit/branding/BrandButtonFactory.h"

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Common/UI/Util/ViewUtil.h"
#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"

using platform::ui::Color;
using platform::ui::ControlEvents;
using platform::ui::ControlState;

namespace {

// The brand's hairline look: the text look with a thin outline.
void applyHairlineBase(ZUVButton& button, const ColorScheme& scheme) {
  applyBrandTextButtonStyle(button);
  button.layer().borderWidth = 1;
  button.layer().borderColor = *scheme.hairlineColor();
}

void finish(ZUVButton& button, const std::optional<std::string>& title, ZUVButtonAction action) {
  if (title) button.setTitle(*title, ControlState::Normal);
  if (action) {
    button.addTarget([action = std::move(action)](platform::ui::Control&) { action(); }, ControlEvents::TouchUpInside);
  }
}

platform::ui::EdgeInsets directional(const double (&insets)[4]) {
  return EdgeInsetsDirectional(insets[0], insets[1], insets[2], insets[3]);
}

// Asked on every use: the registry's scheme is the one current now.
std::shared_ptr<ColorScheme> sharedScheme() {
  return SRLRegistryResolveColorScheme(*SRLRegistrySharedInstanceForProviders());
}

}  // namespace

std::shared_ptr<ZUVButton> ZUVButtonMakeFilledButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                     ZUVButtonAction action) {
  auto button = ZUVButton::create();
  applyBrandFilledButtonStyle(*button);
  button->setTitleColor(*scheme.filledButtonText(), ControlState::Normal);
  button->setBackgroundColorForState(*scheme.primaryElement(), ControlState::Normal);
  button->setInkColor(*scheme.filledButtonInk());
  finish(*button, title, std::move(action));
  return button;
}

std::shared_ptr<ZUVButton> ZUVButtonMakeHairlineButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                       ZUVButtonAction action) {
  auto button = ZUVButton::create();
  applyHairlineBase(*button, scheme);
  button->setTitleColor(*scheme.primaryElement(), ControlState::Normal);
  button->setInkColor(*scheme.hairlineButtonInk());
  finish(*button, title, std::move(action));
  return button;
}

std::shared_ptr<ZUVButton> ZUVButtonMakeTextButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                   ZUVButtonAction action) {
  auto button = ZUVButton::create();
  applyBrandTextButtonStyle(*button);
  button->setTitleColor(*scheme.primaryElement(), ControlState::Normal);
  button->setTitleColor(*scheme.disabledButtonContent(), ControlState::Disabled);
  button->setInkColor(*scheme.textButtonInk());
  finish(*button, title, std::move(action));
  return button;
}

std::shared_ptr<ZUVButton> ZUVButtonMakeIconTextButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                       platform::ui::Image::Ptr image, Color tintColor, bool hairline,
                                                       ZUVButtonAction action) {
  auto button = ZUVButton::create();
  if (hairline) {
    applyHairlineBase(*button, scheme);
  } else {
    applyBrandTextButtonStyle(*button);
  }
  if (image) button->setImage(image->withRenderingMode(platform::ui::ImageRenderingMode::AlwaysTemplate));
  button->setTitleColor(tintColor, ControlState::Normal);
  button->setTintColor(tintColor);
  button->setInkColor(*scheme.textButtonInk());
  button->setImageEdgeInsets(directional(ZUVButtonIconTextInsets::image));
  button->setTitleEdgeInsets(directional(ZUVButtonIconTextInsets::title));
  button->setContentEdgeInsets(directional(ZUVButtonIconTextInsets::content));
  finish(*button, title, std::move(action));
  return button;
}

std::shared_ptr<ZUVButton> ZUVButtonMakeIconButton(const ColorScheme& scheme, platform::ui::Image::Ptr image,
                                                   Color tintColor, ZUVButtonAction action) {
  auto button = ZUVButton::create();
  applyBrandTextButtonStyle(*button);
  if (image) button->setImage(image->withRenderingMode(platform::ui::ImageRenderingMode::AlwaysTemplate));
  button->setTitleColor(tintColor, ControlState::Normal);
  button->setTintColor(tintColor);
  button->setInkColor(*scheme.textButtonInk());
  finish(*button, std::nullopt, std::move(action));
  return button;
}

std::shared_ptr<ZUVButton> ZUVButtonMakeFilledButton(std::optional<std::string> title, ZUVButtonAction action) {
  return ZUVButtonMakeFilledButton(*sharedScheme(), std::move(title), std::move(action));
}
std::shared_ptr<ZUVButton> ZUVButtonMakeHairlineButton(std::optional<std::string> title, ZUVButtonAction action) {
  return ZUVButtonMakeHairlineButton(*sharedScheme(), std::move(title), std::move(action));
}
std::shared_ptr<ZUVButton> ZUVButtonMakeTextButton(std::optional<std::string> title, ZUVButtonAction action) {
  return ZUVButtonMakeTextButton(*sharedScheme(), std::move(title), std::move(action));
}
