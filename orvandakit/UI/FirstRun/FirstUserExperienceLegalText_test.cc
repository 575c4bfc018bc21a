#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalText.h"

#include <gtest/gtest.h>

#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerTestSupport.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalTextView.h"
#include "platform/ui/text/Utf16.h"

namespace {

using platform::ui::AttributedString;
using platform::ui::TextRange;

const FirstUserExperienceLegalLinks kLinks{"https://p.example/terms", "https://s.example/summary?hl=de",
                                           "https://p.example/privacy"};

// The text of |range| and the link over it, for every run with a link.
std::vector<std::pair<std::string, std::string>> linkedRuns(const AttributedString& text) {
  std::vector<std::pair<std::string, std::string>> runs;
  text.enumerateAttributes(text.fullRange(), [&](const platform::ui::TextAttributes& attributes, TextRange range) {
    if (attributes.link) runs.emplace_back(text.substring(range), *attributes.link);
  });
  return runs;
}

TEST(FirstRunLegalTextTest, EachNameFoundBecomesItsLinkAndFontCoversTheWholeText) {
  struct Case {
    const char* name;
    FirstUserExperienceLegalTexts texts;
    std::vector<std::pair<std::string, std::string>> links;
  };
  const Case cases[] = {
      {"english",
       {"%1$@, %2$@ and %3$@", "Terms of Service", "Contract Summary", "Privacy Policy"},
       {{"Terms of Service", kLinks.terms},
        {"Contract Summary", kLinks.contractSummary},
        {"Privacy Policy", kLinks.privacy}}},
      // A translation that reorders and rewords: "Bedingungen" is not in the
      // sentence, so only the other two are links.
      {"reworded",
       {"Lies die %3$@ und die %2$@ sowie die Nutzungsbedingungen.", "Bedingungen der Nutzung", "Zusammenfassung",
        "Datenschutzerklärung"},
       {{"Datenschutzerklärung", kLinks.privacy}, {"Zusammenfassung", kLinks.contractSummary}}},
      // Characters of two UTF-16 units and combining marks before the names.
      {"astral and combining",
       {"\U0001F4DC e\u0301 %1$@ \U0001F512 %2$@ \u0915\u094D\u0937 %3$@", "T\u0308erms", "\U0001D4AEummary",
        "Privacy"},
       {{"T\u0308erms", kLinks.terms}, {"\U0001D4AEummary", kLinks.contractSummary}, {"Privacy", kLinks.privacy}}},
  };
  const auto font = platform::ui::Font::systemFont(13);
  const auto color = platform::ui::Color(0.1, 0.2, 0.3, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = FirstUserExperienceMakeLegalText(c.texts, kLinks, font, color);
    EXPECT_EQ(linkedRuns(text), c.links);
    EXPECT_EQ(text.length(), platform::ui::text::utf16Length(text.string()));
    text.enumerateAttributes(text.fullRange(), [&](const platform::ui::TextAttributes& attributes, TextRange) {
      EXPECT_EQ(attributes.font, font);
      EXPECT_EQ(attributes.foregroundColor, color);
    });
  }
}

TEST(FirstRunLegalTextTest, FormatFillsPositionalAndPlainArguments) {
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"%1$@, %2$@ and %3$@", "a, b and c"}, {"%3$@ %1$@", "c a"}, {"%@/%@", "a/b"},
      {"100%% %1$@", "100% a"},               {"%9$@|%0$@", "|"},  {"trailing %", "trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstUserExperienceFormat(c.format, {"a", "b", "c"}), c.expected) << c.format;
}

TEST(FirstRunLegalTextTest, LinksUseTheHostSettingsAndAQuerySafeLanguage) {
  const FirstUserExperienceLegalHosts defaults;
  SetFirstUserExperienceLegalHostsSetting({"legal.test:8443", "bad host/../x"});
  const auto hosts = FirstUserExperienceLegalHostsSetting();
  EXPECT_EQ(hosts.policiesHost, "legal.test:8443");
  EXPECT_EQ(hosts.staticContentHost, defaults.staticContentHost) << "a host with a path is refused";
  const auto links = FirstUserExperienceMakeLegalLinks(hosts, "pt-BR&x=<1>");
  EXPECT_EQ(links.terms, "https://legal.test:8443/terms");
  EXPECT_EQ(links.privacy, "https://legal.test:8443/privacy");
  EXPECT_EQ(links.contractSummary,
            "https://" + defaults.staticContentHost + "/policies/termssummary/vosk.pdf?hl=pt-BRx1");
  SetFirstUserExperienceLegalHostsSetting(defaults);
}

TEST(FirstRunLegalTextTest, HitTestFindsTheLinkUnderATapAndOpensItWhenAllowed) {
  auto view = std::make_shared<FirstUserExperienceLegalTextView>();
  const auto text = FirstUserExperienceMakeLegalText(
      {"%1$@, %2$@ and %3$@", "Terms of Service", "Contract Summary", "Privacy Policy"}, kLinks,
      platform::ui::Font::systemFont(13), platform::ui::Color(0, 0, 0, 1));
  view->setScrollEnabled(false);
  view->setAttributedText(text);
  view->setFrame({{0, 0}, {600, 60}});
  const auto inset = view->textContainerInset();
  const double y = inset.top + 6;
  EXPECT_EQ(view->linkAtPoint({inset.left + FirstUserExperienceLegalTextView::lineFragmentPadding + 3, y}), kLinks.terms);
  EXPECT_EQ(view->linkAtPoint({590, 55}), std::nullopt) << "off the text";
  std::vector<std::string> asked;
  EXPECT_FALSE(view->interactWithLinkAtPoint({inset.left + FirstUserExperienceLegalTextView::lineFragmentPadding + 3, y})) << "no delegate: nothing opens";
  view->setShouldInteractWithURL([&](const std::string& url) {
    asked.push_back(url);
    return true;
  });
  EXPECT_TRUE(view->interactWithLinkAtPoint({inset.left + FirstUserExperienceLegalTextView::lineFragmentPadding + 3, y}));
  EXPECT_EQ(asked, std::vector<std::string>{kLinks.terms});
}

}  // namespace
