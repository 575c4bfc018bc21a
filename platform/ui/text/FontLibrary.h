#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace platform::ui::text {

// The faces text is measured with: the library's own font set, holding only
// the DejaVu fonts, so measurements do not depend on the machine's fonts.
// The system font is DejaVu Sans (bold: DejaVu Sans Bold).

// PostScript names of the faces in the set, sorted ("DejaVuSans-Bold" ...).
std::vector<std::string> fontNames();
// Family names, sorted ("DejaVu Sans" ...).
std::vector<std::string> familyNames();
// The face called |name| (a PostScript name, a full name such as "DejaVu
// Sans Bold", a family name, or "System"/"System-Bold") at |size|; none
// when the set has no such face. Never a fallback face.
std::optional<Font> fontNamed(const std::string& name, double size);

}  // namespace platform::ui::text
