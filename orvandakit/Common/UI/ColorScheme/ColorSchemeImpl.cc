#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"

#include <string>
#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeColorKinds.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeStoredColors.h"
#include "uikit/branding/BrandPaletteColors.h"

using platform::ui::Color;

namespace {

ColorScheme::ColorRef share(Color color) { return std::make_shared<const Color>(std::move(color)); }

}  // namespace

ColorSchemeImpl::ColorSchemeImpl(std::shared_ptr<QEMColorScheme> qemColorScheme)
    : qemColorScheme_(std::move(qemColorScheme))
#define TUO_COLOR_ROLE_STORED(name, Name) , name##_(share(color_scheme::stored::name()))
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"
{
}

#define TUO_COLOR_ROLE_STORED(name, Name)           \
  void ColorSchemeImpl::set##Name(ColorRef color) { \
    if (color) name##_ = std::move(color);          \
  }
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"

ColorScheme::ColorRef ColorSchemeImpl::effectsCellPlainBorderColor() const {
  std::lock_guard<std::mutex> lock(effectsCellPlainBorderColorMutex_);
  if (!effectsCellPlainBorderColor_) {
    effectsCellPlainBorderColor_ =
        share(color_scheme::makeDynamicColor(qemColorScheme_->hairlineColor(), Color::fromHex(0xDADCE0)));
  }
  return effectsCellPlainBorderColor_;
}

void ColorSchemeImpl::setEffectsCellPlainBorderColor(ColorRef color) {
  if (!color) return;
  std::lock_guard<std::mutex> lock(effectsCellPlainBorderColorMutex_);
  effectsCellPlainBorderColor_ = std::move(color);
}

// Derived roles: the host's basic colours are asked for on every read; the
// roles that stand for another follow it at the moment of the read.
ColorScheme::ColorRef ColorSchemeImpl::backgroundColor() const { return share(qemColorScheme_->backgroundColor()); }
ColorScheme::ColorRef ColorSchemeImpl::blueInkColor() const { return share(qemColorScheme_->blueInkColor()); }
ColorScheme::ColorRef ColorSchemeImpl::hairlineColor() const { return share(qemColorScheme_->hairlineColor()); }
ColorScheme::ColorRef ColorSchemeImpl::primaryBlueColor() const { return share(qemColorScheme_->primaryBlueColor()); }
ColorScheme::ColorRef ColorSchemeImpl::primaryGreenColor() const { return share(qemColorScheme_->primaryGreenColor()); }
ColorScheme::ColorRef ColorSchemeImpl::secondaryBlueColor() const {
  return share(qemColorScheme_->secondaryBlueColor());
}
ColorScheme::ColorRef ColorSchemeImpl::primaryTextColor() const { return share(qemColorScheme_->primaryTextColor()); }
ColorScheme::ColorRef ColorSchemeImpl::secondaryGreyColor() const {
  return share(qemColorScheme_->secondaryGreyColor());
}
ColorScheme::ColorRef ColorSchemeImpl::secondaryTextColor() const {
  return share(qemColorScheme_->secondaryTextColor());
}
ColorScheme::ColorRef ColorSchemeImpl::settingsBackgroundColor() const {
  return share(qemColorScheme_->settingsBackgroundColor());
}
ColorScheme::ColorRef ColorSchemeImpl::tertiaryBlueColor() const { return share(qemColorScheme_->tertiaryBlueColor()); }
ColorScheme::ColorRef ColorSchemeImpl::tertiaryGreyColor() const { return share(qemColorScheme_->tertiaryGreyColor()); }
ColorScheme::ColorRef ColorSchemeImpl::icon() const { return secondaryGreyColor(); }
ColorScheme::ColorRef ColorSchemeImpl::meetingListEncryptedIconBackground() const { return backgroundColor(); }
ColorScheme::ColorRef ColorSchemeImpl::meetingListEncryptedIcon() const { return primaryElement(); }
ColorScheme::ColorRef ColorSchemeImpl::pageControlPageIndicator() const { return tertiaryBlueColor(); }
ColorScheme::ColorRef ColorSchemeImpl::pageControlCurrentPageIndicator() const { return primaryElement(); }
ColorScheme::ColorRef ColorSchemeImpl::pinIcon() const { return share(Color::fromHex(0x5F6368)); }
ColorScheme::ColorRef ColorSchemeImpl::primaryElement() const { return primaryBlueColor(); }
ColorScheme::ColorRef ColorSchemeImpl::streamingIndicatorText() const { return tabBarTint(); }
ColorScheme::ColorRef ColorSchemeImpl::starRatingUnfilled() const { return secondaryGreyColor(); }
ColorScheme::ColorRef ColorSchemeImpl::starRatingFilled() const { return primaryElement(); }
ColorScheme::ColorRef ColorSchemeImpl::tabBarTint() const { return share(qemColorScheme_->primaryRedColor()); }
ColorScheme::ColorRef ColorSchemeImpl::companionMeetingTabTint() const { return share(Color::fromHex(0x8AB4F8)); }
ColorScheme::ColorRef ColorSchemeImpl::selfReactionBubbleBackground() const { return primaryElement(); }
ColorScheme::ColorRef ColorSchemeImpl::reactionBubbleBackground() const { return inCallMessageBubbleBackground_; }
ColorScheme::ColorRef ColorSchemeImpl::reactionBubbleLabelColor() const { return primaryTextColor(); }
ColorScheme::ColorRef ColorSchemeImpl::reactionsVariantIndicatorColor() const { return secondaryTextColor(); }
ColorScheme::ColorRef ColorSchemeImpl::signalsActiveTextColor() const { return share(Color::fromHex(0x062E6F)); }
ColorScheme::ColorRef ColorSchemeImpl::signalsInactiveBackgroundColor() const {
  return share(BrandPaletteColor3C4043());
}
ColorScheme::ColorRef ColorSchemeImpl::signalsActiveBackgroundColor() const { return share(Color::fromHex(0xA8C7FA)); }
ColorScheme::ColorRef ColorSchemeImpl::awayBadgeBackgroundColor() const { return share(Color::fromHex(0x1F1F1F)); }

std::shared_ptr<ColorSchemeImpl> SRLImplementationDeclaration<ColorSchemeImpl>::make(
    const SRLFactoryContext<ColorSchemeImpl>& context) {
  auto host = std::static_pointer_cast<QEMColorScheme>(
      context.registry().internalService(&SRLAPIRecord<QEMColorScheme>, SRLScopeTagSet{}));
  if (!host) vantrel::fatalProgrammingError("QEMColorScheme_API is required to construct ColorSchemeImpl");
  return std::make_shared<ColorSchemeImpl>(std::move(host));
}

void TUOAddColorSchemeBindings(SRLBindingsModuleBuilder& builder) { builder.bind<ColorScheme, ColorSchemeImpl>(); }

std::shared_ptr<ColorScheme> SRLRegistryResolveColorScheme(SRLRegistry& registry, const SRLScopeTagSet& scopeTags) {
  auto scheme = std::static_pointer_cast<ColorScheme>(registry.internalService(&SRLAPIRecord<ColorScheme>, scopeTags));
  if (!scheme) vantrel::fatalProgrammingError("ColorScheme_API did not resolve to a ColorScheme");
  return scheme;
}
