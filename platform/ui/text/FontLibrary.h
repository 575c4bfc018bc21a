#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace platform::ui::text {

// The faces text is measured with: the library's own font set, holding the
// DejaVu fonts and the files registered below (the brand faces), so
// measurements do not depend on the machine's fonts.
// The system font is DejaVu Sans (bold: DejaVu Sans Bold).

// PostScript names of the faces in the set, sorted ("DejaVuSans-Bold" ...).
std::vector<std::string> fontNames();
// Family names, sorted ("DejaVu Sans" ...).
std::vector<std::string> familyNames();
// The face called |name| (a PostScript name, a full name such as "DejaVu
// Sans Bold", a family name, or "System"/"System-Bold") at |size|; none
// when the set has no such face. Never a fallback face.
std::optional<Font> fontNamed(const std::string& name, double size);

// Adds the font file at |path| to the set and makes |name| a further name
// of its first face, so fonts named |name| measure with that face. Adding
// a file that is already in the set only adds the name. False, with the set
// unchanged, when the file cannot be read as a font.
bool registerFontFile(const std::string& path, const std::string& name);

}  // namespace platform::ui::text
