#include "uikit/branding/VQDCContainerScheme.h"

VQDCContainerScheme::VQDCContainerScheme()
    : colorScheme_(std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrine201808)),
      typographyScheme_(std::make_shared<uikit::branding::VQDCTypographyScheme>(0)) {}
