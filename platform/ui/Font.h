#pragma once

#include <string>

#include "platform/ui/TraitCollection.h"

namespace platform::ui {

// A font by family/face name and point size. Nothing is measured yet; text
// measurement will read these two fields.
struct Font {
  std::string name;
  double pointSize = 17;

  static Font named(std::string name, double size) { return Font{std::move(name), size}; }
  static Font systemFont(double size) { return Font{"System", size}; }
  static Font boldSystemFont(double size) { return Font{"System-Bold", size}; }
  Font withSize(double size) const { return Font{name, size}; }

  bool operator==(const Font&) const = default;
};

// Text styles of Dynamic Type.
enum class TextStyle { LargeTitle, Title1, Title2, Title3, Headline, Subheadline, Body, Callout, Footnote, Caption1, Caption2 };

// Scales fonts with the user's preferred content size category ("XS" ...
// "XXXL", "AX1" ... "AX5"; "L" is the default size).
class FontMetrics {
 public:
  explicit FontMetrics(TextStyle style) : style_(style) {}
  static FontMetrics forTextStyle(TextStyle style) { return FontMetrics(style); }

  TextStyle textStyle() const { return style_; }
  // |font| scaled for |traits| (the current trait collection when omitted).
  Font scaledFont(const Font& font) const;
  Font scaledFont(const Font& font, const TraitCollection& traits) const;
  double scaledValue(double value, const TraitCollection& traits) const;

 private:
  TextStyle style_;
};

}  // namespace platform::ui
