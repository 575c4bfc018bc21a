#include "orvandakit/Clients/Qem/CallingService/CallingSources.h"

#include <array>

#include "app/Logging/EUKLog.h"

namespace calling_service {

using Source = ConferenceIdentifier::Source;

Source sourceForStartUpEventCode(int64_t startUpEventCode) {
  switch (startUpEventCode) {
    case 1:
      return Source::qemMobileChatCallFrom1To1DirectMessage;
    case 2:
      return Source::qemMobileChatCallFromGroupDirectMessage;
    case 3:
      return Source::qemMobileCallFromPeopleSheet;
    case 4:
      return Source::rejoinCallFromCallLog;
    case 5:
      return Source::siriNewMeeting;
    case 6:
      return Source::intent;
    case 7:
      return Source::intent1P;
    default:
      EUK_LOG_ERROR("QEMCallingStartUpEventCode: Startup event code cannot be matched.");
      return Source::intent;
  }
}

Source sourceForMeetingCodeSource(int64_t hostSource) {
  // Indexed by host source - 2.
  static constexpr std::array<Source, 24> kSources = {
      Source::intent1P,
      Source::intentFromCalendar,
      Source::intentFromScholva,
      Source::rejoinCallFromCallLog,
      Source::landingPageManualCode,
      Source::landingPageEventList,
      Source::landingPageStartNewMeeting,
      Source::landingPageSignedOutJoinAMeeeting,
      Source::landingPageSignedOutStartANewMeeeting,
      Source::landingPageSignedOutOverviewJoinAMeeeting,
      Source::landingPageSignedOutOverviewEnterAMeetingCode,
      Source::landingPageSignedOutPricingJoin,
      Source::landingPageSignedOutGeneric,
      Source::rozuVidezaSearchSearchedContact,
      Source::qemMobileChatCallFromRoom,
      Source::intent,
      Source::intentFromConversationChip,
      Source::twinnelMobileScheduledMeetingList,
      Source::twinnelMobileRejoinMeeting,
      Source::twinnelMobileCreatedMeeting,
      Source::twinnelMobileStartNewMeeting,
      Source::manuallyEnteredCode,
      Source::notificationPeopleAreWaiting,
      Source::liveSharingNewSession,
  };
  if (hostSource < 2 || hostSource > 25) return Source::intent;
  return kSources[static_cast<size_t>(hostSource - 2)];
}

}  // namespace calling_service
