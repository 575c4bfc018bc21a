#pragma once

// Builds the meeting client's modal alerts. A maker returns the alert; the
// caller presents it and hears the user's choice through the handlers. The
// service remembers, weakly, the last alert a recording maker built, so that
// a caller can close it later without holding it (dismissAlert).
//
// Main thread only. Looked up in the registry ("AlertUIService_API", empty
// scope).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/UI/AlertUIService/AlertController.h"
#include "orvandakit/UI/AlertUIService/AlertEvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/text/AttributedString.h"

class AlertUIService {
 public:
  using Alert = orvandakit::AlertController::Ptr;
  // Called with the tapped action; empty: the action has no handler.
  using ActionHandler = platform::ui::AlertAction::Handler;
  // Called with the state of the alert's check box when the action is tapped.
  using CheckStateCallback = std::function<void(bool isChecked)>;
  using DisappearCallback = std::function<void(const AlertViewDidDisappearEvent&)>;

  virtual ~AlertUIService() = default;

  // Message alerts: a new alert on every call.
  virtual Alert meetingNotFoundFromPelloranAlert() = 0;
  virtual Alert notAllowedToJoinMeetingAlert() = 0;
  virtual Alert meetingNotStartedAlert() = 0;
  virtual Alert screenSharingDeniedAlert() = 0;
  virtual Alert blockedJoinFailedAlert() = 0;
  virtual Alert maxCallDurationReachedAlert() = 0;
  virtual Alert createMeetingLimitReachedAlert() = 0;
  virtual Alert joinMeetingTimedOutAlert() = 0;
  virtual Alert requestToJoinDeniedAlert() = 0;
  virtual Alert unsupportedCallConfigurationAlert() = 0;
  virtual Alert callingServiceDisabledAlert() = 0;
  virtual Alert meetingAlreadyEndedAlert() = 0;
  virtual Alert cannotJoinBreakoutRoomAlert() = 0;
  virtual Alert lonelyMeetingEndedAlert() = 0;
  virtual Alert nameNotAllowedAlert() = 0;

  virtual Alert makeUnsupportedFeatureAlert(ActionHandler updateAction) = 0;
  virtual Alert makeLeaveCurrentMeetingAlert(const std::string& meetingName, ActionHandler leaveAction,
                                             ActionHandler stayAction, DisappearCallback didDisappear) = 0;
  virtual Alert makeRemovedFromMeetingAlert(const std::string& meetingName) = 0;
  virtual Alert makeStreamingAckAlert(bool isRecording, bool isBroadcasting, bool isTranscribing,
                                      bool isPublicLivestreaming, bool isAckFallbackEnabled,
                                      const std::vector<std::string>& unrecognizedStreamingNotices,
                                      ActionHandler acceptAction, ActionHandler cancelAction) = 0;
  virtual Alert makeNoInternetConnectionAlert(ActionHandler joinByPhoneAction) = 0;
  virtual Alert makeContinuityCallingAlert(CheckStateCallback tryCallAction) = 0;
  virtual Alert makeRemoveCohostAlert(const std::string& participantName, const std::string& learnMoreURL,
                                      CheckStateCallback removeAction, ActionHandler cancelAction) = 0;
  virtual Alert makeScreenShareAlert(bool isReplacingPresentation, const std::optional<std::string>& presenterName,
                                     bool showsAudioOption, bool isNoiseCancellationUnavailable,
                                     CheckStateCallback continueAction) = 0;
  virtual Alert makeRingTimedOutAlert(bool allRingsTimedOut, ActionHandler dismissAction) = 0;
  virtual Alert makeCameraUnavailableWhileSharingAlert(ActionHandler stopSharingAction) = 0;
  virtual Alert makeCameraUnavailableDuringPictureInPictureAlert() = 0;
  virtual Alert makeCameraUnavailableInSplitScreenAlert(const std::string& appName) = 0;
  virtual Alert makeKnockingAlert(ActionHandler ignoreAction, ActionHandler returnToMeetingAction) = 0;
  virtual Alert makeBreakoutRoomAutoMovedAlert(ActionHandler gotItAction,
                                               platform::ui::AlertActionEmphasis emphasis) = 0;
  virtual Alert makeContributorRequestAlert(const platform::ui::AttributedString& message,
                                            const platform::ui::AlertAction::Ptr& firstAction,
                                            const platform::ui::AlertAction::Ptr& secondAction) = 0;
  virtual Alert makeContributorDeclineConfirmationAlert(const platform::ui::AlertAction::Ptr& firstAction,
                                                        const platform::ui::AlertAction::Ptr& secondAction) = 0;
  virtual Alert makeIconAlert(const std::string& title, platform::ui::Image::Ptr icon, const std::string& message,
                              ActionHandler gotItAction, bool keepsUntracked) = 0;
  virtual Alert makeConfirmationAlert(const std::optional<std::string>& title,
                                      const std::optional<std::string>& message, const std::string& confirmTitle,
                                      ActionHandler confirmAction, ActionHandler cancelAction) = 0;
  virtual Alert makeActionAlert(const std::optional<std::string>& title, const std::optional<std::string>& message,
                                const platform::ui::AlertAction::Ptr& action) = 0;
  virtual Alert makeLiveSharingAlert(const std::string& title, platform::ui::Image::Ptr icon,
                                     const std::string& message, const platform::ui::AlertAction::Ptr& firstAction,
                                     const platform::ui::AlertAction::Ptr& secondAction) = 0;
  virtual Alert makePeopleWaitingAlert(const std::string& message, ActionHandler stayAction,
                                       ActionHandler joinAction) = 0;

  // Closes the recorded alert (animated) while it is presented and not
  // already going away; does nothing otherwise.
  virtual void dismissAlert() = 0;
  // The same, and only when |alert| is the recorded one.
  virtual void dismissAlert(const Alert& alert) = 0;
};

SRL_API(AlertUIService, SRLScopeTypeApplication);
