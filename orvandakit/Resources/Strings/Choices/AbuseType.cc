#include "orvandakit/Resources/Strings/Choices/AbuseType.h"

#include <iterator>

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {

std::string abuseTypeTitle(int value) {
  namespace Types = Strings::AbuseReporting::AbuseTypes;
  using Text = std::string (*)();
  static constexpr Text kTypes[] = {&Types::spam,   &Types::fraud,    &Types::malware,          &Types::harassment,
                                    &Types::sexual, &Types::violence, &Types::childEndangerment, &Types::other};
  if (value >= 1 && value <= static_cast<int>(std::size(kTypes))) return kTypes[value - 1]();
  return Strings::AbuseReporting::abuseType();
}

LinkedText abuseReportInformation(bool afterRemovingParticipant, bool offersVideoClip) {
  namespace Abuse = Strings::AbuseReporting;
  const std::string link = Abuse::abuseVideoRecordingLearnMore();
  LinkedText result;
  if (offersVideoClip) {
    result.text = i18n::stringWithFormat(afterRemovingParticipant
                                             ? Abuse::ejectAndReportAbuseWithRecordingInfoWithoutMeetingContent()
                                             : Abuse::reportAbuseWithRecordingInfoWithoutMeetingContent(),
                                         link);
  } else if (afterRemovingParticipant) {
    result.text = i18n::stringWithFormat(Abuse::ejectAndReportAbuseWithoutMeetingContent(), link);
  } else {
    result.text = i18n::stringWithFormat(Abuse::reportAbuseInformationWithoutMeetingContent(), Abuse::submit(), link);
  }
  // The link is the filled-in link text; a translation may place it anywhere,
  // so the last occurrence is taken (the submit title could repeat words).
  const size_t at = link.empty() ? std::string::npos : result.text.rfind(link);
  if (at != std::string::npos) {
    result.linkOffset = at;
    result.linkLength = link.size();
  }
  return result;
}

}  // namespace orvandakit::strings
