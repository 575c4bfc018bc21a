#pragma once

#include <string>

// User-visible texts of the participant vocabulary, from the "OrvandaKit"
// string table; each is looked up once and kept for the life of the process.
namespace participant_strings {

// "%@ (Companion)".
const std::string& companionLabelFormat();
// "%@ using companion".
const std::string& companionAccessibilityLabelFormat();
const std::string& anUnverifiedCaller();
const std::string& theUnverifiedCaller();
const std::string& unverifiedCaller();
const std::string& unverifiedCallerCapitalized();

}  // namespace participant_strings
