// The router's side of user activities: start-call intents from the
// system's list of recent calls, whose handle is the call id under which the
// call was recorded in the call history.

#include <cctype>

#include "app/Logging/FrontEnd/LogMessage.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "qem/Services/HostDependencies/QEMHostTabTypes.h"

namespace {

using orvandakit::Log;

constexpr const char* kStartCallIntent = "INStartCallIntent";
constexpr const char* kStartAudioCallIntent = "INStartAudioCallIntent";
constexpr const char* kStartVideoCallIntent = "INStartVideoCallIntent";
constexpr int64_t kCallCapabilityAudio = 1;
constexpr int64_t kSourceRejoinFromCallLog = 5;

// 8-4-4-4-12 hexadecimal digits; the canonical lower-case text.
std::optional<std::string> CanonicalUUID(const std::string& text) {
  if (text.size() != 36) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (dash ? c != '-' : !std::isxdigit(c)) return std::nullopt;
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

void showCouldNotCall(const std::shared_ptr<QEMSnackbarManager>& snackbars) {
  if (!snackbars) return;
  snackbars->showSnackbarForMessage(
      orvandakit::localizedString("Calling_Intents_failedToParse", "Couldn't make the call for some reason"),
      QEMSnackbarCategoryMeetingFailure);
}

}  // namespace

QEMAppRouterGuestRegistrationService::Claims CallsAppRouterGuestRegistrationServiceImpl::supportedIntentClasses()
    const {
  return {{kStartAudioCallIntent, QEMGuestAppIdentifierCalls},
          {kStartVideoCallIntent, QEMGuestAppIdentifierCalls},
          {kStartCallIntent, QEMGuestAppIdentifierCalls}};
}

std::optional<CallsAppRouterGuestRegistrationServiceImpl::CallRequest>
CallsAppRouterGuestRegistrationServiceImpl::parseCallIntent(const platform::app::Intent& intent) {
  std::optional<bool> isAudioCall;
  if (intent.className == kStartCallIntent) isAudioCall = intent.callCapability == kCallCapabilityAudio;
  if (intent.className == kStartAudioCallIntent) isAudioCall = true;
  if (intent.className == kStartVideoCallIntent) isAudioCall = false;
  if (!isAudioCall || intent.handles.empty() || intent.handles.front().empty()) {
    Log::error("CallsAppRouterGuestRegistrationService: No handle value provided.");
    return std::nullopt;
  }
  return CallRequest{intent.handles.front(), *isAudioCall};
}

std::optional<CallsAppRouterGuestRegistrationServiceImpl::CallRequest>
CallsAppRouterGuestRegistrationServiceImpl::parseCallActivity(const platform::app::UserActivity& activity) const {
  if (activity.interaction) return parseCallIntent(*activity.interaction);
  Log::error([&] {
    return LogMessage{"CallsAppRouterGuestRegistrationService: Received empty userActivity: ",
                      LogValue(activity.activityType, DataClassification::serverKnownUserData)};
  });
  return std::nullopt;
}

std::optional<CallsAppRouterCallHistoryEvent> CallsAppRouterGuestRegistrationServiceImpl::eventForHandle(
    const std::string& handleValue) const {
  const auto callID = CanonicalUUID(handleValue);
  if (!callID || !deps_.callHistoryEvent) return std::nullopt;
  return deps_.callHistoryEvent(*callID);
}

bool CallsAppRouterGuestRegistrationServiceImpl::canContinueUserActivity(const platform::app::UserActivity& activity) {
  if (deps_.siriSuggestion && deps_.siriSuggestion(activity)) return true;
  const auto request = parseCallActivity(activity);
  return request && eventForHandle(request->handleValue).has_value();
}

std::optional<std::string> CallsAppRouterGuestRegistrationServiceImpl::targetAccountForUserActivity(
    const platform::app::UserActivity& activity) {
  if (auto match = deps_.siriSuggestion ? deps_.siriSuggestion(activity) : std::nullopt; match && match->accountID) {
    return match->accountID->identifier();
  }
  const auto request = parseCallActivity(activity);
  if (!request) return std::nullopt;
  const auto event = eventForHandle(request->handleValue);
  if (!event || !event->account) return std::nullopt;
  return event->account->identifier();
}

bool CallsAppRouterGuestRegistrationServiceImpl::continueUserActivity(const platform::app::UserActivity& activity,
                                                                      RestorationHandler) {
  if (auto match = deps_.siriSuggestion ? deps_.siriSuggestion(activity) : std::nullopt) {
    // Taken whatever its outcome: a failure was shown to the user there.
    handleSiriSuggestion(match->suggestion, match->accountID);
    return true;
  }
  const auto request = parseCallActivity(activity);
  return request && startCall(request->handleValue, request->isAudioCall);
}

std::shared_ptr<const QEMCallingResolveInfo> CallsAppRouterGuestRegistrationServiceImpl::resolveInfoForCallHistoryURL(
    const std::string& url) const {
  const auto parsed = deps_.linkParser ? deps_.linkParser->parseURL(url) : std::nullopt;
  if (!parsed || !parsed->vosk.linkTarget || !parsed->vosk.meetingCode) return nullptr;
  const VoskParseResult& result = parsed->vosk;
  const LinkTarget& target = *result.linkTarget;
  if (!target.isDirectMeeting() && !std::holds_alternative<LinkTarget::VideoMeeting>(target.value)) return nullptr;
  return std::make_shared<QEMMeetingCodeResolveInfo>(*result.meetingCode, kSourceRejoinFromCallLog,
                                                     target.conversationID(), target.inviterTumoID(),
                                                     result.fromAlias, nullptr, result.startDate);
}

bool CallsAppRouterGuestRegistrationServiceImpl::startCall(const std::string& handleValue, bool isAudioCall) {
  std::optional<Error> error;
  const EUKAccountIDRef defaultAccount = defaultAccountID(error);
  if (!defaultAccount) {
    Log::info("CallsAppRouterGuestRegistrationService: No accounts available.");
    return false;
  }
  auto options = std::make_shared<QEMCallingOptions>(isAudioCall ? 2 : 1, 3, 4);
  const auto callID = CanonicalUUID(handleValue);
  const auto event = eventForHandle(handleValue);
  if (!callID || !event) {
    Log::error("CallsAppRouterGuestRegistrationService: Handle value did not parse correctly.");
    showCouldNotCall(deps_.snackbarManager);
    return false;
  }
  bool signedIn = false;
  if (event->account && deps_.activeAccountIDs) {
    for (const auto& active : deps_.activeAccountIDs()) {
      signedIn = signedIn || (active && active->identifier() == event->account->identifier());
    }
  }
  if (auto* meeting = std::get_if<CallsAppRouterCallHistoryEvent::Meeting>(&event->type)) {
    const EUKAccountIDRef account = signedIn ? event->account : defaultAccount;
    auto resolveInfo = resolveInfoForCallHistoryURL(meeting->url);
    if (!resolveInfo) {
      Log::info([&] {
        return LogMessage{"CallsAppRouterGuestRegistrationService: Unable to create resolve info for url ",
                          LogValue(meeting->url, DataClassification::serverKnownUserData)};
      });
      showCouldNotCall(deps_.snackbarManager);
      return false;
    }
    // The call id keeps the new call on the same call-history entry.
    if (deps_.placeCallWithID) {
      deps_.placeCallWithID(account, resolveInfo, options, *callID);
    } else if (deps_.placeCall) {
      deps_.placeCall(account, resolveInfo, options);
    }
    return true;
  }
  if (auto* direct = std::get_if<CallsAppRouterCallHistoryEvent::DirectedCall>(&event->type)) {
    const bool possible = deps_.directCallsPossible && deps_.directCallsPossible();
    if (!possible) {
      std::string message = orvandakit::localizedString(
          "Calling_useNewMeetingInstead",
          "You can't place this call from Recents. Tap \"%1$@\" and start an instant meeting instead.");
      if (const size_t at = message.find("%1$@"); at != std::string::npos) {
        message.replace(at, 4, orvandakit::localizedString("CallTab_startMeeting", "New meeting"));
      }
      if (deps_.snackbarManager) deps_.snackbarManager->showSnackbarForMessage(message, QEMSnackbarCategoryNotice);
      recordImpression(defaultAccount, 10097);
      return true;
    }
    if (!signedIn) {
      Log::info("CallsAppRouterGuestRegistrationService: Account not logged in.");
      if (deps_.snackbarManager) {
        deps_.snackbarManager->showSnackbarForMessage(
            orvandakit::localizedString("Calling_Intents_signInNeeded",
                                        "Sign in with the correct Zintra account and try again"),
            QEMSnackbarCategoryMeetingFailure);
      }
      return false;
    }
    if (deps_.resolveContacts && !direct->members.empty()) {
      auto self = shared_from_this();
      const EUKAccountIDRef account = event->account;
      const std::string conversationID = direct->conversationID;
      const std::string id = *callID;
      deps_.resolveContacts(
          account, direct->members,
          [self, account, options, conversationID, id](CallsAppRouterDependencies::Contacts contacts) {
            auto info = std::make_shared<QEMCallingContactResolveInfo>(std::move(contacts), conversationID);
            if (self->deps_.placeCallWithID) {
              self->deps_.placeCallWithID(account, info, options, id);
            } else if (self->deps_.placeCall) {
              self->deps_.placeCall(account, info, options);
            }
          },
          [](const std::string&) {});
    }
    return true;
  }
  Log::error("CallsAppRouterGuestRegistrationService: Unexpected call history event type");
  return false;
}
