#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalText.h"

#include <cstdlib>
#include <mutex>

#include "orvandakit/Common/Locale/EUKLocale.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "platform/bundle/LanguageChoice.h"
#include "platform/ui/text/Utf16.h"

namespace {

std::mutex& hostsMutex() {
  static std::mutex mutex;
  return mutex;
}
FirstUserExperienceLegalHosts& hostsSetting() {
  static FirstUserExperienceLegalHosts hosts;
  return hosts;
}

// Letters, digits and "-" only: the language tag goes into a query as is.
std::string queryValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') out += c;
  }
  return out.empty() ? "en" : out;
}

// "de_AT.UTF-8@euro" -> "de-AT"; none for "C", "POSIX" and unsafe names.
std::optional<std::string> languageTag(std::string value) {
  value = value.substr(0, value.find_first_of(".@"));
  if (value.empty() || value == "C" || value == "POSIX" || !platform::bundle::isSafeLanguageName(value)) {
    return std::nullopt;
  }
  for (char& c : value) {
    if (c == '_') c = '-';
  }
  return value;
}

}  // namespace

FirstUserExperienceLegalHosts FirstUserExperienceLegalHostsSetting() {
  std::lock_guard lock(hostsMutex());
  return hostsSetting();
}

void SetFirstUserExperienceLegalHostsSetting(FirstUserExperienceLegalHosts hosts) {
  const FirstUserExperienceLegalHosts defaults;
  for (auto [host, fallback] : {std::pair{&hosts.policiesHost, &defaults.policiesHost},
                                std::pair{&hosts.staticContentHost, &defaults.staticContentHost}}) {
    if (!FirstUserExperienceIsPlainHost(*host)) {
      orvandakit::Log::error("FirstUserExperience: the legal host setting is not a host name; using the default.");
      *host = *fallback;
    }
  }
  std::lock_guard lock(hostsMutex());
  hostsSetting() = std::move(hosts);
}

bool FirstUserExperienceIsPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  const auto colon = host.find(':');
  for (size_t i = 0; i < host.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(host[i]);
    if (i > colon) {
      if (!std::isdigit(c)) return false;
    } else if (i < colon && !std::isalnum(c) && c != '-' && c != '.') {
      return false;
    }
  }
  return colon == std::string::npos || (colon > 0 && colon + 1 < host.size() && host.size() - colon <= 6);
}

FirstUserExperienceLegalTexts FirstUserExperienceLocalizedLegalTexts() {
  return {Strings::FirstUserExperience::legalWithContractSummary(), Strings::FirstUserExperience::tos(),
          Strings::FirstUserExperience::contractSummary(), Strings::FirstUserExperience::privacy()};
}

std::vector<std::string> FirstUserExperiencePreferredLanguages() {
  std::vector<std::string> languages;
  auto add = [&](const std::string& value) {
    if (auto tag = languageTag(value)) languages.push_back(*tag);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string rest = list;
    for (size_t start = 0; start <= rest.size();) {
      const size_t end = std::min(rest.find(':', start), rest.size());
      add(rest.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name)) add(value);
  }
  return languages;
}

FirstUserExperienceLegalLinks FirstUserExperienceMakeLegalLinks(const FirstUserExperienceLegalHosts& hosts,
                                                                const std::string& legalDocsLanguage) {
  return {"https://" + hosts.policiesHost + "/terms",
          "https://" + hosts.staticContentHost + "/policies/termssummary/vosk.pdf?hl=" + queryValue(legalDocsLanguage),
          "https://" + hosts.policiesHost + "/privacy"};
}

std::string FirstUserExperienceFormat(const std::string& format, const std::vector<std::string>& arguments) {
  std::string out;
  size_t nextPlain = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (format[i + 1] == '@') {
      if (nextPlain < arguments.size()) out += arguments[nextPlain];
      ++nextPlain;
      ++i;
      continue;
    }
    // "%N$@"
    size_t j = i + 1;
    size_t index = 0;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && index < 100) {
      index = index * 10 + static_cast<size_t>(format[j] - '0');
      ++j;
    }
    if (j + 1 < format.size() && j > i + 1 && format[j] == '$' && format[j + 1] == '@') {
      if (index >= 1 && index <= arguments.size()) out += arguments[index - 1];
      i = j + 1;
      continue;
    }
    out += format[i];
  }
  return out;
}

platform::ui::AttributedString FirstUserExperienceMakeLegalText(const FirstUserExperienceLegalTexts& texts,
                                                                const FirstUserExperienceLegalLinks& links,
                                                                const platform::ui::Font& font,
                                                                const platform::ui::Color& color) {
  const std::string formatted =
      FirstUserExperienceFormat(texts.format, {texts.termsOfService, texts.contractSummary, texts.privacyPolicy});
  platform::ui::MutableAttributedString text{platform::ui::AttributedString(formatted)};
  platform::ui::TextAttributes whole;
  whole.font = font;
  whole.foregroundColor = color;
  text.addAttributes(whole, text.fullRange());
  for (const auto& [name, url] : {std::pair{&texts.termsOfService, &links.terms},
                                  std::pair{&texts.contractSummary, &links.contractSummary},
                                  std::pair{&texts.privacyPolicy, &links.privacy}}) {
    if (name->empty()) continue;
    const size_t byteOffset = formatted.find(*name);
    if (byteOffset == std::string::npos) continue;
    // Ranges count UTF-16 units, so characters outside the basic plane and
    // combining marks before the name shift it correctly.
    const size_t location = platform::ui::text::utf16Length(std::string_view(formatted).substr(0, byteOffset));
    const size_t length = platform::ui::text::utf16Length(*name);
    platform::ui::TextAttributes link;
    link.link = *url;
    text.addAttributes(link, {location, length});
  }
  return text;
}
