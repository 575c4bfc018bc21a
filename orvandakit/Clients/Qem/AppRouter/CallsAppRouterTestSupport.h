#pragma once

// A router with recording seams: what it placed, opened, switched, showed
// and recorded. Nothing leaves the process.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"

class RecordingLinkOpener final : public LinkOpener {
 public:
  struct Opened {
    std::string url;
    std::optional<std::string> hashedUserID;
  };
  void open(const std::string& url, const std::optional<std::string>& hashedUserID, Completion completion) override {
    opened.push_back({url, hashedUserID});
    if (completion) completion(true);
  }
  std::vector<Opened> opened;
};

class RecordingSnackbars final : public QEMSnackbarManager {
 public:
  void registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate>) override {}
  void unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>&) override {}
  std::shared_ptr<QEMSnackbar> showSnackbar(const std::string& message, int64_t category,
                                            std::optional<QEMSnackbarAction>) override {
    shown.emplace_back(message, category);
    return nullptr;
  }
  std::vector<std::pair<std::string, int64_t>> shown;
};

// Parses a fixed table of URLs; anything else is no meeting link.
class TableLinkParser final : public LinkParser {
 public:
  std::optional<LinkParseResult> parseURL(const std::string& url) const override {
    for (const auto& [known, result] : table) {
      if (known == url) return LinkParseResult{result};
    }
    return fallback ? fallback->parseURL(url) : std::nullopt;
  }
  std::vector<std::pair<std::string, VoskParseResult>> table;
  std::shared_ptr<LinkParser> fallback;
};

struct RouterRecorder {
  struct PlacedCall {
    EUKAccountIDRef account;
    std::shared_ptr<const QEMCallingResolveInfo> resolveInfo;
    std::shared_ptr<const QEMCallingOptions> options;
  };
  struct Confirmation {
    std::string message;
    std::function<void()> onCall;
  };

  std::vector<EUKAccountIDRef> foreground;
  std::vector<EUKAccountIDRef> active;
  std::map<std::string, EUKAccountIDRef> identities;
  bool signInAccepts = true;
  std::vector<std::string> signInURLs;
  std::vector<int64_t> tabSwitches;
  int callsTabShown = 0;
  std::vector<PlacedCall> calls;
  std::vector<std::pair<std::string, int64_t>> impressions;  // account identifier, code
  std::vector<std::string> contactLookups;
  bool contactsFail = false;
  std::vector<Confirmation> confirmations;
  std::map<std::string, CallsAppRouterCallHistoryEvent> callHistory;
  bool directCallsPossible = false;
  std::vector<std::string> callIDs;
  int meetingCodeEntries = 0;
  std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
  std::shared_ptr<RecordingSnackbars> snackbars = std::make_shared<RecordingSnackbars>();
  std::shared_ptr<TableLinkParser> parser = std::make_shared<TableLinkParser>();

  static VoskHosts Hosts() { return VoskHosts{"vosk.example.test", {"dial.example.test"}, {"cse.example.test"}}; }

  CallsAppRouterDependencies dependencies() {
    CallsAppRouterDependencies deps;
    deps.hosts = Hosts();
    parser->fallback = std::make_shared<LeastLinkParser>(deps.hosts);
    deps.linkParser = parser;
    deps.linkOpener = opener;
    deps.snackbarManager = snackbars;
    deps.foregroundAccountIDs = [this] { return foreground; };
    deps.activeAccountIDs = [this] { return active; };
    deps.accountForHashedUserID = [this](const std::string& huid) -> EUKAccountIDRef {
      auto it = identities.find(huid);
      return it == identities.end() ? nullptr : it->second;
    };
    deps.resumeSignInFlow = [this](const std::string& url) {
      signInURLs.push_back(url);
      return signInAccepts;
    };
    deps.switchToTab = [this](int64_t tab) { tabSwitches.push_back(tab); };
    deps.showCallsTab = [this] { ++callsTabShown; };
    deps.placeCall = [this](const EUKAccountIDRef& account, std::shared_ptr<const QEMCallingResolveInfo> info,
                            std::shared_ptr<const QEMCallingOptions> options) {
      calls.push_back({account, info, options});
    };
    deps.recordImpression = [this](const EUKAccountIDRef& account, int64_t code) {
      impressions.emplace_back(account->identifier(), code);
    };
    deps.resolveContacts = [this](const EUKAccountIDRef&, const std::vector<std::string>& tumoIDs,
                                  std::function<void(CallsAppRouterDependencies::Contacts)> resolved,
                                  std::function<void(const std::string&)> failed) {
      CallsAppRouterDependencies::Contacts contacts;
      for (const auto& id : tumoIDs) {
        contactLookups.push_back(id);
        contacts.push_back(std::make_shared<QEMCallingContact>(id));
      }
      if (contactsFail) {
        failed("lookup failed");
      } else {
        resolved(contacts);
      }
    };
    deps.callHistoryEvent = [this](const std::string& callID) -> std::optional<CallsAppRouterCallHistoryEvent> {
      auto it = callHistory.find(callID);
      if (it == callHistory.end()) return std::nullopt;
      return it->second;
    };
    deps.directCallsPossible = [this] { return directCallsPossible; };
    deps.placeCallWithID = [this](const EUKAccountIDRef& account, std::shared_ptr<const QEMCallingResolveInfo> info,
                                  std::shared_ptr<const QEMCallingOptions> options, const std::string& callID) {
      calls.push_back({account, info, options});
      callIDs.push_back(callID);
    };
    deps.confirmCall = [this](const std::string& message, const std::string&, const std::string&,
                              std::function<void()> onCall) { confirmations.push_back({message, onCall}); };
    deps.siriSuggestion = [](const platform::app::UserActivity& activity) {
      return SiriShortcutsServiceStandIn().siriSuggestion(activity);
    };
    deps.presentMeetingCodeEntry = [this] { ++meetingCodeEntries; };
    return deps;
  }

  std::shared_ptr<CallsAppRouterGuestRegistrationServiceImpl> makeRouter() {
    return std::make_shared<CallsAppRouterGuestRegistrationServiceImpl>(dependencies());
  }
};
