#include "i18n/ICUConversions.h"

namespace i18n {

icu::Locale icu_asICULocale(const platform::bundle::Locale& locale) {
  auto part = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
  return icu::Locale(locale.language.empty() ? "en" : locale.language.c_str(), part(locale.country), part(locale.variant));
}

icu::UnicodeString icu_unicodeString(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string icu_stringWithUnicodeString(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace i18n
