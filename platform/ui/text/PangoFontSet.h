#pragma once

// Internal to the text library (.cc files only): the pango context over the
// library's own fontconfig set.

#include <pango/pango.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace platform::ui::text {

struct Face {
  std::string family;
  std::string style;
  std::string fullName;
  std::string postScriptName;
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  PangoStyle slant = PANGO_STYLE_NORMAL;
  PangoStretch stretch = PANGO_STRETCH_NORMAL;
};

// Faces of the set: the DejaVu faces, then those of registered files.
std::vector<Face> faces();
std::optional<Face> findFace(const std::string& name);
// The shared context (main thread only): unhinted metrics, unrounded glyph
// positions, so widths are exact and repeatable.
PangoContext* sharedContext();
// A new description for |font| (caller frees). A face missing from the set
// is measured as the system face of the same weight (logged once per name).
PangoFontDescription* describeFont(const Font& font);

}  // namespace platform::ui::text
