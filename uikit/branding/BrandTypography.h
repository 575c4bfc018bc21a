#pragma once

// The brand typography tokens: functions without arguments, each returning
// the font of one typographic role. Brand tokens are the brand sans family
// scaled for a text style, one face heavier while Bold Text is on (read from
// the current trait collection on every call); system tokens are the system
// font scaled for a style; two fixed-size fonts do not scale.

#include "platform/ui/Font.h"

// Brand tokens (scaled; Regular becomes Medium and Medium becomes Bold with
// Bold Text on).
platform::ui::Font BrandFontRegular57LargeTitle();  // displayLarge
platform::ui::Font BrandFontRegular45LargeTitle();  // displayMedium
platform::ui::Font BrandFontRegular36LargeTitle();  // displaySmall
platform::ui::Font BrandFontRegular32LargeTitle();  // headlineLarge
platform::ui::Font BrandFontRegular28Title1();      // headlineMedium
platform::ui::Font BrandFontRegular24Title2();      // headlineSmall
platform::ui::Font BrandFontMedium14Subheadline();  // labelLarge
platform::ui::Font BrandFontRegular22Title2();      // titleLarge
platform::ui::Font BrandFontMedium16Headline();     // titleMedium
platform::ui::Font BrandFontMedium14SubheadlineB();  // titleSmall
platform::ui::Font BrandFontMedium17Headline();
platform::ui::Font BrandFontRegular17Headline();
platform::ui::Font BrandFontRegular32LargeTitleB();
platform::ui::Font BrandFontMedium17HeadlineB();
platform::ui::Font BrandFontRegular18Subheadline();

// System tokens (scaled, no Bold Text switch).
platform::ui::Font BrandPreferredFont16Body();          // bodyLarge
platform::ui::Font BrandPreferredFont14Subheadline();   // bodyMedium
platform::ui::Font BrandPreferredFont12Footnote();      // bodySmall
platform::ui::Font BrandPreferredFontMedium12Caption1();  // labelMedium
platform::ui::Font BrandPreferredFontMedium11Caption2();  // labelSmall
platform::ui::Font BrandPreferredFont17Body();
platform::ui::Font BrandPreferredFont15Subheadline();
platform::ui::Font BrandPreferredFont17BodyB();

// Scaled brand fonts of one fixed weight.
platform::ui::Font BrandScaledFontRegular57LargeTitle();
platform::ui::Font BrandScaledFontMedium57LargeTitle();
platform::ui::Font BrandScaledFontRegular45LargeTitle();
platform::ui::Font BrandScaledFontMedium45LargeTitle();
platform::ui::Font BrandScaledFontRegular36LargeTitle();
platform::ui::Font BrandScaledFontMedium36LargeTitle();
platform::ui::Font BrandScaledFontRegular32LargeTitle();
platform::ui::Font BrandScaledFontMedium32LargeTitle();
platform::ui::Font BrandScaledFontRegular28Title1();
platform::ui::Font BrandScaledFontMedium28Title1();
platform::ui::Font BrandScaledFontRegular24Title2();
platform::ui::Font BrandScaledFontMedium24Title2();
platform::ui::Font BrandScaledFontRegular22Title2();
platform::ui::Font BrandScaledFontMedium22Title2();
platform::ui::Font BrandScaledFontRegular17Headline();
platform::ui::Font BrandScaledFontMedium17Headline();
platform::ui::Font BrandScaledFontBold17Headline();
platform::ui::Font BrandScaledFontMedium16Headline();
platform::ui::Font BrandScaledFontBold16Headline();
platform::ui::Font BrandScaledFontMedium14Subheadline();
platform::ui::Font BrandScaledFontBold14Subheadline();

// Font tokens of the controls: button titles, snackbar messages, labels.
platform::ui::Font BrandFontMedium14Footnote();     // Bold with Bold Text on
platform::ui::Font BrandFontMedium16Subheadline();  // Bold with Bold Text on
platform::ui::Font BrandPreferredFont16Subheadline();
platform::ui::Font BrandPreferredFont14Footnote();
platform::ui::Font BrandPreferredFontMedium16Subheadline();
platform::ui::Font BrandPreferredFontMedium14Footnote();
// BrandPreferredFont12Footnote and BrandPreferredFontMedium11Caption2 above
// serve the controls too.

// Fixed sizes.
platform::ui::Font BrandFontMedium14();  // Bold with Bold Text on
platform::ui::Font BrandSystemFontRegular14();
