#pragma once

// The least of the app-lifecycle layer's account settings and of the small
// services around them (e-mail opt-in, impressions) that the settings rows
// and the account-settings registration need. Those layers are not built
// yet; their full forms replace these.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/UserPermissionService/MASUser.h"

namespace qem_settings_deps {

// Per-account meeting settings.
class TUOAccountSettings {
 public:
  virtual ~TUOAccountSettings() = default;
  // Whether the diagnostics row applies (the user's log-upload policy lets
  // the client decide).
  virtual bool isReportAdditionalDiagnosticsAvailable() const = 0;
  virtual bool isReportAdditionalDiagnosticsEnabled() const = 0;
  virtual void setIsReportAdditionalDiagnosticsEnabled(bool value) = 0;
  virtual bool isDataSaverModeEnabled() const = 0;
  virtual void setIsDataSaverModeEnabled(bool value) = 0;
  virtual bool isEndLonelyCallEnabled() const = 0;
  virtual void setIsEndLonelyCallEnabled(bool value) = 0;
  virtual bool systemPictureInPictureEnabled() const = 0;
  virtual void setSystemPictureInPictureEnabled(bool value) = 0;
  virtual bool isOnTheGoAutoEnterEnabled() const = 0;
  virtual void setIsOnTheGoAutoEnterEnabled(bool value) = 0;
  virtual bool shouldAutoEnableCaptions() const = 0;
  virtual void setShouldAutoEnableCaptions(bool value) = 0;
  // Caption-language codes of the live-captions feature; 0 until chosen.
  virtual int32_t captionsDisplayLanguage() const = 0;
  virtual void setCaptionsDisplayLanguage(int32_t value) = 0;
  virtual int32_t captionsSpokenLanguage() const = 0;
  virtual void setCaptionsSpokenLanguage(int32_t value) = 0;
  virtual bool hasAcknowledgedAbuseRecordingDisclaimer() const = 0;
  virtual void setHasAcknowledgedAbuseRecordingDisclaimer(bool value) = 0;
  // Held in memory; kept current from the e-mail opt-in manager.
  virtual bool isProductUpdatesEnabled() const = 0;
  virtual void setIsProductUpdatesEnabled(bool value) = 0;
  // The diagnostics-availability update with the user's record.
  virtual void updateDiagnosticsAvailability(const std::optional<MASUser>& user) = 0;
};

// Whether additional diagnostic logs may be uploaded for the account.
class DiagnosticLogsUploadSetting {
 public:
  virtual ~DiagnosticLogsUploadSetting() = default;
  virtual bool isReportAdditionalDiagnosticsEnabled() const = 0;
};

// The account's product e-mail subscription. Publishes
// EmailOptInValueChangedEvent with itself as publisher.
class TUOEmailOptInManager : public virtual PSPublisher {
 public:
  ~TUOEmailOptInManager() override = default;
  virtual bool isEmailOptInAllowed() const = 0;
  virtual bool isEmailSubscriptionOn() const = 0;
  // Stores the preference, sends it to the back end, then calls |completion|.
  virtual void setEmailOptInPreferenceAndUpdateBackend(bool isEmailOptInOn, std::function<void()> completion) = 0;
  // Refreshes the stored preference from the back end; |completion| (may be
  // empty) gets the fetched value, none when the fetch failed.
  virtual void fetchEmailOptInPreferenceFromBackendWithCompletion(
      std::function<void(std::optional<bool>)> completion) = 0;
};

class EmailOptInValueChangedEvent : public PSEvent {
  PS_EVENT_CLASS(EmailOptInValueChangedEvent, PSEvent)
 public:
  explicit EmailOptInValueChangedEvent(bool isEmailOptInOn) : isEmailOptInOn_(isEmailOptInOn) {}
  bool isEmailOptInOn() const { return isEmailOptInOn_; }

 private:
  const bool isEmailOptInOn_;
};

// Logs product impressions by id.
class ImpressionLogger {
 public:
  virtual ~ImpressionLogger() = default;
  virtual void logImpression(int64_t impressionID) = 0;
};

// The flags the account settings and the settings rows read.
class AccountSettingsFlags {
 public:
  virtual ~AccountSettingsFlags() = default;
  virtual bool isNewUserEmailOptInFlagEnabled() const = 0;  // device experiments
  virtual bool isEmailOptInForEndCallForAllEnabled() const = 0;
  virtual bool isDataSaverModeEnabled() const = 0;
  virtual bool isSystemPIPSettingEnabled() const = 0;
  virtual bool isOnTheGoEnabled() const = 0;  // device experiments
};

}  // namespace qem_settings_deps

SRL_API_DECLARATION(qem_settings_deps::TUOAccountSettings, "TUOAccountSettings", SRLScopeTypeAccount, false, false);
SRL_API_DECLARATION(qem_settings_deps::DiagnosticLogsUploadSetting, "DiagnosticLogsUploadSetting", SRLScopeTypeAccount,
                    false, false);
SRL_API_DECLARATION(qem_settings_deps::TUOEmailOptInManager, "EmailOptInManager", SRLScopeTypeAccount, false, false);
SRL_API_DECLARATION(qem_settings_deps::ImpressionLogger, "AccountSettingsImpressionLogger", SRLScopeTypeAccount, false,
                    false);
