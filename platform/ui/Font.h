#pragma once

#include <optional>
#include <string>

#include "platform/ui/TraitCollection.h"

namespace platform::ui {

// Text styles of Dynamic Type.
enum class TextStyle { LargeTitle, Title1, Title2, Title3, Headline, Subheadline, Body, Callout, Footnote, Caption1, Caption2 };

// Weights on the platform's scale: 0 is regular, negative is lighter,
// positive heavier.
namespace FontWeight {
inline constexpr double UltraLight = -0.8;
inline constexpr double Thin = -0.6;
inline constexpr double Light = -0.4;
inline constexpr double Regular = 0;
inline constexpr double Medium = 0.23;
inline constexpr double Semibold = 0.3;
inline constexpr double Bold = 0.4;
inline constexpr double Heavy = 0.56;
inline constexpr double Black = 0.62;
}  // namespace FontWeight

// A font by face name and point size. "System" and "System-Bold" are the
// system face; other names are faces of the text library's own font set
// (platform/ui/text/FontLibrary.h tells whether a face exists).
struct Font {
  std::string name;
  double pointSize = 17;
  double weight = FontWeight::Regular;
  bool italic = false;
  // Set on fonts that follow the user's text size (preferredFont, or scaled
  // by FontMetrics): the style and the size at the default category, so
  // views that adjust for the content size category can rescale them.
  std::optional<TextStyle> textStyle;
  double defaultPointSize = 0;

  static Font named(std::string name, double size) { return make(std::move(name), size); }
  static Font systemFont(double size, double weight = FontWeight::Regular) { return make("System", size, weight); }
  static Font boldSystemFont(double size) { return make("System-Bold", size); }
  static Font italicSystemFont(double size) { return make("System", size, FontWeight::Regular, true); }
  // The system font of |style| scaled for the category of |traits| (the
  // current trait collection when omitted).
  static Font preferredFont(TextStyle style);
  static Font preferredFont(TextStyle style, const TraitCollection& traits);
  // The same face at |size|; the result no longer follows the text size.
  Font withSize(double size) const {
    Font f = *this;
    f.pointSize = size;
    f.textStyle.reset();
    f.defaultPointSize = 0;
    return f;
  }
  // This font rescaled for |traits| when it follows the text size, else
  // itself.
  Font rescaledFor(const TraitCollection& traits) const;

  // Face metrics in points, measured by the text library (or the fixed
  // measurer in screen tests). descender is negative, as on the platform.
  double ascender() const;
  double descender() const;
  double lineHeight() const;
  double capHeight() const;
  double xHeight() const;

  bool operator==(const Font&) const = default;

 private:
  static Font make(std::string name, double size, double weight = FontWeight::Regular, bool italic = false) {
    Font f;
    f.name = std::move(name);
    f.pointSize = size;
    f.weight = weight;
    f.italic = italic;
    return f;
  }
};

// Scales fonts with the user's preferred content size category ("XS" ...
// "XXXL", "AX1" ... "AX5"; "L" is the default size).
class FontMetrics {
 public:
  explicit FontMetrics(TextStyle style) : style_(style) {}
  static FontMetrics forTextStyle(TextStyle style) { return FontMetrics(style); }
  static FontMetrics defaultMetrics() { return FontMetrics(TextStyle::Body); }

  TextStyle textStyle() const { return style_; }
  // |font| scaled for |traits| (the current trait collection when omitted).
  // The result remembers the style and |font|'s size, so adjusting views
  // rescale it when the text size changes.
  Font scaledFont(const Font& font) const;
  Font scaledFont(const Font& font, const TraitCollection& traits) const;
  double scaledValue(double value) const;
  double scaledValue(double value, const TraitCollection& traits) const;

 private:
  TextStyle style_;
};

}  // namespace platform::ui
