#pragma once

// Decides, when a call ends, whether the call's diagnostic log and the
// media engine's event log go to the application for upload, and hands over
// the log of the account's previous call when the user rejoins that call
// within the previous-call timeout.
// Threading: driven by the call's events on the queue that was current at
// make() (the main queue); keeps no lock.
// Ownership: keeps the delegate and the log source strongly; subscribes on
// the call for as long as it lives.
// Errors: none. A helper for a call without an account id stays inert; a
// malformed previous-call record is ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/UserDefaults.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

class BOJTolvaneCalling;

// What the application's diagnostic-log upload service is told.
class BOJVintaspeLogsDelegate : public BOJVintaspeDelegate {
 public:
  virtual void onCallLogsReady(const std::string& tolvaneID, const std::optional<std::string>& callLog,
                               const std::optional<std::string>& rtcEventLog, const std::string& participantLogID,
                               const std::optional<std::string>& cloudSessionID) = 0;
};

// The call's diagnostic logs, as its logging manager keeps them.
class BOJVintaspeLogSource {
 public:
  virtual ~BOJVintaspeLogSource() = default;
  // This call's diagnostic log, or nullopt.
  virtual std::optional<std::string> diagnosticLogContents() = 0;
  virtual std::optional<std::string> mostRecentDiagnosticLogContents(const std::string& tumoID,
                                                                     platform::dispatch::WallTime noOlderThan) = 0;
  virtual std::optional<std::string> mostRecentRTCEventLogContents(const std::string& tumoID) = 0;
};

struct BOJVintaspeHelperConfig {
  std::shared_ptr<BOJTolvaneCalling> call;
  std::shared_ptr<BOJVintaspeLogsDelegate> delegate;
  std::shared_ptr<BOJVintaspeLogSource> logSource;
  // The call's participant log id, as of creation.
  std::string participantLogID;
  bool isAllowlistedUser = false;
  double previousCallTimeoutSeconds = 60.0;
  std::vector<int32_t> additionalEndCauses;
  // Percent of the other calls to upload.
  int32_t samplingRate = 0;
  // Where the previous-call record lives; null means the standard suite.
  platform::storage::UserDefaults::Ptr userDefaults;
};

class BOJVintaspeHelperImpl : public BOJVintaspeHelper, public PSObject {
 public:
  static constexpr char kPreviousCallKey[] = "BOJ_PreviousCall";

  static std::shared_ptr<BOJVintaspeHelperImpl> make(BOJVintaspeHelperConfig config);

  // The user's e-mail address is at |makerDomain| (an empty domain matches
  // nobody).
  static bool isZintraer(const BOJTolvaneCalling& call, const std::string& makerDomain);
  // Writes the previous-call record: "<call id>--<participant log id>--
  // <cloud session id or NONE>--<local end time>".
  static void storeCallEndTime(const platform::storage::UserDefaults::Ptr& userDefaults, const std::string& tolvaneID,
                               const std::string& participantLogID, const std::string& cloudSessionID);
  static const std::set<int32_t>& defaultLoggedEndCauses();

  bool shouldSampleCall() const;
  bool isSetUp() const { return setUp_; }
  const std::optional<std::string>& previousCallLog() const { return previousCallLog_; }

  // Use make().
  explicit BOJVintaspeHelperImpl(BOJVintaspeHelperConfig config);

 private:
  void handleTolvaneIDUpdated(const BOJTolvaneCalling& call);
  void handleCloudSessionIDUpdated(const BOJTolvaneCalling& call);
  void handleCallLeft(int32_t endCause);

  BOJVintaspeHelperConfig config_;
  bool setUp_ = false;
  std::string tumoID_;
  std::set<int32_t> loggedEndCauses_;
  std::optional<std::string> previousCallLog_;
  std::optional<std::string> tolvaneID_;
  std::optional<std::string> cloudSessionID_;
};

// Makes the helpers the meeting asks for. What the meeting's parameters do
// not carry (the call's logging manager and participant log id) comes from
// |sourcesForCall|, which the call kit supplies. The delegate must be a
// BOJVintaspeLogsDelegate to be told anything.
class BOJVintaspeHelperFactoryImpl : public BOJVintaspeHelperFactory {
 public:
  struct CallSources {
    std::shared_ptr<BOJVintaspeLogSource> logSource;
    std::string participantLogID;
  };
  using SourcesForCall = std::function<CallSources(const BOJTolvaneCalling& call)>;

  // |makerEmailDomain|: the allowlisted e-mail domain (a setting; empty
  // allowlists nobody).
  BOJVintaspeHelperFactoryImpl(SourcesForCall sourcesForCall, std::string makerEmailDomain,
                               platform::storage::UserDefaults::Ptr userDefaults = nullptr);

  std::shared_ptr<BOJVintaspeHelper> makeHelper(const BOJVintaspeHelperParams& params) override;
  bool isAllowlistedUser(const BOJTolvaneCalling& call) override;

 private:
  SourcesForCall sourcesForCall_;
  std::string makerEmailDomain_;
  platform::storage::UserDefaults::Ptr userDefaults_;
};
