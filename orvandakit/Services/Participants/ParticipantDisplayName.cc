#include "orvandakit/Services/Participants/ParticipantDisplayName.h"

#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/Participants/AccessibilityText.h"
#include "orvandakit/Services/Participants/ParticipantStrings.h"

namespace {

std::string anonymousCallerText(std::optional<ParticipantDisplayName::AnonymousCallerFormat> format) {
  using Format = ParticipantDisplayName::AnonymousCallerFormat;
  if (!format) return "";
  switch (*format) {
    case Format::an: return participant_strings::anUnverifiedCaller();
    case Format::the: return participant_strings::theUnverifiedCaller();
    case Format::capitalized: return participant_strings::unverifiedCallerCapitalized();
    case Format::general: return participant_strings::unverifiedCaller();
  }
  return "";
}

}  // namespace

std::string ParticipantDisplayName::text(std::optional<AnonymousCallerFormat> anonymousCallerFormat,
                                         bool isCompanion) const {
  if (auto* name = std::get_if<ParticipantName>(&type_)) {
    if (!isCompanion) return name->name;
    return orvandakit::formatLocalized(participant_strings::companionLabelFormat(), name->name);
  }
  if (auto* phone = std::get_if<PhoneNumber>(&type_)) {
    return accessibility_text::wrappedInLeftToRightEmbedding(phone->number);
  }
  return anonymousCallerText(anonymousCallerFormat);
}

std::string ParticipantDisplayName::accessibilityText(bool isCompanion) const {
  if (auto* name = std::get_if<ParticipantName>(&type_)) {
    if (!isCompanion) return name->name;
    return orvandakit::formatLocalized(participant_strings::companionAccessibilityLabelFormat(),
                                                   name->name);
  }
  if (std::holds_alternative<PhoneNumber>(type_)) {
    return accessibility_text::phoneNumberForScreenReader(text(std::nullopt, false));
  }
  return text(AnonymousCallerFormat::capitalized, false);
}
