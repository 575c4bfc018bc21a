#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"

#include <cctype>
#include <utility>

#include "app/Logging/FrontEnd/LogMessage.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Services/LinkParser/Entities/URLParts.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifierLinks.h"
#include "qem/Services/Calling/Entities/QEMCallingUtmParameter.h"
#include "qem/Services/HostDependencies/QEMHostTabTypes.h"

namespace {

using orvandakit::Log;

constexpr int64_t kMeetingGuestTab = 3;
constexpr int64_t kImpressionZvoskLink = 6990;
constexpr int64_t kImpressionDirectGreenroom = 9805;
constexpr int64_t kImpressionDirectGreenroomFromDirectLink = 9806;
constexpr int64_t kClientIDLink = 2;
constexpr int64_t kCallTypeVideo = 1;
constexpr int64_t kCallTypeAudio = 2;
constexpr int64_t kTransitionAnimated = 1;
constexpr int64_t kTransitionNotAnimated = 2;

LogInterpolatedValue UserData(const std::string& value) {
  return LogValue(value, DataClassification::serverKnownUserData);
}

bool IsFirstPartySource(const VoskParseResult& result) {
  return result.linkSource &&
         (result.linkSource->type() == QEMLinkSourceTypeExternalWithHashedUserID ||
          result.linkSource->type() == QEMLinkSourceTypeInApp);
}

}  // namespace

CallsAppRouterGuestRegistrationServiceImpl::CallsAppRouterGuestRegistrationServiceImpl(
    CallsAppRouterDependencies deps)
    : deps_(std::move(deps)) {}

QEMAppRouterGuestRegistrationService::Claims CallsAppRouterGuestRegistrationServiceImpl::supportedURLs() const {
  Claims claims;
  auto claim = [&](const std::string& host) {
    if (!host.empty()) claims[LowerASCII(host) + "/"] = QEMGuestAppIdentifierCalls;
  };
  claim(deps_.hosts.webHost);
  for (const auto& host : deps_.hosts.dialInHosts) claim(host);
  for (const auto& host : deps_.hosts.cseSignInHosts) claim(host);
  return claims;
}

QEMAppRouterGuestRegistrationService::Claims CallsAppRouterGuestRegistrationServiceImpl::supportedSchemes() const {
  return {{"zvosk", QEMGuestAppIdentifierCalls}};
}

bool CallsAppRouterGuestRegistrationServiceImpl::requestOpenURL(const platform::app::URL& url,
                                                                const QEMLinkSource& linkSource,
                                                                std::optional<Error>& error) {
  auto failure = requestOpenURL(url.absoluteString, linkSource, true);
  if (!failure) return true;
  Log::error([&] {
    return LogMessage{"CallsAppRouterGuestRegistrationService: Could not route URL ", UserData(url.absoluteString),
                      ", error code ", LogValue(failure->code(), "%ld")};
  });
  error = std::move(failure);
  return false;
}

std::optional<Error> CallsAppRouterGuestRegistrationServiceImpl::requestOpenURL(const std::string& url,
                                                                                const QEMLinkSource& linkSource,
                                                                                bool allowsRedirect) {
  std::optional<Error> error;
  if (maybeHandleClientSideEncryptionLink(url, error)) return std::nullopt;
  if (error) return error;

  std::optional<LinkParseResult> parsed = deps_.linkParser ? deps_.linkParser->parseURL(url) : std::nullopt;
  if (!parsed || !parsed->vosk.linkTarget) return MakeCallAppRouterError(CallAppRouterError::cannotRoute);
  VoskParseResult result = parsed->vosk;
  const LinkTarget target = *result.linkTarget;

  const auto parts = SplitURL(url);
  if (parts && parts->scheme == "zvosk") {
    std::optional<Error> accountError;
    // A link without an account still goes on; only the impression is lost.
    if (auto account = accountForResult(result, accountError)) recordImpression(account, kImpressionZvoskLink);
  }
  result.linkSource = linkSource;
  if (!target.isDirectMeeting() && deps_.switchToTab) deps_.switchToTab(kMeetingGuestTab);

  if (auto* direct = std::get_if<LinkTarget::DirectMeeting>(&target.value)) {
    if (direct->joinFlow == DirectCallJoinFlow::openGreenroom) {
      auto account = accountForResult(result, error);
      if (!account) return error;
      recordImpression(account, direct->didOpenDirectCallingLink ? kImpressionDirectGreenroomFromDirectLink
                                                                 : kImpressionDirectGreenroom);
      return handleCallsTabGreenroomTarget(result);
    }
    return handleDirectMeeting(*direct, result);
  }
  if (auto* redirect = std::get_if<LinkTarget::Redirect>(&target.value)) {
    return handleRedirect(redirect->dest, result, linkSource, allowsRedirect);
  }
  if (std::holds_alternative<LinkTarget::CallsTab>(target.value)) {
    if (deps_.showCallsTab) deps_.showCallsTab();
    return std::nullopt;
  }
  if (std::holds_alternative<LinkTarget::VideoMeeting>(target.value)) return handleCallsTabGreenroomTarget(result);
  // Live sharing and dial-in numbers need services this build does not have.
  Log::error("CallsAppRouterGuestRegistrationService: link target not available in this build.");
  return MakeCallAppRouterError(CallAppRouterError::cannotRoute);
}

bool CallsAppRouterGuestRegistrationServiceImpl::maybeHandleClientSideEncryptionLink(const std::string& url,
                                                                                     std::optional<Error>& error) {
  const auto parts = SplitURL(url);
  if (!parts || parts->host.empty()) return false;
  bool isSignInHost = false;
  // Exact comparison: a host written differently is no sign-in redirect.
  for (const auto& host : deps_.hosts.cseSignInHosts) isSignInHost = isSignInHost || host == parts->host;
  if (!isSignInHost) return false;
  if (deps_.resumeSignInFlow && deps_.resumeSignInFlow(url)) {
    Log::info("Handled CSE url.");
    return true;
  }
  Log::error("Unable to handle CSE url.");
  error = MakeCallAppRouterError(CallAppRouterError::cannotRoute);
  return false;
}

EUKAccountIDRef CallsAppRouterGuestRegistrationServiceImpl::defaultAccountID(std::optional<Error>& error) const {
  if (deps_.foregroundAccountIDs) {
    const auto foreground = deps_.foregroundAccountIDs();
    if (!foreground.empty() && foreground.front()) return foreground.front();
  }
  if (deps_.activeAccountIDs) {
    for (const auto& account : deps_.activeAccountIDs()) {
      if (account && account->isTumoAccountID()) return account;
    }
  }
  error = MakeCallAppRouterError(CallAppRouterError::noAccount);
  return nullptr;
}

EUKAccountIDRef CallsAppRouterGuestRegistrationServiceImpl::accountForResult(const VoskParseResult& result,
                                                                             std::optional<Error>& error) const {
  if (result.hashedUserID && deps_.accountForHashedUserID) {
    if (auto account = deps_.accountForHashedUserID(*result.hashedUserID)) return account;
  }
  return defaultAccountID(error);
}

std::optional<std::string> CallsAppRouterGuestRegistrationServiceImpl::fallbackLink(const std::string& webHost,
                                                                                    const VoskParseResult& result) {
  if (!result.meetingCode || webHost.empty()) return std::nullopt;
  // The code is outside input: encoded, it can only ever be one path segment.
  return "https://" + webHost + (result.fromAlias ? "/lookup/" : "/") + ConferenceIdentifierEncodedCode(*result.meetingCode);
}

int64_t CallsAppRouterGuestRegistrationServiceImpl::meetingCodeSource(const VoskParseResult& result) {
  static const std::pair<const char*, int64_t> kIntentSources[] = {
      {"133", 3},  {"179", 4},  {"185", 6},  {"186", 7},  {"187", 8},  {"188", 9},  {"189", 10},
      {"190", 11}, {"191", 12}, {"192", 13}, {"193", 14}, {"226", 18}, {"256", 24},
  };
  if (result.intentSource) {
    for (const auto& [intent, source] : kIntentSources) {
      if (*result.intentSource == intent) return source;
    }
  }
  return IsFirstPartySource(result) ? 2 : 1;
}

int64_t CallsAppRouterGuestRegistrationServiceImpl::startupEventCode(const VoskParseResult& result) {
  return IsFirstPartySource(result) ? 7 : 6;
}

std::optional<Error> CallsAppRouterGuestRegistrationServiceImpl::handleCallsTabGreenroomTarget(
    const VoskParseResult& result) {
  if (!result.meetingCode) return MakeCallAppRouterError(CallAppRouterError::noMeetingCode);
  std::optional<Error> error;
  auto account = accountForResult(result, error);
  if (!account) return error;
  auto options = std::make_shared<QEMCallingOptions>(kCallTypeVideo, kClientIDLink, startupEventCode(result),
                                                     result.isTransitionAnimated ? kTransitionAnimated
                                                                                 : kTransitionNotAnimated);
  const LinkTarget target = result.linkTarget.value_or(LinkTarget{LinkTarget::VideoMeeting{}});
  auto utm = std::make_shared<QEMCallingUtmParameter>();
  utm->setUtmSource(result.utmSource);
  utm->setUtmMedium(result.utmMedium);
  utm->setUtmCampaign(result.utmCampaign);
  utm->setUtmTerm(result.utmTerm);
  utm->setUtmContent(result.utmContent);
  auto resolveInfo = std::make_shared<QEMMeetingCodeResolveInfo>(
      *result.meetingCode, meetingCodeSource(result), target.conversationID(), target.inviterTumoID(),
      result.fromAlias, utm, result.startDate);
  Log::info([&] {
    return LogMessage{"CallsAppRouterGuestRegistrationService: Joining meeting ", UserData(*result.meetingCode)};
  });
  if (deps_.placeCall) deps_.placeCall(account, resolveInfo, options);
  return std::nullopt;
}

std::optional<Error> CallsAppRouterGuestRegistrationServiceImpl::handleDirectMeeting(
    const LinkTarget::DirectMeeting& target, const VoskParseResult& result) {
  std::optional<Error> error;
  auto account = accountForResult(result, error);
  if (!account) return error;
  // A call link from outside could ring someone without the user meaning
  // to: ask first, and only the alert's call action places the call.
  if (result.linkSource && result.linkSource->type() == QEMLinkSourceTypeExternal) {
    if (!deps_.confirmCall) {
      Log::error("CallsAppRouterGuestRegistrationService: No way to confirm a direct call from outside.");
      return MakeCallAppRouterError(CallAppRouterError::cannotRoute);
    }
    std::weak_ptr<CallsAppRouterGuestRegistrationServiceImpl> weakSelf = weak_from_this();
    deps_.confirmCall(orvandakit::localizedString("Calling_confirmDirectCallMessage", "Start this call?"),
                      orvandakit::localizedString("Calling_confirmDirectCallAction", "Call"),
                      orvandakit::localizedString("cancel", "Cancel"), [weakSelf, account, target, result] {
                        if (auto self = weakSelf.lock()) self->placeDirectCall(account, target, result);
                      });
    return std::nullopt;
  }
  placeDirectCall(account, target, result);
  return std::nullopt;
}

void CallsAppRouterGuestRegistrationServiceImpl::placeDirectCall(const EUKAccountIDRef& account,
                                                                 const LinkTarget::DirectMeeting& target,
                                                                 const VoskParseResult& result) {
  if (!deps_.resolveContacts) {
    Log::error("Error opening a direct video call: no contacts service.");
    showSnackbar(orvandakit::localizedString("Calling_couldNotCompleteCallRetryable",
                                             "Couldn\u2019t complete the call. Please try again later."),
                 QEMSnackbarCategoryNotice);
    return;
  }
  auto options = std::make_shared<QEMCallingOptions>(target.isAudioCall ? kCallTypeAudio : kCallTypeVideo,
                                                     kClientIDLink, startupEventCode(result), kTransitionAnimated);
  auto self = shared_from_this();
  deps_.resolveContacts(
      account, std::vector<std::string>{target.inviterTumoID},
      [self, account, options, conversationID = target.conversationID](CallsAppRouterDependencies::Contacts contacts) {
        auto resolveInfo = std::make_shared<QEMCallingContactResolveInfo>(std::move(contacts), conversationID);
        if (self->deps_.placeCall) self->deps_.placeCall(account, resolveInfo, options);
      },
      [self](const std::string& failure) {
        Log::error([&] { return LogMessage{"Error opening a direct video call: ", LogValue(failure)}; });
        self->showSnackbar(orvandakit::localizedString("Calling_couldNotCompleteCallRetryable",
                                                       "Couldn\u2019t complete the call. Please try again later."),
                           QEMSnackbarCategoryNotice);
      });
}

std::optional<Error> CallsAppRouterGuestRegistrationServiceImpl::handleRedirect(const std::string& dest,
                                                                                const VoskParseResult& result,
                                                                                const QEMLinkSource& linkSource,
                                                                                bool allowsRedirect) {
  if (!allowsRedirect) return MakeCallAppRouterError(CallAppRouterError::cannotRoute);
  if (!requestOpenURL(dest, linkSource, false)) return std::nullopt;
  // Only web links leave the program, and the user's hashed id goes only to
  // the meeting hosts, never to whatever host a link names.
  if (!LinkOpenerIsWebURL(dest) || !deps_.linkOpener) {
    Log::error([&] {
      return LogMessage{"CallsAppRouterGuestRegistrationService: Refused redirect to ", UserData(dest)};
    });
    return MakeCallAppRouterError(CallAppRouterError::cannotRoute);
  }
  const auto parts = SplitURL(dest);
  std::optional<std::string> hashedUserID;
  if (parts && VoskIsMeetingHost(deps_.hosts, parts->host)) hashedUserID = result.hashedUserID;
  deps_.linkOpener->open(dest, hashedUserID, nullptr);
  return std::nullopt;
}

void CallsAppRouterGuestRegistrationServiceImpl::recordImpression(const EUKAccountIDRef& account,
                                                                  int64_t impression) const {
  if (deps_.recordImpression) deps_.recordImpression(account, impression);
}

void CallsAppRouterGuestRegistrationServiceImpl::showSnackbar(const std::string& message, int64_t category) const {
  if (deps_.snackbarManager) deps_.snackbarManager->showSnackbarForMessage(message, category);
}
