#pragma once

// The name a screen shows for a caption language.

#include <string>

namespace orvandakit::strings {

// |value| is a number of the supported-caption-language enumeration of the
// media-session front end. Each language is named by its entry of the
// language-picker family, except that Hindi (India) is named like Hindi and
// that "unspecified" and any number the enumeration does not know are the
// fixed word "Unspecified" in every language.
std::string captionLanguageName(int value);

}  // namespace orvandakit::strings
