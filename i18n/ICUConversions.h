#pragma once

// Conversions between our strings and locales and ICU's.

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

#include "platform/bundle/Locale.h"

namespace i18n {

// Language, country and variant; empty parts are left out.
icu::Locale icu_asICULocale(const platform::bundle::Locale& locale);
icu::UnicodeString icu_unicodeString(std::string_view utf8);
std::string icu_stringWithUnicodeString(const icu::UnicodeString& text);

}  // namespace i18n
