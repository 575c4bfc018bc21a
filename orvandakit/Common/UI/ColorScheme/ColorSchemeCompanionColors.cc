#include "orvandakit/Common/UI/ColorScheme/ColorSchemeStoredColors.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandPaletteColors.h"

// Initial values of the stored roles of the companion-mode screens and companion markers.

namespace color_scheme::stored {

using platform::ui::Color;

Color companionIconColor() { return hex(0xFFFFFF); }
Color companionIconBackgroundColor() { return BrandPaletteColor9AA0A6(); }
Color companionIndicatorBackgroundColor() { return BrandPaletteColor81C995(); }
Color companionIndicatorColor() { return BrandPaletteColor202124(); }
Color companionRaiseHandButtonTint() { return BrandPaletteColorD2E3FC(); }
Color companionRaiseHandButtonBackground() { return over(BrandPaletteColor8AB4F8(), 0.16, BrandPaletteColor202124()); }
Color companionLowerHandButtonTint() { return BrandPaletteColor202124(); }
Color companionLowerHandButtonBackground() { return BrandPaletteColor8AB4F8(); }
Color companionSendMessageButtonForeground() { return BrandPaletteColor9AA0A6(); }
Color companionSendMessageButtonBackground() {
  return over(BrandPaletteColorE8EAED(), 0.05, BrandPaletteColor202124());
}
Color companionCaptionsOnButtonTint() { return BrandPaletteColor202124(); }
Color companionCaptionsOnButtonBackground() { return BrandPaletteColor8AB4F8(); }
Color companionTabViewBackground() { return over(BrandPaletteColorE8EAED(), 0.05, BrandPaletteColor202124()); }
Color companionNotificationBackground() { return over(BrandPaletteColorE8EAED(), 0.08, BrandPaletteColor202124()); }
Color companionNotificationAdditionalCountBackground() { return BrandPaletteColor202124(); }
Color companionPollNotificationIconForeround() { return BrandPaletteColor81C995(); }
Color companionPollNotificationIconBackground() { return BrandPaletteColor81C995().withAlphaComponent(0.2); }
Color companionQuestionNotificationIconForeround() { return BrandPaletteColorFDD663(); }
Color companionQuestionNotificationIconBackground() { return BrandPaletteColorFDD663().withAlphaComponent(0.2); }
Color companionPresentationNameLabel() { return BrandPaletteColorE8EAED(); }
Color companionPresentationBackground() { return hex(0x303134); }
Color companionFullScreenExitButtonForeground() { return BrandPaletteColorE8EAED(); }
Color companionFullScreenExitButtonBackground() { return BrandPaletteColor3C4043(); }
Color companionPipNotificationBackground() { return over(BrandPaletteColor8AB4F8(), 0.4, BrandPaletteColor202124()); }
Color companionPipNotificationDotBackground() { return BrandPaletteColor8AB4F8(); }
Color companionAvatarRing() { return BrandPaletteColor669DF6(); }
Color companionVolumeRing() { return hex(0xFFFFFF).withAlphaComponent(0.15); }
Color companionAvatarNameLabelForeground() { return BrandPaletteColorE8EAED(); }
Color companionAvatarPronounsLabelForeground() { return BrandPaletteColor9AA0A6(); }
Color companionActiveSpeakerPillBackground() { return BrandPaletteColor8AB4F8(); }
Color companionCallControlButtonBackground() { return BrandPaletteColor3C4043(); }

}  // namespace color_scheme::stored
