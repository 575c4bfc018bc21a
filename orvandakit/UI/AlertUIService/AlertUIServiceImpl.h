#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/UI/AlertUIService/AlertUIService.h"
#include "orvandakit/UI/AlertUIService/CheckboxView.h"

class SRLBindingsModuleBuilder;

// The web address of the support article the continuity-calling alert
// points to; only absolute https addresses are taken (others are logged and
// the previous one kept).
std::string AlertContinuityHelpAddress();
void SetAlertContinuityHelpAddress(std::string address);
inline constexpr char kDefaultAlertContinuityHelpAddress[] = "https://support.vosk.zintra.com/continuity-calling";

// Every alert is the kit's alert with the brand style applied last. Holds
// no list of alerts; the colour scheme is looked up on the first maker that
// needs it.
class AlertUIServiceImpl final : public AlertUIService,
                                 public orvandakit::AlertControllerDelegate,
                                 public PSObject,
                                 public std::enable_shared_from_this<AlertUIServiceImpl> {
 public:
  AlertUIServiceImpl() = default;

  Alert meetingNotFoundFromPelloranAlert() override;
  Alert notAllowedToJoinMeetingAlert() override;
  Alert meetingNotStartedAlert() override;
  Alert screenSharingDeniedAlert() override;
  Alert blockedJoinFailedAlert() override;
  Alert maxCallDurationReachedAlert() override;
  Alert createMeetingLimitReachedAlert() override;
  Alert joinMeetingTimedOutAlert() override;
  Alert requestToJoinDeniedAlert() override;
  Alert unsupportedCallConfigurationAlert() override;
  Alert callingServiceDisabledAlert() override;
  Alert meetingAlreadyEndedAlert() override;
  Alert cannotJoinBreakoutRoomAlert() override;
  Alert lonelyMeetingEndedAlert() override;
  Alert nameNotAllowedAlert() override;

  Alert makeUnsupportedFeatureAlert(ActionHandler updateAction) override;
  Alert makeLeaveCurrentMeetingAlert(const std::string& meetingName, ActionHandler leaveAction,
                                     ActionHandler stayAction, DisappearCallback didDisappear) override;
  Alert makeRemovedFromMeetingAlert(const std::string& meetingName) override;
  Alert makeStreamingAckAlert(bool isRecording, bool isBroadcasting, bool isTranscribing, bool isPublicLivestreaming,
                              bool isAckFallbackEnabled, const std::vector<std::string>& unrecognizedStreamingNotices,
                              ActionHandler acceptAction, ActionHandler cancelAction) override;
  Alert makeNoInternetConnectionAlert(ActionHandler joinByPhoneAction) override;
  Alert makeContinuityCallingAlert(CheckStateCallback tryCallAction) override;
  Alert makeRemoveCohostAlert(const std::string& participantName, const std::string& learnMoreURL,
                              CheckStateCallback removeAction, ActionHandler cancelAction) override;
  Alert makeScreenShareAlert(bool isReplacingPresentation, const std::optional<std::string>& presenterName,
                             bool showsAudioOption, bool isNoiseCancellationUnavailable,
                             CheckStateCallback continueAction) override;
  Alert makeRingTimedOutAlert(bool allRingsTimedOut, ActionHandler dismissAction) override;
  Alert makeCameraUnavailableWhileSharingAlert(ActionHandler stopSharingAction) override;
  Alert makeCameraUnavailableDuringPictureInPictureAlert() override;
  Alert makeCameraUnavailableInSplitScreenAlert(const std::string& appName) override;
  Alert makeKnockingAlert(ActionHandler ignoreAction, ActionHandler returnToMeetingAction) override;
  Alert makeBreakoutRoomAutoMovedAlert(ActionHandler gotItAction, platform::ui::AlertActionEmphasis emphasis) override;
  Alert makeContributorRequestAlert(const platform::ui::AttributedString& message,
                                    const platform::ui::AlertAction::Ptr& firstAction,
                                    const platform::ui::AlertAction::Ptr& secondAction) override;
  Alert makeContributorDeclineConfirmationAlert(const platform::ui::AlertAction::Ptr& firstAction,
                                                const platform::ui::AlertAction::Ptr& secondAction) override;
  Alert makeIconAlert(const std::string& title, platform::ui::Image::Ptr icon, const std::string& message,
                      ActionHandler gotItAction, bool keepsUntracked) override;
  Alert makeConfirmationAlert(const std::optional<std::string>& title, const std::optional<std::string>& message,
                              const std::string& confirmTitle, ActionHandler confirmAction,
                              ActionHandler cancelAction) override;
  Alert makeActionAlert(const std::optional<std::string>& title, const std::optional<std::string>& message,
                        const platform::ui::AlertAction::Ptr& action) override;
  Alert makeLiveSharingAlert(const std::string& title, platform::ui::Image::Ptr icon, const std::string& message,
                             const platform::ui::AlertAction::Ptr& firstAction,
                             const platform::ui::AlertAction::Ptr& secondAction) override;
  Alert makePeopleWaitingAlert(const std::string& message, ActionHandler stayAction, ActionHandler joinAction) override;

  void dismissAlert() override;
  void dismissAlert(const Alert& alert) override;

  // The kit alert's delegate callback: publishes AlertViewDidDisappearEvent
  // with the alert as the publisher.
  void alertControllerDidDisappear(orvandakit::AlertController& alert, bool animated) override;

  // The alert the recording makers stored last, while it lives.
  Alert presentedAlertController() const { return presentedAlertController_.lock(); }

 private:
  // Marks of a maker: recorded, closed by a scrim tap.
  struct Marks {
    bool recorded = false;
    bool scrimTap = false;
  };
  // Brand style, then the marks (the store before the scrim switch).
  Alert finish(const Alert& alert, Marks marks);
  // A message alert: no title, backgrounding on, one "Dismiss", scrim tap on.
  Alert makeDismissibleAlert(const std::string& message, const std::string_view accessibilityIdentifier = {});
  // An unchecked check box in the alerts' font.
  std::shared_ptr<orvandakit::CheckboxView> makeCheckbox(std::string label, std::optional<std::string> body,
                                                         platform::ui::Color textColor,
                                                         orvandakit::CheckboxAlignment alignment);
  const std::shared_ptr<ColorScheme>& colorScheme();

  std::weak_ptr<orvandakit::AlertController> presentedAlertController_;
  std::shared_ptr<ColorScheme> colorScheme_;
};

template <>
struct SRLImplementationDeclaration<AlertUIServiceImpl> {
  static constexpr char identifier[] = "AlertUIServiceImpl_6509820_AlertUIService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<AlertUIService>;
  static std::shared_ptr<AlertUIServiceImpl> make(const SRLFactoryContext<AlertUIServiceImpl>&) {
    return std::make_shared<AlertUIServiceImpl>();
  }
};

// Binds "AlertUIService_API" to one service per process.
void TUOAddAlertUIServiceBindings(SRLBindingsModuleBuilder& builder);
