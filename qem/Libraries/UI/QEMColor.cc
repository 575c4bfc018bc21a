#include "qem/Libraries/UI/QEMColor.h"

using platform::ui::Color;

Color QEMColor::dualColorWithDefaultColor(const Color& light, const Color& dark) { return Color::dynamic(light, dark); }

namespace {
Color dual(uint32_t light, uint32_t dark) { return Color::dynamic(Color::fromHex(light), Color::fromHex(dark)); }
}  // namespace

Color QEMColor::dualGrey100() { return dual(0xF1F3F4, 0x3C4043); }
Color QEMColor::dualGrey200() { return dual(0xE8EAED, 0x5F6368); }
Color QEMColor::dualGrey300() { return dual(0xDADCE0, 0x5F6368); }
Color QEMColor::dualGrey500() { return dual(0x9AA0A6, 0x80868B); }
Color QEMColor::dualGrey700() { return dual(0x5F6368, 0x9AA0A6); }
Color QEMColor::dualGrey900() { return dual(0x202124, 0xE8EAED); }
Color QEMColor::dualBlue50() { return dual(0xE8F0FE, 0x394457); }
Color QEMColor::dualBlue600() { return dual(0x1A73E8, 0x8AB4F8); }
Color QEMColor::dualRed600() { return dual(0xD93025, 0xF6AEA9); }
Color QEMColor::dualGreen700() { return dual(0x188038, 0xA8DAB5); }
Color QEMColor::dualOrange700() { return dual(0xD56E0C, 0xFDC69C); }
