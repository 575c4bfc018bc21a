#pragma once

// The title of a call made of its participants' names.

#include <string>
#include <vector>

namespace orvandakit::strings {

// One name alone; two to five names joined by the format for that many; more
// than five as the first five names and the number of the participants
// beyond them. Empty for no names.
std::string callTitle(const std::vector<std::string>& participantNames);

}  // namespace orvandakit::strings
