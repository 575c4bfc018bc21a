#include "qem/Libraries/UI/QEMSemanticColor.h"

#include "qem/Libraries/UI/QEMColor.h"

using platform::ui::Color;

namespace {

Color quad(uint32_t light, uint32_t lightHigh, uint32_t dark, uint32_t darkHigh) {
  return Color::dynamic(Color::fromHex(light), Color::fromHex(lightHigh), Color::fromHex(dark),
                        Color::fromHex(darkHigh));
}

Color dualSemantic(uint32_t light, uint32_t dark) { return Color::dynamic(Color::fromHex(light), Color::fromHex(dark)); }

}  // namespace

Color QEMSemanticColor::surface2() { return quad(0xF3F6FC, 0xEEF3FA, 0x2D2E31, 0x323437); }
Color QEMSemanticColor::surface5() { return quad(0xEAF0F9, 0xE7EDF8, 0x383A3E, 0x3B3E43); }
Color QEMSemanticColor::secondaryContainer() { return quad(0xC2E7FF, 0x047DB7, 0x004A77, 0x047DB7); }
Color QEMSemanticColor::onSecondaryContainer() { return quad(0x001D35, 0xFFFFFF, 0xC2E7FF, 0xFFFFFF); }
Color QEMSemanticColor::buttonTonalBackgroundNormalColor() { return quad(0xC2E7FF, 0x047DB7, 0x004A77, 0x047DB7); }
Color QEMSemanticColor::buttonTonalBackgroundHighlightedColor() {
  return quad(0xABCFE7, 0x228DC0, 0x175D87, 0x228DC0);
}
Color QEMSemanticColor::buttonTonalTitleNormalColor() { return quad(0x001D35, 0xFFFFFF, 0xC2E7FF, 0xFFFFFF); }
Color QEMSemanticColor::buttonTonalTitleHighlightedColor() { return quad(0x001D35, 0xFFFFFF, 0xC2E7FF, 0xFFFFFF); }
Color QEMSemanticColor::backgroundColor() {
  return QEMColor::dualColorWithDefaultColor(Color::fromHex(0xFFFFFF), Color::fromHex(0x202124));
}
Color QEMSemanticColor::cellBackgroundColor() {
  return QEMColor::dualColorWithDefaultColor(Color::fromHex(0xFFFFFF), Color::fromHex(0x202124));
}
Color QEMSemanticColor::cellHighlightedBackgroundColor() { return QEMColor::dualGrey100(); }
Color QEMSemanticColor::groupedBackgroundColor() { return quad(0xF1F3F4, 0xE8EAED, 0x202124, 0x202124); }
Color QEMSemanticColor::groupedCellBackgroundColor() { return dualSemantic(0xFFFFFF, 0x3C4043); }
Color QEMSemanticColor::groupedCellHighlightedColor() { return QEMColor::dualGrey200(); }
Color QEMSemanticColor::primaryTextColor() { return QEMColor::dualGrey900(); }
Color QEMSemanticColor::secondaryTextColor() { return QEMColor::dualGrey700(); }
Color QEMSemanticColor::primaryBlueColor() { return QEMColor::dualBlue600(); }
Color QEMSemanticColor::primaryRedColor() { return QEMColor::dualRed600(); }
Color QEMSemanticColor::primaryGreenColor() { return QEMColor::dualGreen700(); }
Color QEMSemanticColor::primaryOrangeColor() { return QEMColor::dualOrange700(); }
Color QEMSemanticColor::primaryGreyColor() { return QEMColor::dualGrey900(); }
Color QEMSemanticColor::secondaryGreyColor() { return QEMColor::dualGrey700(); }
Color QEMSemanticColor::separatorColor() { return QEMColor::dualGrey300(); }
Color QEMSemanticColor::clearColor() { return Color::clear(); }
