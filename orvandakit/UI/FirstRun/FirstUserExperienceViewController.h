#pragma once

// The first-run screen's controller: shows the view, saves the e-mail
// choice on Continue, then asks in turn for the microphone, the camera and
// notifications where the answer is not yet known, and finally tells the
// host through its channel.

#include <memory>

#include "app/PubSub/PHSChannel.h"
#include "app/PubSub/PSObject.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceCollaborators.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceView.h"
#include "platform/ui/ViewController.h"

class FirstUserExperienceViewController : public platform::ui::ViewController, public FirstUserExperienceViewDelegate {
 public:
  enum Impression : int32_t { kEmailOptInSavedOn = 9465, kEmailOptInSavedOff = 9466 };

  struct Collaborators {
    std::shared_ptr<PermissionManager> permissionManager;
    std::shared_ptr<ColorScheme> colorScheme;
    std::shared_ptr<TUODeviceExperimentsService> deviceExperimentsService;  // held, not read
    std::shared_ptr<EmailOptInManager> emailOptInManager;
    std::shared_ptr<ImpressionReporter> impressionReporter;
    std::shared_ptr<VisualElementLoggingService> visualElementLoggingService;
    std::shared_ptr<UNUserNotificationCenter> userNotificationCenter;
  };

  // Subscribes the new controller to the opt-in manager's "allowed" event.
  static std::shared_ptr<FirstUserExperienceViewController> create(EUKAccountIDRef accountID,
                                                                   std::shared_ptr<PHSChannel> continueChannel,
                                                                   Collaborators collaborators);
  const char* typeName() const override { return "FirstUserExperienceViewController"; }

  // Built on first use, with the e-mail row shown when the user may opt in
  // and has not subscribed yet.
  const std::shared_ptr<FirstUserExperienceView>& firstUserExperienceView();

  void viewWillAppear(bool animated) override;
  void viewWillTransitionToSize(platform::ui::Size size, platform::ui::TransitionCoordinator& coordinator) override;
  bool prefersStatusBarHidden() const override { return true; }

  void firstUserExperienceViewDidTapContinue(FirstUserExperienceView& view) override;
  void firstUserExperienceViewDidChooseEmailOptIn(FirstUserExperienceView& view, bool isOn) override;
  void requestCameraAccessIfNeeded();
  void requestNotificationAccessIfNeeded();
  void finishFirstUserExperience();

  const EUKAccountIDRef& accountID() const { return accountID_; }

  // Use create().
  FirstUserExperienceViewController(EUKAccountIDRef accountID, std::shared_ptr<PHSChannel> continueChannel,
                                    Collaborators collaborators);

 private:
  std::weak_ptr<FirstUserExperienceViewController> weakSelf();
  bool emailOptInShouldBeVisible() const;
  void subscribeToEmailOptInAllowedChanges();
  // Asks for |resource| when undetermined, then runs |next| on the main queue;
  // at once when already determined.
  void requestAccessIfNeeded(PermissionResourceType resource, void (FirstUserExperienceViewController::*next)());

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<PHSChannel> continueChannel_;
  const Collaborators collaborators_;
  // The bus subscriber standing for this controller (the controller itself
  // is no bus object); it lives and dies with the controller.
  const std::shared_ptr<PSObject> subscriptionOwner_ = std::make_shared<PSObject>();
  std::shared_ptr<FirstUserExperienceView> firstUserExperienceView_;
};
