#pragma once

// The least of neighbouring services that the call core leans on and that
// their own subsystems have not declared yet. API names are theirs; the
// owning subsystems will take these declarations over.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class WDFJoinLatencyMarkReporter;

namespace in_call_deps {

// Records impression codes for one account or call.
class ImpressionCodeReporter {
 public:
  virtual ~ImpressionCodeReporter() = default;
  virtual void reportImpression(int32_t code) = 0;
};

// The impression service of one account.
class AccountImpressionService {
 public:
  virtual ~AccountImpressionService() = default;
  virtual std::shared_ptr<ImpressionCodeReporter> defaultImpressionReporter() = 0;
};

// Application scope: the impression service of the first foreground account,
// or none when no account is in the foreground.
class ImpressionServiceAppScopedFactory {
 public:
  virtual ~ImpressionServiceAppScopedFactory() = default;
  virtual std::shared_ptr<AccountImpressionService> make() = 0;
};

// Call scope: the call's join-latency reporter, handed to the meeting.
class InCallLatencyMarkReporterProvider {
 public:
  virtual ~InCallLatencyMarkReporterProvider() = default;
  virtual std::shared_ptr<WDFJoinLatencyMarkReporter> latencyMarkReporter() = 0;
};

// Application scope: camera and microphone permissions.
class PermissionManager {
 public:
  virtual ~PermissionManager() = default;
  virtual bool isCameraAuthorized() const = 0;
};

// Account scope: the account's pronoun settings.
class PronounsManager {
 public:
  virtual ~PronounsManager() = default;
  virtual bool arePronounsOnAccount() const = 0;
};

// Account scope: the logging identity of a guest.
class GuestUserLoggingIDProvider {
 public:
  virtual ~GuestUserLoggingIDProvider() = default;
  virtual std::string uuidPerAppInstall() const = 0;
};

// Application scope: the usage-log source of this app.
class AppLogSource {
 public:
  virtual ~AppLogSource() = default;
  virtual int32_t logSource() const = 0;
};

// Call scope: the call's calendar entry, when it has one; only its meeting
// code is read here.
class CalendarEntryFetchService {
 public:
  virtual ~CalendarEntryFetchService() = default;
  // None without an entry; an entry without a code gives an empty optional too.
  virtual std::optional<std::string> calendarEntryMeetingCode() const = 0;
};

// The meeting code of the call's current meeting space (none while the space
// is unknown). Not a registry API: CallState's factory adapts the call's
// MeetingSpaceMonitor to it.
class MeetingSpaceCodeSource {
 public:
  virtual ~MeetingSpaceCodeSource() = default;
  virtual std::optional<std::string> meetingSpaceMeetingCode() const = 0;
};

}  // namespace in_call_deps

SRL_API_DECLARATION(in_call_deps::ImpressionServiceAppScopedFactory, "ImpressionServiceAppScopedFactory",
                    SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(in_call_deps::InCallLatencyMarkReporterProvider, "InCallLatencyMarkReporterProvider",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
SRL_API_DECLARATION(in_call_deps::PermissionManager, "PermissionManager", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(in_call_deps::PronounsManager, "PronounsManager", SRLScopeTypeAccount, false, false);
SRL_API_DECLARATION(in_call_deps::GuestUserLoggingIDProvider, "GuestUserLoggingIDProvider", SRLScopeTypeAccount,
                    false, false);
SRL_API_DECLARATION(in_call_deps::AppLogSource, "AppLogSource", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(in_call_deps::CalendarEntryFetchService, "CalendarEntryFetchService",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
