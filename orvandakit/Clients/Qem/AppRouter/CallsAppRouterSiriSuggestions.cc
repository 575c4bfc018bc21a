// The router's side of the meeting client's suggestions: a new meeting, the
// meeting-code entry, or a given meeting's link routed like any other.

#include "app/Logging/FrontEnd/LogMessage.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifierLinks.h"

namespace {

constexpr int32_t kImpressionSuggestionCreateMeeting = 5985;
constexpr int32_t kImpressionSuggestionUseMeetingCode = 5986;
constexpr int32_t kImpressionSuggestionJoinMeeting = 5987;

}  // namespace

bool CallsAppRouterGuestRegistrationServiceImpl::handleSiriSuggestion(const TUOSiriSuggestion& suggestion,
                                                                      const EUKAccountIDRef& targetAccountID) {
  std::optional<Error> error;
  EUKAccountIDRef account = defaultAccountID(error);
  if (account && targetAccountID && targetAccountID->identifier() != account->identifier()) {
    account = nullptr;
    error = MakeCallAppRouterError(CallAppRouterError::noAccount);
  }
  if (account) {
    switch (suggestion.kind) {
      case TUOSiriSuggestion::Kind::createMeeting:
        recordImpression(account, kImpressionSuggestionCreateMeeting);
        if (deps_.placeCall) {
          deps_.placeCall(account, std::make_shared<QEMNewMeetingResolveInfo>(),
                          std::make_shared<QEMCallingOptions>(1, 3, 5, 1));
        }
        break;
      case TUOSiriSuggestion::Kind::useMeetingCode:
        recordImpression(account, kImpressionSuggestionUseMeetingCode);
        if (deps_.presentMeetingCodeEntry) deps_.presentMeetingCodeEntry();
        break;
      case TUOSiriSuggestion::Kind::joinMeeting: {
        recordImpression(account, kImpressionSuggestionJoinMeeting);
        if (deps_.hosts.webHost.empty()) {
          error = MakeCallAppRouterError(CallAppRouterError::cannotRoute);
          break;
        }
        // The code comes from outside: encoded, it stays one path segment.
        const std::string url =
            "https://" + deps_.hosts.webHost + "/lookup/" + ConferenceIdentifierEncodedCode(suggestion.meetingCode);
        error = requestOpenURL(url, QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeSiriSuggestion), true);
        break;
      }
    }
  }
  if (!error) return true;
  orvandakit::Log::error([&] {
    return LogMessage{"Siri suggestion handle failed: ",
                      LogValue(error->localizedDescription(), DataClassification::serverKnownUserData)};
  });
  showSnackbar(orvandakit::localizedString("SiriSuggestions_handleActivityFailureMessage", "Unable to perform action"),
               QEMSnackbarCategoryNotice);
  return false;
}
