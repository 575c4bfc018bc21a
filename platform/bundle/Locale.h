#pragma once

// The user's locale as the main bundle chose it: language, country, variant.

#include <string>
#include <string_view>

namespace platform::bundle {

struct Locale {
  std::string language;  // "de"; "en" when the bundle chose English
  std::string country;   // "DE", or empty
  std::string variant;   // rarely set, or empty

  // From a folder name such as "de-DE" or "sr-RS-latin" ("_" works as "-").
  static Locale fromTag(std::string_view tag);
  // The locale of the main bundle's language choice.
  static Locale current();

  bool operator==(const Locale&) const = default;
};

}  // namespace platform::bundle
