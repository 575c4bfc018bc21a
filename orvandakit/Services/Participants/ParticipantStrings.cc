#include "orvandakit/Services/Participants/ParticipantStrings.h"

#include "orvandakit/Common/Localization/LocalizedString.h"

namespace participant_strings {

using orvandakit::localizedString;

const std::string& companionLabelFormat() {
  static const std::string text = localizedString("Calling_Participants_companion", "%@ (Companion)");
  return text;
}

const std::string& companionAccessibilityLabelFormat() {
  static const std::string text =
      localizedString("Calling_Participants_companionA11yLabel", "%@ using companion");
  return text;
}

const std::string& anUnverifiedCaller() {
  static const std::string text = localizedString("PSTN_anUnverifiedCaller", "an unverified caller");
  return text;
}

const std::string& theUnverifiedCaller() {
  static const std::string text = localizedString("PSTN_theUnverifiedCaller", "the unverified caller");
  return text;
}

const std::string& unverifiedCaller() {
  static const std::string text = localizedString("PSTN_unverifiedCaller", "unverified caller");
  return text;
}

const std::string& unverifiedCallerCapitalized() {
  static const std::string text = localizedString("PSTN_unverifiedCallerCapitalized", "Unverified caller");
  return text;
}

}  // namespace participant_strings
