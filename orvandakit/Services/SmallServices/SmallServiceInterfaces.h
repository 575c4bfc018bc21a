#pragma once

// Interfaces of small services whose implementations live in other parts of
// the client; each is bound in the service registry under "<Name>_API".

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Common/PSTN/PSTNDialInfo.h"
#include "orvandakit/Services/SmallServices/SmallServiceTypes.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"

// Region code to that region's dial-in configuration.
using PSTNRegionalConfigs = std::map<std::string, zintra::rtc::meetings::v1::RegionalConfig>;

// The dial-in numbers of all regions, cached by the data source.
class PSTNDataSource {
 public:
  virtual ~PSTNDataSource() = default;
  // From the cache while it is valid, else after fetching from the meetings
  // API.
  virtual void validateCacheForLocatrixs(std::function<void(const PSTNRegionalConfigs&)> completion) = 0;
  // The regional configurations as last fetched (fetching when none are).
  virtual void regionalConfigs(std::function<void(const PSTNRegionalConfigs&)> completion) = 0;
};

// Confirms account switches with the user.
class AccountsUIService {
 public:
  virtual ~AccountsUIService() = default;
  // An alert with |message|, a switch-account action that runs |onSwitch| and
  // a dismissing action; ignored while such an alert is on screen.
  virtual void confirmSwitchingAccount(const std::optional<std::string>& message, std::function<void()> onSwitch) = 0;
};

// Shows the dial-in numbers of a meeting.
class PSTNUIService {
 public:
  virtual ~PSTNUIService() = default;
  virtual void showDialInNumbers(const PSTNDialInfo& dialInfo) = 0;
};

// Internet reachability and whether a phone call can be placed. An
// implementation publishes ReachabilityStatusChangedEvent each time
// isInternetAvailable changes value (ConnectivityHandlerBase does so).
class ConnectivityHandler : public virtual PSPublisher {
 public:
  virtual bool isInternetAvailable() const = 0;
  // False for an absent URL.
  virtual bool isPstnConnectionPossible(const std::optional<std::string>& dialURL) const = 0;
};

// Keeps the reachability value and publishes its changes, never a repeat.
class ConnectivityHandlerBase : public ConnectivityHandler {
 public:
  bool isInternetAvailable() const override { return isInternetAvailable_; }

 protected:
  explicit ConnectivityHandlerBase(bool isInternetAvailable) : isInternetAvailable_(isInternetAvailable) {}
  void setInternetAvailable(bool available);

 private:
  bool isInternetAvailable_;
};

// Siri suggestions and shortcuts of the meeting client.
class SiriShortcutsService {
 public:
  virtual ~SiriShortcutsService() = default;
  // createMeeting, useMeetingCode, joinMeeting.
  virtual std::vector<TUOSiriSuggestionType> suggestionTypes() const = 0;
  virtual std::vector<std::string> userActivityTypes() const = 0;
  // At most once per process.
  virtual void registerSuggestionTypes() = 0;
  virtual void donate(const TUOSiriSuggestion& suggestion) = 0;
  virtual void addShortcut(const TUOSiriSuggestion& suggestion) = 0;
  virtual void removeAllDonations() = 0;
};

// Opens links in the companion app, the browser or the store.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void openURL(const std::string& url, const std::optional<std::string>& hashedUserID,
                       std::function<void(bool opened)> completion) = 0;
};

// Uploads the account's diagnostic logs.
class DiagnosticLogsUploadService {
 public:
  virtual ~DiagnosticLogsUploadService() = default;
  virtual std::shared_ptr<LogUploadOperation> submitLogs() = 0;
  // Retries the uploads kept after failures.
  virtual void retryPendingUploads() = 0;
};

// Client-side-encryption sign-in; its library defines the operations.
class CSEOIDCService {
 public:
  virtual ~CSEOIDCService() = default;
};

SRL_API(PSTNDataSource, SRLScopeTypeAccount);
SRL_API(AccountsUIService, SRLScopeTypeApplication);
SRL_API(PSTNUIService, SRLScopeTypeAccount);
SRL_API(ConnectivityHandler, SRLScopeTypeApplication);
SRL_API(SiriShortcutsService, SRLScopeTypeApplication);
SRL_API(LinkOpener, SRLScopeTypeApplication);
SRL_API(DiagnosticLogsUploadService, SRLScopeTypeAccount);
// Another library's interface: recorded by name.
SRL_API_DECLARATION(CSEOIDCService, "CSEOIDCService", SRLScopeTypeApplication, false, true);
