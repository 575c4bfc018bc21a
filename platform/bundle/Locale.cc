#include "platform/bundle/Locale.h"

#include "platform/bundle/MainBundle.h"

namespace platform::bundle {

Locale Locale::fromTag(std::string_view tag) {
  Locale locale;
  std::string* parts[] = {&locale.language, &locale.country, &locale.variant};
  size_t index = 0;
  for (char c : tag) {
    if (c == '-' || c == '_') {
      // Everything after the country belongs to the variant.
      if (index < 2) {
        ++index;
        continue;
      }
    }
    parts[index]->push_back(c);
  }
  if (locale.language.empty()) locale.language = "en";
  return locale;
}

Locale Locale::current() { return fromTag(MainBundle::main().language().value_or("en")); }

}  // namespace platform::bundle
