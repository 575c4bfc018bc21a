#pragma once

// The meeting guest's entry for everything the host routes to it from
// outside: meeting web links, "zvosk" links and sign-in redirects. A link is
// parsed into a target, an account is chosen for it and the target's handler
// turns it into a call request, a screen or a fallback link.
//
// Runs on the main thread. The services it needs come in as seams so the
// routing is the same whether the host's registry or a test supplies them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/Async/Error.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Clients/Qem/AppRouter/CallAppRouterError.h"
#include "orvandakit/Services/LinkOpener/LinkOpener.h"
#include "orvandakit/Services/LinkParser/Entities/LinkParser.h"
#include "orvandakit/StandIns/SiriShortcuts/SiriShortcutsService.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestRegistrationService.h"
#include "qem/Services/Calling/Entities/QEMCallingOptions.h"
#include "qem/Services/Calling/Entities/QEMCallingResolveInfo.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"

// Bound under this name too, so the dynamic-links service can forward the
// links it resolved.
class CallsAppRouterGuestRegistrationService : public QEMAppRouterGuestRegistrationService {};
SRL_API(CallsAppRouterGuestRegistrationService, SRLScopeTypeApplication);

// What the router reads of a call-history entry to call it again.
struct CallsAppRouterCallHistoryEvent {
  struct Meeting {
    std::string url;
  };
  struct DirectedCall {
    std::vector<std::string> members;
    std::string conversationID;
  };
  struct AccountWipeout {};
  EUKAccountIDRef account;
  std::variant<Meeting, DirectedCall, AccountWipeout> type;
};

struct CallsAppRouterDependencies {
  using Contacts = std::vector<std::shared_ptr<QEMCallingContact>>;

  VoskHosts hosts;
  std::shared_ptr<LinkParser> linkParser;
  std::shared_ptr<LinkOpener> linkOpener;
  std::shared_ptr<QEMSnackbarManager> snackbarManager;
  // The accounts service's foreground and active accounts, in order.
  std::function<std::vector<EUKAccountIDRef>()> foregroundAccountIDs;
  std::function<std::vector<EUKAccountIDRef>()> activeAccountIDs;
  // The signed-in identity's account of a hashed user id, or null.
  std::function<EUKAccountIDRef(const std::string& hashedUserID)> accountForHashedUserID;
  // The client-side-encryption sign-in resuming its browser flow; unset
  // refuses every redirect.
  std::function<bool(const std::string& url)> resumeSignInFlow;
  // The host's tab bar; unset when the host has none.
  std::function<void(int64_t tab)> switchToTab;
  // Pops the host navigation to its root and marks the calls tab's
  // navigation as started.
  std::function<void()> showCallsTab;
  // The account's calling service; its answer is not looked at.
  std::function<void(const EUKAccountIDRef& account, std::shared_ptr<const QEMCallingResolveInfo>,
                     std::shared_ptr<const QEMCallingOptions>)>
      placeCall;
  // The same with the call id that keeps a redialled call on its
  // call-history entry; unset: placeCall without it.
  std::function<void(const EUKAccountIDRef& account, std::shared_ptr<const QEMCallingResolveInfo>,
                     std::shared_ptr<const QEMCallingOptions>, const std::string& callID)>
      placeCallWithID;
  std::function<void(const EUKAccountIDRef& account, int64_t impression)> recordImpression;
  // The account's calling-contacts look-up of account-system ids.
  std::function<void(const EUKAccountIDRef& account, const std::vector<std::string>& tumoIDs,
                     std::function<void(Contacts)> resolved, std::function<void(const std::string&)> failed)>
      resolveContacts;
  // An alert with |message|, a call action and a cancel action; |onCall|
  // runs only when the call action is chosen.
  std::function<void(const std::string& message, const std::string& callTitle, const std::string& cancelTitle,
                     std::function<void()> onCall)>
      confirmCall;
  // The call-history entry recorded under a call id (a UUID), or nothing.
  std::function<std::optional<CallsAppRouterCallHistoryEvent>(const std::string& callID)> callHistoryEvent;
  // Whether this app may place direct calls (unset: it may not).
  std::function<bool()> directCallsPossible;
  // The shortcuts service's reading of an activity as one of the meeting
  // client's suggestions; unset: no activity is one.
  std::function<std::optional<TUOSiriSuggestionMatch>(const platform::app::UserActivity&)> siriSuggestion;
  // Pops the host navigation to its root (not animated) and has the calls
  // tab present the meeting-code entry; unset when the host has none.
  std::function<void()> presentMeetingCodeEntry;
};

class CallsAppRouterGuestRegistrationServiceImpl final
    : public CallsAppRouterGuestRegistrationService,
      public std::enable_shared_from_this<CallsAppRouterGuestRegistrationServiceImpl> {
 public:
  explicit CallsAppRouterGuestRegistrationServiceImpl(CallsAppRouterDependencies deps);

  Claims supportedURLs() const override;
  Claims supportedSchemes() const override;
  Claims supportedUserActivityTypes() const override { return {}; }
  Claims supportedIntentClasses() const override;
  bool canOpenURL(const platform::app::URL&, const QEMLinkSource&) override { return true; }
  bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource,
                      std::optional<Error>& error) override;
  // Call intents whose handle is the call id of a known call-history entry.
  bool canContinueUserActivity(const platform::app::UserActivity& activity) override;
  std::optional<std::string> targetAccountForUserActivity(const platform::app::UserActivity& activity) override;
  bool continueUserActivity(const platform::app::UserActivity& activity, RestorationHandler) override;

  struct CallRequest {
    std::string handleValue;
    bool isAudioCall = false;
  };
  static std::optional<CallRequest> parseCallIntent(const platform::app::Intent& intent);
  std::optional<CallRequest> parseCallActivity(const platform::app::UserActivity& activity) const;
  bool startCall(const std::string& handleValue, bool isAudioCall);
  // Runs a suggestion for |targetAccountID| (null: the default account);
  // a failure is logged and shown, and answers false.
  bool handleSiriSuggestion(const TUOSiriSuggestion& suggestion, const EUKAccountIDRef& targetAccountID);

  // Routes |url|; nothing on success, else the error.
  std::optional<Error> requestOpenURL(const std::string& url, const QEMLinkSource& linkSource, bool allowsRedirect);

  // True when |url| was a sign-in redirect and the sign-in took it; false
  // when it is none; cannotRoute when the sign-in refused it.
  bool maybeHandleClientSideEncryptionLink(const std::string& url, std::optional<Error>& error);

  // The first foreground account, else the first active account-system
  // account; null with |error| set when there is none.
  EUKAccountIDRef defaultAccountID(std::optional<Error>& error) const;
  EUKAccountIDRef accountForResult(const VoskParseResult& result, std::optional<Error>& error) const;

  // The meeting's web link for a result with a code: the web host, then
  // "/lookup/" for an alias or "/", then the code percent-encoded.
  static std::optional<std::string> fallbackLink(const std::string& webHost, const VoskParseResult& result);
  static int64_t meetingCodeSource(const VoskParseResult& result);
  static int64_t startupEventCode(const VoskParseResult& result);

 private:
  std::optional<Error> handleCallsTabGreenroomTarget(const VoskParseResult& result);
  std::optional<Error> handleDirectMeeting(const LinkTarget::DirectMeeting& target, const VoskParseResult& result);
  std::optional<Error> handleRedirect(const std::string& dest, const VoskParseResult& result,
                                      const QEMLinkSource& linkSource, bool allowsRedirect);
  void placeDirectCall(const EUKAccountIDRef& account, const LinkTarget::DirectMeeting& target,
                       const VoskParseResult& result);
  std::optional<CallsAppRouterCallHistoryEvent> eventForHandle(const std::string& handleValue) const;
  std::shared_ptr<const QEMCallingResolveInfo> resolveInfoForCallHistoryURL(const std::string& url) const;
  void recordImpression(const EUKAccountIDRef& account, int64_t impression) const;
  void showSnackbar(const std::string& message, int64_t category) const;

  const CallsAppRouterDependencies deps_;
};
