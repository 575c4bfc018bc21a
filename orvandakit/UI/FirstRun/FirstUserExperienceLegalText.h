#pragma once

// The first-run screen's legal line: one formatted sentence in which the
// names of the three legal documents are links. A translation that rewords
// a name leaves that name without a link; the others keep theirs.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/text/AttributedString.h"

// The hosts of the legal documents, settings of the program: the legal
// policies host (terms, privacy) and the static-content host (the contract
// summary). Only a plain host name (letters, digits, "-", "."; an optional
// port) is used; anything else falls back to the default, logged.
struct FirstUserExperienceLegalHosts {
  std::string policiesHost = "policies.zintra.com";
  std::string staticContentHost = "static.zintra.com";
};
FirstUserExperienceLegalHosts FirstUserExperienceLegalHostsSetting();
void SetFirstUserExperienceLegalHostsSetting(FirstUserExperienceLegalHosts hosts);
bool FirstUserExperienceIsPlainHost(const std::string& host);

struct FirstUserExperienceLegalTexts {
  // Three positional string arguments: terms, contract summary, privacy.
  std::string format;
  std::string termsOfService;
  std::string contractSummary;
  std::string privacyPolicy;
};
// The texts of the string table.
FirstUserExperienceLegalTexts FirstUserExperienceLocalizedLegalTexts();

// The user's preferred languages, most wanted first, from the environment
// (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG), as "de-AT" style tags.
std::vector<std::string> FirstUserExperiencePreferredLanguages();

struct FirstUserExperienceLegalLinks {
  std::string terms;
  std::string contractSummary;
  std::string privacy;
};
// |legalDocsLanguage| goes into the contract summary's "hl" query key.
FirstUserExperienceLegalLinks FirstUserExperienceMakeLegalLinks(const FirstUserExperienceLegalHosts& hosts,
                                                                const std::string& legalDocsLanguage);

// "%1$@" style positional and plain "%@" arguments; "%%" is a percent sign.
std::string FirstUserExperienceFormat(const std::string& format, const std::vector<std::string>& arguments);

// The formatted line with |font| and |color| over its full length and a link
// over the first occurrence of each document name.
platform::ui::AttributedString FirstUserExperienceMakeLegalText(const FirstUserExperienceLegalTexts& texts,
                                                                const FirstUserExperienceLegalLinks& links,
                                                                const platform::ui::Font& font,
                                                                const platform::ui::Color& color);
