#pragma once

// Experiment values of one call, fixed when the call's object is built.
// Call scope (account id, call id).
//
// Members with a body answer their type's zero unless overridden, so that
// small fakes need only what their test reads; the implementation answers
// every one.

#include <cstdint>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class CallExperiments {
 public:
  virtual ~CallExperiments() = default;
  virtual bool isBreakoutRoomsImprovementsEnabled() const { return {}; }
  virtual bool isMediaPipeVideoProcessingEnabled() const = 0;
  virtual bool isVantrelEnabled() const = 0;
  virtual bool isEffectsActionCueEnabled() const { return {}; }
  virtual bool isEffectsCarouselModal() const { return {}; }
  virtual bool areCompanyBackgroundsEnabled() const { return {}; }
  virtual bool isCaptionsStickySettingEnabled() const { return {}; }
  virtual bool isChildEndangermentAbuseTypeEnabled() const { return {}; }
  virtual bool isEndBreakoutRoomsEnabled() const { return {}; }
  virtual bool shouldLogStatsToSupportServer() const = 0;
  virtual int64_t maxTileCount() const { return {}; }
  virtual bool isAutoMuteVideoEnabled() const { return {}; }
  virtual int64_t autoMuteVideoParticipantCountThreshold() const { return {}; }
  virtual std::string abuseVideoRecordingLearnMoreURL() const { return {}; }
  virtual std::string abuseLearnMoreURL() const { return {}; }
  virtual double participantEjectionDelay() const { return {}; }
  virtual std::string upgradeURL() const { return {}; }
  virtual bool isInviteByEmailEnabled() const { return {}; }
  // True lets video keep running while the app is inactive.
  virtual bool disableVideoOnBackgroundOnly() const = 0;
  virtual bool isEmailOptInForEndCallForAllEnabled() const { return {}; }
  virtual bool isKinetraCowatchingEnabled() const { return {}; }
  virtual bool isReportParticipantOrModeratorEnabled() const { return {}; }
  virtual int64_t muteAllPendingTimeout() const { return {}; }
  virtual int64_t showLeaveLonelyMeetingDialogDelaySeconds() const { return {}; }
  virtual int64_t showLeaveLonelyMeetingDialogDelayWhileWaitingSeconds() const { return {}; }
  virtual int64_t closeDialogEndCallTimeoutSeconds() const { return {}; }
  virtual int64_t extendLonelyMeetingShowDialogDelaySeconds() const { return {}; }
  virtual bool areReactionsEnabled() const { return {}; }
  virtual bool areEmojisAnimated() const { return {}; }
  virtual bool areSignalsEnabled() const { return {}; }
  virtual std::string multiModerationLearnMoreLink() const { return {}; }
  virtual bool isSingleCaptureSessionEnabled() const { return {}; }
  virtual bool isClientSideEncryptionEnabled() const { return {}; }
  virtual bool isAnonymousQAPollEnabled() const { return {}; }
  virtual bool shouldSignalVideoDisplayInfo() const { return {}; }
  virtual double videoPauseDetectionTime() const { return {}; }
  virtual double maxRingTimeout() const { return {}; }
  virtual bool isAdminSettingsEnabled() const { return {}; }
  // Participants' pronouns are shown and spoken.
  virtual bool arePronounsMilestone1Enabled() const = 0;
  virtual bool arePronounsMilestone2Enabled() const { return {}; }
  virtual bool arePronounsMilestone3Enabled() const { return {}; }
  virtual bool isCallDetailsCloudEncryptionInfoEnabled() const { return {}; }
  // Follows the account's experiments during the call; every other value is
  // fixed when the call's object is built.
  virtual std::string cloudEncryptionLearnMoreURL() const { return {}; }
  virtual bool isArtifactSharingWarningEnabled() const { return {}; }
  virtual std::string coHostDemotionLearnMoreLink() const { return {}; }
  virtual bool isDeclarativeUIEnabled() const { return {}; }
  virtual bool isLiveSharingEnabled() const { return {}; }
};

SRL_API(CallExperiments, SRLScopeTypeAccount | SRLScopeTypeCall);
