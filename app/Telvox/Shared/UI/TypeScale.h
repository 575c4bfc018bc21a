#pragma once

// The client's type scale: named fonts that labels, buttons and text views
// take instead of choosing faces and sizes themselves.
//
// Every font is made on its first read, once per process (any thread; first
// readers wait for one another), and kept: repeated reads return the same
// object. The Bold Text setting and the content size category are read at
// that first read only; scaled fonts carry their text style, so views that
// adjust for the content size category rescale them later.
//
// Brand faces come from the brand font loader; when a brand file cannot be
// used the font is the system font of the same size (scaled where scaled).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

namespace UIFont {

// The main scale: display / headline / title / label / body with a Large,
// Medium and Small step each, and the two dialog fonts.
const platform::ui::Font& bodyLarge();
const platform::ui::Font& bodyMedium();
const platform::ui::Font& bodySmall();
const platform::ui::Font& displayLarge();
const platform::ui::Font& displayMedium();
const platform::ui::Font& displaySmall();
const platform::ui::Font& headlineLarge();
const platform::ui::Font& headlineMedium();
const platform::ui::Font& headlineSmall();
const platform::ui::Font& labelLarge();
const platform::ui::Font& labelMedium();
const platform::ui::Font& labelSmall();
const platform::ui::Font& titleLarge();
const platform::ui::Font& titleMedium();
const platform::ui::Font& titleSmall();
const platform::ui::Font& dialogsTitle();
const platform::ui::Font& dialogsMessage();

// The main scale by property name ("bodyLarge" ...), for code that only
// knows the platform font class; none for any other name (the namespaced
// variants below are not registered).
std::optional<platform::ui::Font> classPropertyNamed(std::string_view name);
// The registered names, in declaration order.
const std::vector<std::string>& classPropertyNames();

// Heavier variants that still follow the text size.
namespace Bold {
const platform::ui::Font& bodyLarge();
const platform::ui::Font& bodyMedium();
const platform::ui::Font& bodySmall();
// Brand Medium whatever the Bold Text setting.
const platform::ui::Font& titleLarge();
}  // namespace Bold

// Fixed sizes that do not follow the text size.
namespace Static {
const platform::ui::Font& bodyLarge();
const platform::ui::Font& bodyMedium();
const platform::ui::Font& bodySmall();
const platform::ui::Font& titleLarge();
const platform::ui::Font& titleMedium();
const platform::ui::Font& titleSmall();
const platform::ui::Font& labelLarge();
const platform::ui::Font& labelMedium();
const platform::ui::Font& labelSmall();
// Digits keep their width (countdown timers).
const platform::ui::Font& monospacedDigitMedium14();
const platform::ui::Font& sansMedium36();

namespace Bold {
const platform::ui::Font& bodyMedium();
}  // namespace Bold
}  // namespace Static

// Two fonts outside the scale, kept for the screens that still use them.
namespace Deprecated {
const platform::ui::Font& scaledSubheadline18();
const platform::ui::Font& fixedSansRegular18();
}  // namespace Deprecated

}  // namespace UIFont
