#pragma once

// The PIN of a dial-in as an invitation shows it.

#include <string>
#include <string_view>

namespace orvandakit::strings {

// Only the digits 0 to 9 of |pin|, more than four of them in groups of three
// with a last group of two to four, separated by ordinary spaces, then "#",
// kept left to right by U+202A … U+202C.
std::string invitationPIN(std::string_view pin);

}  // namespace orvandakit::strings
