#include "uikit/branding/BrandPaletteColors.h"

using platform::ui::Color;

Color BrandPaletteColor000000() { return Color::fromHex(0x000000); }
Color BrandPaletteColor174EA6() { return Color::fromHex(0x174EA6); }
Color BrandPaletteColor185ABC() { return Color::fromHex(0x185ABC); }
Color BrandPaletteColor1A73E8() { return Color::fromHex(0x1A73E8); }
Color BrandPaletteColor202124() { return Color::fromHex(0x202124); }
Color BrandPaletteColor3C4043() { return Color::fromHex(0x3C4043); }
Color BrandPaletteColor4285F4() { return Color::fromHex(0x4285F4); }
Color BrandPaletteColor5F6368() { return Color::fromHex(0x5F6368); }
Color BrandPaletteColor669DF6() { return Color::fromHex(0x669DF6); }
Color BrandPaletteColor81C995() { return Color::fromHex(0x81C995); }
Color BrandPaletteColor8AB4F8() { return Color::fromHex(0x8AB4F8); }
Color BrandPaletteColor9AA0A6() { return Color::fromHex(0x9AA0A6); }
Color BrandPaletteColorA50E0E() { return Color::fromHex(0xA50E0E); }
Color BrandPaletteColorAECBFA() { return Color::fromHex(0xAECBFA); }
Color BrandPaletteColorB06000() { return Color::fromHex(0xB06000); }
Color BrandPaletteColorB31412() { return Color::fromHex(0xB31412); }
Color BrandPaletteColorBDC1C6() { return Color::fromHex(0xBDC1C6); }
Color BrandPaletteColorD2E3FC() { return Color::fromHex(0xD2E3FC); }
Color BrandPaletteColorD93025() { return Color::fromHex(0xD93025); }
Color BrandPaletteColorDADCE0() { return Color::fromHex(0xDADCE0); }
Color BrandPaletteColorE8EAED() { return Color::fromHex(0xE8EAED); }
Color BrandPaletteColorE8F0FE() { return Color::fromHex(0xE8F0FE); }
Color BrandPaletteColorEA4335() { return Color::fromHex(0xEA4335); }
Color BrandPaletteColorF28B82() { return Color::fromHex(0xF28B82); }
Color BrandPaletteColorF6AEA9() { return Color::fromHex(0xF6AEA9); }
Color BrandPaletteColorF8F9FA() { return Color::fromHex(0xF8F9FA); }
Color BrandPaletteColorFDD663() { return Color::fromHex(0xFDD663); }
Color BrandPaletteColorFDE293() { return Color::fromHex(0xFDE293); }
Color BrandPaletteColorFFFFFF() { return Color::fromHex(0xFFFFFF); }
