#pragma once

// The dial-in number as an invitation shows it.

#include <string>
#include <string_view>

namespace orvandakit::strings {

// "(region) number", or "number (region)" when the user interface runs right
// to left, with the number in international format (as stored when it cannot
// be parsed), kept left to right by U+202A … U+202C and every space made a
// no-break space so that the line never breaks inside it.
std::string invitationDialInNumber(const std::string& pstnNumber, std::string_view region, bool rightToLeft);

}  // namespace orvandakit::strings
