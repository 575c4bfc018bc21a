#include "orvandakit/Resources/Strings/Choices/CreatedAgo.h"

#include <cstdint>
#include <vector>

#include "i18n/ICUMessageFormat.h"
#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {

std::string createdAgoText(std::chrono::seconds sinceCreation, std::string_view createdAtShortTime) {
  namespace Rejoinable = Strings::RejoinableMeetings;
  using std::chrono::minutes;
  if (sinceCreation < minutes(1)) return Rejoinable::meetingCreatedText();
  if (sinceCreation <= minutes(30)) {
    const int64_t wholeMinutes = std::chrono::duration_cast<minutes>(sinceCreation).count();
    return i18n::ICUMessageFormat::localizedStringWithFormat(Rejoinable::meetingCreatedAgoText(),
                                                             std::vector<i18n::ICUArgument>{wholeMinutes});
  }
  return i18n::stringWithFormat(Rejoinable::meetingCreatedAtText(), std::string(createdAtShortTime));
}

std::string rejoinableMeetingSubtitle(std::optional<std::string_view> leftAtShortTime,
                                      std::string_view joinedAtShortTime) {
  namespace Rejoinable = Strings::RejoinableMeetings;
  if (leftAtShortTime) return i18n::stringWithFormat(Rejoinable::meetingLeftAtText(), std::string(*leftAtShortTime));
  return i18n::stringWithFormat(Rejoinable::meetingJoinedAtText(), std::string(joinedAtShortTime));
}

}  // namespace orvandakit::strings
