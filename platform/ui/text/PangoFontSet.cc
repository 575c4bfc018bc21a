#include "platform/ui/text/PangoFontSet.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <set>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/text/FontLibrary.h"

namespace platform::ui::text {
namespace {

constexpr char kFontDirectory[] = "/usr/share/fonts/truetype/dejavu";
constexpr char kSystemFamily[] = "DejaVu Sans";

std::string fcString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

int fcInt(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

PangoStyle slantFor(int fcSlant) {
  if (fcSlant == FC_SLANT_ITALIC) return PANGO_STYLE_ITALIC;
  if (fcSlant == FC_SLANT_OBLIQUE) return PANGO_STYLE_OBLIQUE;
  return PANGO_STYLE_NORMAL;
}

PangoStretch stretchFor(int fcWidth) {
  if (fcWidth <= FC_WIDTH_CONDENSED) return PANGO_STRETCH_CONDENSED;
  if (fcWidth <= FC_WIDTH_SEMICONDENSED) return PANGO_STRETCH_SEMI_CONDENSED;
  return PANGO_STRETCH_NORMAL;
}

// Only the DejaVu directory: no system configuration, no user fonts.
FcConfig* ownConfig() {
  static FcConfig* config = [] {
    FcConfig* c = FcConfigCreate();
    // File by file: adding the directory would try to write a cache, and
    // this configuration has no cache directory.
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kFontDirectory, error)) {
      if (entry.path().extension() == ".ttf") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    size_t added = 0;
    for (const std::string& file : files) {
      if (FcConfigAppFontAddFile(c, reinterpret_cast<const FcChar8*>(file.c_str()))) ++added;
    }
    if (added == 0) warn(std::string("Text: no fonts in ") + kFontDirectory + "; text measures with pango's fallback");
    return c;
  }();
  return config;
}

std::vector<Face> loadFaces() {
  std::vector<Face> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT,
                                          FC_WIDTH, nullptr);
  FcFontSet* set = FcFontList(ownConfig(), pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    Face face;
    face.family = fcString(p, FC_FAMILY);
    face.style = fcString(p, FC_STYLE);
    face.fullName = fcString(p, FC_FULLNAME);
    face.postScriptName = fcString(p, FC_POSTSCRIPT_NAME);
    face.weight = static_cast<PangoWeight>(
        std::lround(FcWeightToOpenTypeDouble(static_cast<double>(fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR)))));
    face.slant = slantFor(fcInt(p, FC_SLANT, FC_SLANT_ROMAN));
    face.stretch = stretchFor(fcInt(p, FC_WIDTH, FC_WIDTH_NORMAL));
    out.push_back(std::move(face));
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(out.begin(), out.end(), [](const Face& a, const Face& b) { return a.postScriptName < b.postScriptName; });
  return out;
}

// The platform's weight scale onto the OpenType one (regular 400, bold 700).
PangoWeight pangoWeight(double weight) {
  struct Step {
    double weight;
    PangoWeight pango;
  };
  static constexpr Step kSteps[] = {
      {FontWeight::UltraLight, PANGO_WEIGHT_THIN}, {FontWeight::Thin, PANGO_WEIGHT_ULTRALIGHT},
      {FontWeight::Light, PANGO_WEIGHT_LIGHT},     {FontWeight::Regular, PANGO_WEIGHT_NORMAL},
      {FontWeight::Medium, PANGO_WEIGHT_MEDIUM},   {FontWeight::Semibold, PANGO_WEIGHT_SEMIBOLD},
      {FontWeight::Bold, PANGO_WEIGHT_BOLD},       {FontWeight::Heavy, PANGO_WEIGHT_ULTRABOLD},
      {FontWeight::Black, PANGO_WEIGHT_HEAVY},
  };
  const Step* best = &kSteps[3];
  for (const Step& step : kSteps) {
    if (std::abs(step.weight - weight) < std::abs(best->weight - weight)) best = &step;
  }
  return best->pango;
}

Face systemFace(bool bold) {
  Face face;
  face.family = kSystemFamily;
  face.weight = bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
  return face;
}

// The faces of the set and the extra names of registered files, changed
// only when a file is registered.
struct FaceSet {
  std::mutex mutex;
  std::vector<Face> faces;
  bool loaded = false;
  std::map<std::string, std::string> aliases;  // extra name -> PostScript name
  std::set<std::string> files;
};

FaceSet& faceSet() {
  static FaceSet set;
  return set;
}

// The PostScript name of the first face in |path|; empty when the file is
// not a font.
std::string firstFaceName(const std::string& path) {
  int count = 0;
  FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (!pattern) return {};
  std::string name = fcString(pattern, FC_POSTSCRIPT_NAME);
  FcPatternDestroy(pattern);
  return name;
}

}  // namespace

std::vector<Face> faces() {
  FaceSet& set = faceSet();
  std::lock_guard<std::mutex> lock(set.mutex);
  if (!set.loaded) {
    set.faces = loadFaces();
    set.loaded = true;
  }
  return set.faces;
}

bool registerFontFile(const std::string& path, const std::string& name) {
  std::string postScriptName = firstFaceName(path);
  if (postScriptName.empty()) {
    warn("Text: \"" + path + "\" is not a font file; \"" + name + "\" stays unknown");
    return false;
  }
  FaceSet& set = faceSet();
  std::lock_guard<std::mutex> lock(set.mutex);
  if (!set.files.count(path)) {
    if (!FcConfigAppFontAddFile(ownConfig(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
      warn("Text: fontconfig refused \"" + path + "\"");
      return false;
    }
    set.files.insert(path);
    set.faces = loadFaces();
    set.loaded = true;
    // Pango keeps its own caches of the configuration's fonts.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_context_get_font_map(sharedContext())));
  }
  set.aliases[name] = postScriptName;
  return true;
}

std::optional<Face> findFace(const std::string& name) {
  if (name == "System") return systemFace(false);
  if (name == "System-Bold") return systemFace(true);
  std::vector<Face> all = faces();
  std::string wanted = name;
  {
    FaceSet& set = faceSet();
    std::lock_guard<std::mutex> lock(set.mutex);
    auto alias = set.aliases.find(name);
    if (alias != set.aliases.end()) wanted = alias->second;
  }
  for (const Face& f : all) {
    if (f.postScriptName == wanted || f.fullName == wanted) return f;
  }
  // A family name stands for its regular face.
  for (const Face& f : all) {
    if (f.family == name && f.weight == PANGO_WEIGHT_NORMAL && f.slant == PANGO_STYLE_NORMAL &&
        f.stretch == PANGO_STRETCH_NORMAL) {
      return f;
    }
  }
  return std::nullopt;
}

PangoContext* sharedContext() {
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), ownConfig());
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map);  // the context holds it
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(c, 72);  // one point is one unit
    pango_context_set_round_glyph_positions(c, FALSE);
    pango_context_set_language(c, pango_language_from_string("en"));
    return c;
  }();
  return context;
}

PangoFontDescription* describeFont(const Font& font) {
  std::optional<Face> face = findFace(font.name);
  bool systemWeight = font.name == "System";
  if (!face) {
    static std::set<std::string> reported;
    if (reported.insert(font.name).second) {
      warn("Text: no face named \"" + font.name + "\" in the font set; measuring with the system font");
    }
    face = systemFace(false);
    systemWeight = true;
  }
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face->family.c_str());
  pango_font_description_set_weight(desc, systemWeight ? pangoWeight(font.weight) : face->weight);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_OBLIQUE : face->slant);
  pango_font_description_set_stretch(desc, face->stretch);
  // Pango refuses empty sizes; a size that is no size measures tiny.
  double size = std::isfinite(font.pointSize) ? std::max(font.pointSize, 0.1) : 0.1;
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  return desc;
}

std::vector<std::string> fontNames() {
  std::vector<std::string> names;
  for (const Face& f : faces()) names.push_back(f.postScriptName);
  return names;
}

std::vector<std::string> familyNames() {
  std::set<std::string> families;
  for (const Face& f : faces()) families.insert(f.family);
  return {families.begin(), families.end()};
}

std::optional<Font> fontNamed(const std::string& name, double size) {
  if (!findFace(name)) return std::nullopt;
  return Font::named(name, size);
}

}  // namespace platform::ui::text
