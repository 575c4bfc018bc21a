#include "orvandakit/Resources/Strings/Choices/SiriSuggestion.h"

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {

SiriSuggestionTexts siriSuggestionTexts(SiriSuggestionKind kind, std::string_view accountEmail,
                                        std::string_view meetingNickname) {
  namespace Siri = Strings::SiriSuggestions;
  const std::string email(accountEmail);
  switch (kind) {
    case SiriSuggestionKind::startMeeting:
      return {Siri::startMeetingTitle(), i18n::stringWithFormat(Siri::startMeetingSubtitleFormat(), email)};
    case SiriSuggestionKind::useMeetingCode:
      return {Siri::useMeetingCodeTitle(), i18n::stringWithFormat(Siri::useMeetingCodeSubtitleFormat(), email)};
    case SiriSuggestionKind::joinMeeting:
      break;
  }
  return {i18n::stringWithFormat(Siri::joinMeetingTitleFormat(), std::string(meetingNickname)),
          i18n::stringWithFormat(Siri::joinMeetingSubtitleFormat(), email)};
}

}  // namespace orvandakit::strings
