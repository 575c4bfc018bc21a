#pragma once

// Brand fonts for views that follow the user's settings by themselves: a
// font value (a pair of brand fonts, the second for Bold Text, or a system
// font of a size relative to a text style), the modifiers that turn it into
// the font for a view's traits, and brandFont(), which applies one to a
// label now and again whenever the label's traits change.

#include <functional>
#include <optional>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TraitCollection.h"

namespace uikit::branding {

struct VQDCFontV0_52 {
  enum class Kind { custom, system };
  Kind kind = Kind::system;
  // custom: |font| normally, |boldFont| while Bold Text is on.
  platform::ui::Font font;
  platform::ui::Font boldFont;
  // system: a default size relative to |style|.
  double size = 0;
  platform::ui::TextStyle style = platform::ui::TextStyle::Body;

  static VQDCFontV0_52 custom(platform::ui::Font font, platform::ui::Font boldFont);
  static VQDCFontV0_52 system(double size, platform::ui::TextStyle style);

  // The version's type scale; each made once, read as a copy.
  static VQDCFontV0_52 customRegular36LargeTitle();  // bold variant: Medium 32
  static VQDCFontV0_52 customRegular32Title2();
  static VQDCFontV0_52 customRegular28Title2();
  static VQDCFontV0_52 customRegular24Headline();
  static VQDCFontV0_52 customRegular22Subheadline();
  static VQDCFontV0_52 customRegular18Subheadline();
  static VQDCFontV0_52 systemRegular16Subheadline();
  static VQDCFontV0_52 systemRegular14Footnote();
  static VQDCFontV0_52 systemRegular12Footnote();
  static VQDCFontV0_52 systemRegular11Caption2();
  static VQDCFontV0_52 systemRegular16SubheadlineB();
  static VQDCFontV0_52 systemRegular14FootnoteB();

  bool operator==(const VQDCFontV0_52&) const = default;
};

// The brand faces by name at |size|, relative to |style| when given (they
// then follow the text size), else fixed. The face's file is registered
// first, so the name is known on the very first request.
platform::ui::Font zintraSansRegular(double size, std::optional<platform::ui::TextStyle> relativeTo);
platform::ui::Font zintraSansMedium(double size, std::optional<platform::ui::TextStyle> relativeTo);
platform::ui::Font zintraSansRegularFixed(double size);
platform::ui::Font zintraSansMediumFixed(double size);

// The modifiers, as the font they give a view with |traits|.
// BoldFontSupport: |boldFont| when the legibility weight is bold, else
// |font| (an unspecified weight counts as regular); both sized for the
// traits' text size when they follow it.
platform::ui::Font BoldFontSupport(const platform::ui::Font& font, const platform::ui::Font& boldFont,
                                   const platform::ui::TraitCollection& traits);
// The system font at |size| scaled like |style| for the traits' text size.
platform::ui::Font SystemFontSupport(double size, platform::ui::TextStyle style,
                                     const platform::ui::TraitCollection& traits);
platform::ui::Font LegacySystemFontSupport(double size, platform::ui::TextStyle style,
                                           const platform::ui::TraitCollection& traits);

// The font |value| gives a view with |traits|.
platform::ui::Font resolveBrandFont(const VQDCFontV0_52& value, const platform::ui::TraitCollection& traits);
// Gives |label| the font of |value| now and after every change of its
// traits (Bold Text, text size). Takes the label's trait-change handler.
void brandFont(platform::ui::Label& label, const VQDCFontV0_52& value);

}  // namespace uikit::branding
