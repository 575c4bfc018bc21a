#pragma once

#include "platform/ui/Color.h"

// The brand palette: one function per colour, each answering a new opaque
// colour of that value (the function name carries its #RRGGBB).

platform::ui::Color BrandPaletteColor000000();
platform::ui::Color BrandPaletteColor174EA6();
platform::ui::Color BrandPaletteColor185ABC();
platform::ui::Color BrandPaletteColor1A73E8();
platform::ui::Color BrandPaletteColor202124();
platform::ui::Color BrandPaletteColor3C4043();
platform::ui::Color BrandPaletteColor4285F4();
platform::ui::Color BrandPaletteColor5F6368();
platform::ui::Color BrandPaletteColor669DF6();
platform::ui::Color BrandPaletteColor81C995();
platform::ui::Color BrandPaletteColor8AB4F8();
platform::ui::Color BrandPaletteColor9AA0A6();
platform::ui::Color BrandPaletteColorA50E0E();
platform::ui::Color BrandPaletteColorAECBFA();
platform::ui::Color BrandPaletteColorB06000();
platform::ui::Color BrandPaletteColorB31412();
platform::ui::Color BrandPaletteColorBDC1C6();
platform::ui::Color BrandPaletteColorD2E3FC();
platform::ui::Color BrandPaletteColorD93025();
platform::ui::Color BrandPaletteColorDADCE0();
platform::ui::Color BrandPaletteColorE8EAED();
platform::ui::Color BrandPaletteColorE8F0FE();
platform::ui::Color BrandPaletteColorEA4335();
platform::ui::Color BrandPaletteColorF28B82();
platform::ui::Color BrandPaletteColorF6AEA9();
platform::ui::Color BrandPaletteColorF8F9FA();
platform::ui::Color BrandPaletteColorFDD663();
platform::ui::Color BrandPaletteColorFDE293();
platform::ui::Color BrandPaletteColorFFFFFF();
