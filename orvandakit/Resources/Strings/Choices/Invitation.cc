#include "orvandakit/Resources/Strings/Choices/Invitation.h"

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Choices/DialInNumber.h"
#include "orvandakit/Resources/Strings/Choices/Pin.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace orvandakit::strings {
namespace {

bool hasDialInNumber(const InvitationContext& context) {
  return context.dialIn && !context.dialIn->pstnNumber.empty();
}

}  // namespace

std::string invitationText(const zintra::rtc::meetings::v1::MeetingSpace& space, const InvitationContext& context) {
  namespace Share = Strings::ShareNewMeeting;
  const std::string& link = space.meeting_url();
  if (hasDialInNumber(context)) {
    const LocatrixPSTNInfo& dialIn = *context.dialIn;
    const std::string number = invitationDialInNumber(dialIn.pstnNumber, dialIn.region, context.rightToLeft);
    const std::string pin = invitationPIN(dialIn.pin);
    if (!space.more_join_url().empty()) {
      return i18n::stringWithFormat(Share::pomrikShareText(), link, number, pin, space.more_join_url());
    }
    return i18n::stringWithFormat(Share::shareTextWithoutMorePhoneNumbers(), link, number, pin);
  }
  if (context.isBusinessAccount) return i18n::stringWithFormat(Share::pomrikShareTextNoPSTN(), link);
  return i18n::stringWithFormat(Share::consumerShareText(), link, space.meeting_code());
}

std::string shareSheetTitle(const InvitationContext& context) {
  namespace Share = Strings::ShareNewMeeting;
  return context.isBusinessAccount || hasDialInNumber(context) ? Share::titlePomrik() : Share::title();
}

InvitationCopy invitationCopy(const zintra::rtc::meetings::v1::MeetingSpace& space, const InvitationContext& context) {
  namespace Share = Strings::ShareNewMeeting;
  if (context.isBusinessAccount || hasDialInNumber(context)) {
    return {invitationText(space, context), Share::copiedJoiningInfo()};
  }
  return {space.meeting_url(), Share::copiedMeetingLink()};
}

}  // namespace orvandakit::strings
