#pragma once

// The invitation to a newly created meeting: the text handed to other apps
// (pasted into mail and messages), the sheet's title and what its copy
// action copies.

#include <optional>
#include <string>

#include "orvandakit/Common/PSTN/PSTNDialInfo.h"

namespace zintra::rtc::meetings::v1 {
class MeetingSpace;
}  // namespace zintra::rtc::meetings::v1

namespace orvandakit::strings {

struct InvitationContext {
  // The dial-in chosen for the user's region; a meeting without one has none
  // or one with an empty number.
  std::optional<LocatrixPSTNInfo> dialIn;
  bool isBusinessAccount = false;
  // The user interface runs right to left.
  bool rightToLeft = false;
};

// One text, in this order: with a dial-in number and a link to more numbers,
// with a dial-in number alone, a business account's one-line link, or the
// consumer's link and meeting code.
std::string invitationText(const zintra::rtc::meetings::v1::MeetingSpace& space, const InvitationContext& context);

// The title of the share sheet: the joining-info title for a business
// account or a meeting with a dial-in number, the link title otherwise.
std::string shareSheetTitle(const InvitationContext& context);

struct InvitationCopy {
  std::string pasteboardText;
  std::string snackbar;
};

// A business account or a meeting with a dial-in number copies the
// invitation text ("Copied joining info"); otherwise the bare meeting link is
// copied ("Copied meeting link"). The share button always offers
// invitationText().
InvitationCopy invitationCopy(const zintra::rtc::meetings::v1::MeetingSpace& space, const InvitationContext& context);

}  // namespace orvandakit::strings
