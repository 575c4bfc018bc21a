#include "orvandakit/UI/AlertUIService/AlertFonts.h"

namespace orvandakit {

namespace ui = platform::ui;

ui::Font alertBodyLargeFont() {
  return ui::FontMetrics::forTextStyle(ui::TextStyle::Body).scaledFont(ui::Font::systemFont(16));
}

ui::Font alertBodyMediumFont() {
  return ui::FontMetrics::forTextStyle(ui::TextStyle::Subheadline).scaledFont(ui::Font::systemFont(14));
}

}  // namespace orvandakit
