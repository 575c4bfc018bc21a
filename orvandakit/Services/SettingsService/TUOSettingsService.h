#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTag.h"
#include "orvandakit/Services/SettingsService/Setting.h"

// The meeting client's small per-account preferences and "already shown"
// markers. Every read goes to user defaults; a setting never written reads
// as its default. The service publishes its own events (see below).
class TUOSettingsService : public virtual PSPublisher {
 public:
  ~TUOSettingsService() override = default;

  virtual bool isLowLightModeSettingEnabled() = 0;
  virtual void setIsLowLightModeSettingEnabled(bool value) = 0;
  // Set by the service when the user first changes the denoiser setting.
  virtual bool isCloudDenoiserSettingSpecified() = 0;
  virtual void setIsCloudDenoiserSettingSpecified(bool value) = 0;
  // Changing it marks the denoiser choice as the user's.
  virtual bool isCloudDenoiserSettingEnabled() = 0;
  virtual void setIsCloudDenoiserSettingEnabled(bool value) = 0;
  virtual bool hasShownCompanionBadgeTooltip() = 0;
  virtual void setHasShownCompanionBadgeTooltip(bool value) = 0;
  virtual bool hasShownGreenRoomPronounsTooltipOrSnackbar() = 0;
  virtual void setHasShownGreenRoomPronounsTooltipOrSnackbar(bool value) = 0;
  virtual int64_t questionsSettingsMovedTooltipCount() = 0;
  virtual void setQuestionsSettingsMovedTooltipCount(int64_t value) = 0;
  virtual bool hasShownMultiPinningEducationTooltip() = 0;
  virtual void setHasShownMultiPinningEducationTooltip(bool value) = 0;
  virtual bool hasShownPassiveViewerBadgeTooltip() = 0;
  virtual void setHasShownPassiveViewerBadgeTooltip(bool value) = 0;
  virtual bool hasShownPassiveViewerWelcomeDialog() = 0;
  virtual void setHasShownPassiveViewerWelcomeDialog(bool value) = 0;
  // Changing it publishes SettingsServiceMuteAllIncomingVideoUpdateEvent.
  virtual bool isMuteAllIncomingVideoSettingEnabled() = 0;
  virtual void setIsMuteAllIncomingVideoSettingEnabled(bool value) = 0;
  virtual bool hasShownMeetingCodeScreenForFirstTimeGuestUser() = 0;
  virtual void setHasShownMeetingCodeScreenForFirstTimeGuestUser(bool value) = 0;
  virtual bool hasShownOnTheGoDisclaimerDialog() = 0;
  virtual void setHasShownOnTheGoDisclaimerDialog(bool value) = 0;

  // "host:port" of a back end for this device (shared by every account),
  // taken at the next start; empty: the built-in address. The text is stored
  // as given and checked when applied; setting it empty removes it.
  virtual std::string endpoint(EndpointSetting setting) = 0;
  virtual void setEndpoint(EndpointSetting setting, const std::string& address) = 0;

  // Removes every setting of the account (developer action); publishes
  // nothing. The device's endpoints stay.
  virtual void clearSettings() = 0;
};

// Registered as "SettingsService_API", account scope.
SRL_API_DECLARATION(TUOSettingsService, "SettingsService", SRLScopeTypeAccount, false, false);

// The account's settings service (required lookup; stops the process when the
// account id is null or the bound object is no TUOSettingsService).
std::shared_ptr<TUOSettingsService> SRLRegistryResolveSettingsService(const SRLScopeTagRef& accountID);

// Published by the settings service (as publisher) after the mute-all-incoming
// video setting changed; subscribers read the new value from the service.
class SettingsServiceMuteAllIncomingVideoUpdateEvent : public PSEvent {
  PS_EVENT_CLASS(SettingsServiceMuteAllIncomingVideoUpdateEvent, PSEvent)
};
