#include "app/Telvox/Shared/UI/TypeScale.h"

#include "uikit/branding/BrandTypography.h"
#include "uikit/branding/ZintraFontLoader.h"

using platform::ui::Font;
using platform::ui::FontMetrics;
using platform::ui::TextStyle;
namespace FontWeight = platform::ui::FontWeight;
using uikit::branding::ZintraSansMedium;
using uikit::branding::ZintraSansRegular;

// Each accessor keeps its font in a function-local static: made on the first
// read under the compiler's thread-safe once, then shared for the process.
#define ORV_KEPT_FONT(accessor, expression) \
  const Font& accessor() {                  \
    static const Font font = (expression);  \
    return font;                            \
  }

namespace UIFont {

ORV_KEPT_FONT(bodyLarge, BrandPreferredFont16Body())
ORV_KEPT_FONT(bodyMedium, BrandPreferredFont14Subheadline())
ORV_KEPT_FONT(bodySmall, BrandPreferredFont12Footnote())
ORV_KEPT_FONT(displayLarge, BrandFontRegular57LargeTitle())
ORV_KEPT_FONT(displayMedium, BrandFontRegular45LargeTitle())
ORV_KEPT_FONT(displaySmall, BrandFontRegular36LargeTitle())
ORV_KEPT_FONT(headlineLarge, BrandFontRegular32LargeTitle())
ORV_KEPT_FONT(headlineMedium, BrandFontRegular28Title1())
ORV_KEPT_FONT(headlineSmall, BrandFontRegular24Title2())
ORV_KEPT_FONT(labelLarge, BrandFontMedium14Subheadline())
ORV_KEPT_FONT(labelMedium, BrandPreferredFontMedium12Caption1())
ORV_KEPT_FONT(labelSmall, BrandPreferredFontMedium11Caption2())
ORV_KEPT_FONT(titleLarge, BrandFontRegular22Title2())
ORV_KEPT_FONT(titleMedium, BrandFontMedium16Headline())
ORV_KEPT_FONT(titleSmall, BrandFontMedium14SubheadlineB())
ORV_KEPT_FONT(dialogsTitle, BrandFontRegular24Title2())
ORV_KEPT_FONT(dialogsMessage, BrandPreferredFont14Subheadline())

namespace {

struct ClassProperty {
  const char* name;
  const Font& (*read)();
};

constexpr ClassProperty kClassProperties[] = {
    {"bodyLarge", bodyLarge},         {"bodyMedium", bodyMedium},     {"bodySmall", bodySmall},
    {"displayLarge", displayLarge},   {"displayMedium", displayMedium}, {"displaySmall", displaySmall},
    {"headlineLarge", headlineLarge}, {"headlineMedium", headlineMedium}, {"headlineSmall", headlineSmall},
    {"labelLarge", labelLarge},       {"labelMedium", labelMedium},   {"labelSmall", labelSmall},
    {"titleLarge", titleLarge},       {"titleMedium", titleMedium},   {"titleSmall", titleSmall},
    {"dialogsTitle", dialogsTitle},   {"dialogsMessage", dialogsMessage},
};

}  // namespace

std::optional<Font> classPropertyNamed(std::string_view name) {
  for (const ClassProperty& p : kClassProperties) {
    if (name == p.name) return p.read();
  }
  return std::nullopt;
}

const std::vector<std::string>& classPropertyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const ClassProperty& p : kClassProperties) out.emplace_back(p.name);
    return out;
  }();
  return names;
}

namespace Bold {
namespace {
Font scaledBoldSystemFont(double size, TextStyle style) {
  return FontMetrics::forTextStyle(style).scaledFont(Font::systemFont(size, FontWeight::Bold));
}
}  // namespace

ORV_KEPT_FONT(bodyLarge, scaledBoldSystemFont(16, TextStyle::Body))
ORV_KEPT_FONT(bodyMedium, scaledBoldSystemFont(14, TextStyle::Subheadline))
ORV_KEPT_FONT(bodySmall, scaledBoldSystemFont(12, TextStyle::Footnote))
ORV_KEPT_FONT(titleLarge, BrandScaledFontMedium22Title2())
}  // namespace Bold

namespace Static {
ORV_KEPT_FONT(bodyLarge, Font::systemFont(16, FontWeight::Regular))
ORV_KEPT_FONT(bodyMedium, Font::systemFont(14, FontWeight::Regular))
ORV_KEPT_FONT(bodySmall, Font::systemFont(12, FontWeight::Regular))
ORV_KEPT_FONT(titleLarge, ZintraSansRegular::fontOfSize(22))
ORV_KEPT_FONT(titleMedium, ZintraSansMedium::fontOfSize(16))
ORV_KEPT_FONT(titleSmall, ZintraSansMedium::fontOfSize(14))
ORV_KEPT_FONT(labelLarge, ZintraSansMedium::fontOfSize(14))
ORV_KEPT_FONT(labelMedium, Font::systemFont(12, FontWeight::Medium))
ORV_KEPT_FONT(labelSmall, Font::systemFont(11, FontWeight::Medium))
// The system face's digits all have one advance, so the plain medium system
// font already keeps a countdown's width steady.
ORV_KEPT_FONT(monospacedDigitMedium14, Font::systemFont(14, FontWeight::Medium))
ORV_KEPT_FONT(sansMedium36, ZintraSansMedium::fontOfSize(36))

namespace Bold {
ORV_KEPT_FONT(bodyMedium, Font::systemFont(14, FontWeight::Bold))
}  // namespace Bold
}  // namespace Static

namespace Deprecated {
ORV_KEPT_FONT(scaledSubheadline18, BrandFontRegular18Subheadline())
ORV_KEPT_FONT(fixedSansRegular18, ZintraSansRegular::fontOfSize(18))
}  // namespace Deprecated

}  // namespace UIFont

#undef ORV_KEPT_FONT
