#include "uikit/branding/BrandTypography.h"

#include "platform/ui/TraitCollection.h"
#include "uikit/branding/BrandFontUtilities.h"
#include "uikit/branding/ZintraFontLoader.h"

using platform::ui::Font;
using platform::ui::FontWeight::Medium;
using platform::ui::LegibilityWeight;
using platform::ui::TextStyle;
using platform::ui::TraitCollection;
using namespace uikit::branding;

namespace {

enum class Face { Regular, Medium, Bold };

Font fixedBrandFont(Face face, double size) {
  switch (face) {
    case Face::Regular: return ZintraSansRegular::fontOfSize(size);
    case Face::Medium: return ZintraSansMedium::fontOfSize(size);
    case Face::Bold: return ZintraSansBold::fontOfSize(size);
  }
  return Font::systemFont(size);
}

Font scaledBrandFont(Face face, double size, TextStyle style) {
  return platform::ui::FontMetrics::forTextStyle(style).scaledFont(fixedBrandFont(face, size));
}

bool boldTextOn() { return TraitCollection::current().legibilityWeight == LegibilityWeight::Bold; }

Face heavier(Face face) { return face == Face::Regular ? Face::Medium : Face::Bold; }

struct BrandToken {
  Face face;
  double size;
  TextStyle style;
};

Font brandToken(const BrandToken& t) { return scaledBrandFont(boldTextOn() ? heavier(t.face) : t.face, t.size, t.style); }

// The brand tokens, one row each.
constexpr BrandToken kRegular57LargeTitle{Face::Regular, 57, TextStyle::LargeTitle};
constexpr BrandToken kRegular45LargeTitle{Face::Regular, 45, TextStyle::LargeTitle};
constexpr BrandToken kRegular36LargeTitle{Face::Regular, 36, TextStyle::LargeTitle};
constexpr BrandToken kRegular32LargeTitle{Face::Regular, 32, TextStyle::LargeTitle};
constexpr BrandToken kRegular28Title1{Face::Regular, 28, TextStyle::Title1};
constexpr BrandToken kRegular24Title2{Face::Regular, 24, TextStyle::Title2};
constexpr BrandToken kMedium14Subheadline{Face::Medium, 14, TextStyle::Subheadline};
constexpr BrandToken kRegular22Title2{Face::Regular, 22, TextStyle::Title2};
constexpr BrandToken kMedium16Headline{Face::Medium, 16, TextStyle::Headline};
constexpr BrandToken kMedium17Headline{Face::Medium, 17, TextStyle::Headline};
constexpr BrandToken kRegular17Headline{Face::Regular, 17, TextStyle::Headline};
constexpr BrandToken kRegular18Subheadline{Face::Regular, 18, TextStyle::Subheadline};
constexpr BrandToken kMedium14Footnote{Face::Medium, 14, TextStyle::Footnote};
constexpr BrandToken kMedium16Subheadline{Face::Medium, 16, TextStyle::Subheadline};

}  // namespace

Font BrandFontRegular57LargeTitle() { return brandToken(kRegular57LargeTitle); }
Font BrandFontRegular45LargeTitle() { return brandToken(kRegular45LargeTitle); }
Font BrandFontRegular36LargeTitle() { return brandToken(kRegular36LargeTitle); }
Font BrandFontRegular32LargeTitle() { return brandToken(kRegular32LargeTitle); }
Font BrandFontRegular28Title1() { return brandToken(kRegular28Title1); }
Font BrandFontRegular24Title2() { return brandToken(kRegular24Title2); }
Font BrandFontMedium14Subheadline() { return brandToken(kMedium14Subheadline); }
Font BrandFontRegular22Title2() { return brandToken(kRegular22Title2); }
Font BrandFontMedium16Headline() { return brandToken(kMedium16Headline); }
Font BrandFontMedium14SubheadlineB() { return brandToken(kMedium14Subheadline); }
Font BrandFontMedium17Headline() { return brandToken(kMedium17Headline); }
Font BrandFontRegular17Headline() { return brandToken(kRegular17Headline); }
Font BrandFontRegular32LargeTitleB() { return brandToken(kRegular32LargeTitle); }
Font BrandFontMedium17HeadlineB() { return brandToken(kMedium17Headline); }
Font BrandFontRegular18Subheadline() { return brandToken(kRegular18Subheadline); }

Font BrandFontMedium14Footnote() { return brandToken(kMedium14Footnote); }
Font BrandFontMedium16Subheadline() { return brandToken(kMedium16Subheadline); }
Font BrandPreferredFont16Subheadline() { return vqdc_preferredFontWithDefaultSize(16, TextStyle::Subheadline); }
Font BrandPreferredFont14Footnote() { return vqdc_preferredFontWithDefaultSize(14, TextStyle::Footnote); }
Font BrandPreferredFontMedium16Subheadline() {
  return vqdc_preferredFontWithDefaultSize(16, TextStyle::Subheadline, Medium, false);
}
Font BrandPreferredFontMedium14Footnote() {
  return vqdc_preferredFontWithDefaultSize(14, TextStyle::Footnote, Medium, false);
}

Font BrandPreferredFont16Body() { return vqdc_preferredFontWithDefaultSize(16, TextStyle::Body); }
Font BrandPreferredFont14Subheadline() { return vqdc_preferredFontWithDefaultSize(14, TextStyle::Subheadline); }
Font BrandPreferredFont12Footnote() { return vqdc_preferredFontWithDefaultSize(12, TextStyle::Footnote); }
Font BrandPreferredFontMedium12Caption1() {
  return vqdc_preferredFontWithDefaultSize(12, TextStyle::Caption1, Medium, false);
}
Font BrandPreferredFontMedium11Caption2() {
  return vqdc_preferredFontWithDefaultSize(11, TextStyle::Caption2, Medium, false);
}
Font BrandPreferredFont17Body() { return vqdc_preferredFontWithDefaultSize(17, TextStyle::Body); }
Font BrandPreferredFont15Subheadline() { return vqdc_preferredFontWithDefaultSize(15, TextStyle::Subheadline); }
Font BrandPreferredFont17BodyB() { return vqdc_preferredFontWithDefaultSize(17, TextStyle::Body); }

Font BrandScaledFontRegular57LargeTitle() { return scaledBrandFont(Face::Regular, 57, TextStyle::LargeTitle); }
Font BrandScaledFontMedium57LargeTitle() { return scaledBrandFont(Face::Medium, 57, TextStyle::LargeTitle); }
Font BrandScaledFontRegular45LargeTitle() { return scaledBrandFont(Face::Regular, 45, TextStyle::LargeTitle); }
Font BrandScaledFontMedium45LargeTitle() { return scaledBrandFont(Face::Medium, 45, TextStyle::LargeTitle); }
Font BrandScaledFontRegular36LargeTitle() { return scaledBrandFont(Face::Regular, 36, TextStyle::LargeTitle); }
Font BrandScaledFontMedium36LargeTitle() { return scaledBrandFont(Face::Medium, 36, TextStyle::LargeTitle); }
Font BrandScaledFontRegular32LargeTitle() { return scaledBrandFont(Face::Regular, 32, TextStyle::LargeTitle); }
Font BrandScaledFontMedium32LargeTitle() { return scaledBrandFont(Face::Medium, 32, TextStyle::LargeTitle); }
Font BrandScaledFontRegular28Title1() { return scaledBrandFont(Face::Regular, 28, TextStyle::Title1); }
Font BrandScaledFontMedium28Title1() { return scaledBrandFont(Face::Medium, 28, TextStyle::Title1); }
Font BrandScaledFontRegular24Title2() { return scaledBrandFont(Face::Regular, 24, TextStyle::Title2); }
Font BrandScaledFontMedium24Title2() { return scaledBrandFont(Face::Medium, 24, TextStyle::Title2); }
Font BrandScaledFontRegular22Title2() { return scaledBrandFont(Face::Regular, 22, TextStyle::Title2); }
Font BrandScaledFontMedium22Title2() { return scaledBrandFont(Face::Medium, 22, TextStyle::Title2); }
Font BrandScaledFontRegular17Headline() { return scaledBrandFont(Face::Regular, 17, TextStyle::Headline); }
Font BrandScaledFontMedium17Headline() { return scaledBrandFont(Face::Medium, 17, TextStyle::Headline); }
Font BrandScaledFontBold17Headline() { return scaledBrandFont(Face::Bold, 17, TextStyle::Headline); }
Font BrandScaledFontMedium16Headline() { return scaledBrandFont(Face::Medium, 16, TextStyle::Headline); }
Font BrandScaledFontBold16Headline() { return scaledBrandFont(Face::Bold, 16, TextStyle::Headline); }
Font BrandScaledFontMedium14Subheadline() { return scaledBrandFont(Face::Medium, 14, TextStyle::Subheadline); }
Font BrandScaledFontBold14Subheadline() { return scaledBrandFont(Face::Bold, 14, TextStyle::Subheadline); }

Font BrandFontMedium14() { return fixedBrandFont(boldTextOn() ? Face::Bold : Face::Medium, 14); }
Font BrandSystemFontRegular14() { return Font::systemFont(14, platform::ui::FontWeight::Regular); }
