#include "orvandakit/Common/UI/ColorScheme/ColorSchemeStoredColors.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandPaletteColors.h"

// Initial values of the stored roles of the on-the-go screen and its dialogs.

namespace color_scheme::stored {

using platform::ui::Color;

Color onTheGoBackground() { return BrandPaletteColor202124(); }
Color onTheGoForeground() { return BrandPaletteColorF8F9FA(); }
Color onTheGoDefaultButtonBackground() { return BrandPaletteColor3C4043(); }
Color onTheGoDefaultButtonForeground() { return BrandPaletteColorF8F9FA(); }
Color onTheGoDisabledButtonForeground() { return BrandPaletteColor9AA0A6(); }
Color onTheGoExitBackground() { return BrandPaletteColorFDE293(); }
Color onTheGoExitForeground() { return BrandPaletteColorB06000(); }
Color onTheGoEndBackground() { return BrandPaletteColorEA4335(); }
Color onTheGoEndForeground() { return BrandPaletteColorFFFFFF(); }
Color onTheGoMuteBackground() { return BrandPaletteColorAECBFA(); }
Color onTheGoMuteForeground() { return BrandPaletteColor174EA6(); }
Color onTheGoUnmuteBackground() { return BrandPaletteColorF6AEA9(); }
Color onTheGoUnmuteForeground() { return BrandPaletteColorA50E0E(); }
Color onTheGoLowerBackground() { return BrandPaletteColorAECBFA(); }
Color onTheGoLowerForeground() { return BrandPaletteColor174EA6(); }
Color onTheGoIndicatorBackground() { return BrandPaletteColorB31412(); }
Color onTheGoIndicatorForeground() { return BrandPaletteColorFFFFFF(); }
Color onTheGoUnmutedAvatarOutline() { return BrandPaletteColorAECBFA(); }
Color onTheGoMutedAvatarOutline() { return BrandPaletteColorDADCE0(); }
Color onTheGoPronounsBackground() { return BrandPaletteColorAECBFA(); }
Color onTheGoPronounsForeground() { return BrandPaletteColor174EA6(); }
Color onTheGoTranscriptionBackground() { return BrandPaletteColorAECBFA(); }
Color onTheGoTranscriptionForeground() { return BrandPaletteColor174EA6(); }
Color onTheGoPassiveViewerBackground() { return BrandPaletteColorAECBFA(); }
Color onTheGoPassiveViewerForeground() { return BrandPaletteColor174EA6(); }
Color onTheGoDialogBackground() { return BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A(); }
Color onTheGoDialogTitle() { return BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF(); }
Color onTheGoDialogDescription() { return BrandDynamicColor_444746_444746_C4C7C5_C4C7C5(); }
Color onTheGoDialogScrim() { return BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A().withAlphaComponent(0.6); }
Color onTheGoDialogAcceptButtonBackground() { return BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD(); }
Color onTheGoDialogAcceptButtonForeground() { return BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F(); }
Color onTheGoDialogDeclineButtonBackground() { return BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A(); }
Color onTheGoDialogDeclineButtonForeground() { return BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD(); }
Color onTheGoViewerBannerBackground() { return BrandPaletteColor5F6368(); }
Color onTheGoViewerBannerForeground() { return BrandPaletteColorE8EAED(); }

}  // namespace color_scheme::stored
